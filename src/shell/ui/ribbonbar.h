#pragma once
// The ribbon bar: seven tabs with one group of large buttons each, and the exit
// button on the bar itself. It is the program's command table on screen.
#include "shell/commandtable.h"
#include "shell/state/commands.h"

#include <QTabWidget>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace shell::ui {

using shell::Handler;
using shell::HandlerMap;

class RibbonBar : public QTabWidget {
    Q_OBJECT
public:
    // Buttons whose handler is not in `handlers` are shown disabled.
    // workingFolder is read each time a button is pressed.
    RibbonBar(QWidget* parent, const std::filesystem::path& programFolder,
              std::function<std::string()> workingFolder, HandlerMap handlers);

    // The button of command table row `index`.
    QToolButton* button(std::size_t index) const { return mButtons.at(index); }
    const std::vector<QToolButton*>& buttons() const { return mButtons; }
    QToolButton* exitButton() const { return mExit; }

signals:
    void exitRequested();

private:
    std::vector<QToolButton*> mButtons;
    QToolButton* mExit = nullptr;
};

} // namespace shell::ui
