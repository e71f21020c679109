#pragma once
// The program's main window: the notary's title, the ribbon bar, the message bar and
// the four status lines. Closing it asks "¿Desea salir?" first.
#include "platform/kit/prompter.h"
#include "shell/startup.h"
#include "shell/state/programstate.h"
#include "shell/ui/ribbonbar.h"

#include <QFont>
#include <QLabel>
#include <QMainWindow>

#include <array>

namespace shell::ui {

// The fonts of the run: the reports' Courier and the status lines' Arial.
struct Fonts {
    QFont OFONTCOURIER12;
    QFont OFONTARIAL36;
    static Fonts make();
};

// Tooltips of the whole program drawn as balloons; before the window is made.
void BALLOONTOOLTIPS();

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(ProgramState& st, const StatusTexts& texts, const Fonts& fonts, kit::Prompter& ui,
               HandlerMap handlers);

    RibbonBar* ribbon() const { return mRibbon; }
    QLabel* statusLine(int i) const { return mStatus.at(static_cast<std::size_t>(i)); }
    QLabel* messageBarText() const { return mMessage; }

    // Closes without the question, for the end of the program after a failure.
    void closeWithoutAsking();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    ProgramState& mState;
    kit::Prompter& mUi;
    RibbonBar* mRibbon = nullptr;
    QLabel* mMessage = nullptr;
    std::array<QLabel*, 4> mStatus{};
    bool mAsk = true;
};

} // namespace shell::ui
