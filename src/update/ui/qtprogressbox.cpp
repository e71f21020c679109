#include "update/ui/qtprogressbox.h"

#include "platform/kit/base/progressmeter.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>

namespace update::ui {

QtProgressBox::QtProgressBox(QWidget* parent) : mParent(parent) {}

QtProgressBox::~QtProgressBox() = default;

void QtProgressBox::open(const std::string& title, const std::string& text, int total) {
    if (!mBox) {
        mCancelled = false;
        mBox = std::make_unique<kit::ProgressMeter>(mParent, QString::fromStdString(text), total);
        // Unlike the table operations' meter, a download can be stopped.
        if (auto* cancel = mBox->findChild<QPushButton*>(QStringLiteral("cancel")))
            QObject::connect(cancel, &QPushButton::clicked, [this] { mCancelled = true; });
        QObject::connect(mBox.get(), &QDialog::rejected, [this] { mCancelled = true; });
        mBox->show();
    }
    mBox->setWindowTitle(QString::fromStdString(title));
    mBox->setText(QString::fromStdString(text));
    // A total of 0 is a wait of unknown length: the meter runs as a busy bar.
    if (auto* meter = mBox->findChild<QProgressBar*>(QStringLiteral("meter")))
        meter->setRange(0, total > 0 ? total : 0);
    QCoreApplication::processEvents();
}

void QtProgressBox::setPosition(int pos) {
    if (mBox) mBox->setPosition(pos);
}

bool QtProgressBox::poll() {
    QCoreApplication::processEvents();
    return !mCancelled;
}

void QtProgressBox::close() {
    if (!mBox) return;
    mBox->hide();
    mBox.reset();
}

} // namespace update::ui
