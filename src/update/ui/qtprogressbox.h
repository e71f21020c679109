#pragma once
// The download's progress box on screen: the GUI kit's progress-meter dialog with
// the download's title, whose Cancel button (or Escape, or the close box) stops the
// transfer.
#include "update/progressbox.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kit {
class ProgressMeter;
}

namespace update::ui {

class QtProgressBox : public ProgressBox {
public:
    explicit QtProgressBox(QWidget* parent = nullptr);
    ~QtProgressBox() override;

    void open(const std::string& title, const std::string& text, int total) override;
    void setPosition(int pos) override;
    bool poll() override;
    void close() override;

    // The dialog while it is open, for tests and screenshots.
    kit::ProgressMeter* dialog() const { return mBox.get(); }

private:
    QPointer<QWidget> mParent;
    std::unique_ptr<kit::ProgressMeter> mBox;
    bool mCancelled = false;
};

} // namespace update::ui
