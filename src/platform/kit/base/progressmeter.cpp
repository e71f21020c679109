/*
 * A modal dialog with a label, a bar and a button that stays up while a caller's action runs. run
 * builds it on the stack, marks it as running, shows it and flushes events so it paints before the
 * action starts. The action moves the bar through setPosition, which processes events again so the
 * window keeps repainting. Until the action returns, reject refuses to close the box.
 */
#include "platform/kit/base/progressmeter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kit {

ProgressMeter::ProgressMeter(QWidget* parent, const QString& text, int total) : QDialog(parent) {
    setObjectName(QStringLiteral("kitProgressMeter"));
    setWindowTitle(QStringLiteral("Please, wait"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    mText = new QLabel(text, this);
    mText->setObjectName(QStringLiteral("text"));
    mMeter = new QProgressBar(this);
    mMeter->setObjectName(QStringLiteral("meter"));
    // A total of zero or less still gives the range 0..1, because a 0..0 range would make the bar
    // show as busy rather than empty.
    mMeter->setRange(0, total > 0 ? total : 1);
    mMeter->setValue(0);
    mCancel = new QPushButton(QStringLiteral("Cancel"), this);
    mCancel->setObjectName(QStringLiteral("cancel"));
    // The action runs to its end whatever the user presses.
    layout->addWidget(mText);
    layout->addWidget(mMeter);
    layout->addWidget(mCancel, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
}

void ProgressMeter::setPosition(int pos) {
    mMeter->setValue(pos);
    QCoreApplication::processEvents();
}

void ProgressMeter::setText(const QString& text) {
    mText->setText(text);
}
int ProgressMeter::position() const {
    return mMeter->value();
}
int ProgressMeter::total() const {
    return mMeter->maximum();
}

void ProgressMeter::reject() {
    if (mRunning) return;
    QDialog::reject();
}

void ProgressMeter::run(QWidget* parent, const QString& text, int total,
                        const std::function<void(ProgressMeter&)>& action) {
    ProgressMeter m(parent, text, total);
    m.mRunning = true;
    m.show();
    QCoreApplication::processEvents();
    action(m);
    // Cleared before close, because QDialog's close handling goes through reject, which would
    // otherwise keep the box up.
    m.mRunning = false;
    m.close();
}

} // namespace kit
