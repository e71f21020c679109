#pragma once
// The GUI kit's progress-meter dialog ("Please, wait"): a text line, a meter and a
// Cancel button. It runs one action and closes when the action returns; Cancel does
// not stop the action.
#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kit {

class ProgressMeter : public QDialog {
    Q_OBJECT
public:
    ProgressMeter(QWidget* parent, const QString& text, int total);

    // Moves the meter and lets pending window messages run.
    void setPosition(int pos);
    void setText(const QString& text);
    int position() const;
    int total() const;

    // Shows the dialog, runs action and closes the dialog when it returns.
    static void run(QWidget* parent, const QString& text, int total,
                    const std::function<void(ProgressMeter&)>& action);

    // While the action runs, Escape and the close box leave the box up.
    void reject() override;

private:
    bool mRunning = false;
    QLabel* mText;
    QProgressBar* mMeter;
    QPushButton* mCancel;
};

} // namespace kit
