/*
 * Provides the updater's own message boxes as a kit::Prompter made of plain modal QMessageBox
 * dialogs, and RUN, which installs the update found in the current working directory. The
 * calculator starts the updater with the program folder as its working directory.
 */
#include "updater/ui/boxes.h"

#include "update/handover/signature.h"
#include "updater/updater.h"

#include <QMessageBox>

#include <filesystem>

namespace updater::ui {

namespace {

void box(QMessageBox::Icon icon, const std::string& text, const std::string& title) {
    QMessageBox m(icon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok);
    // Every box carries the same object name, so tests can find it.
    m.setObjectName(QStringLiteral("kitMessageBox"));
    m.exec();
}

} // namespace

void Boxes::showInfo(const std::string& text, const std::string& title) {
    box(QMessageBox::Information, text, title);
}
void Boxes::showAlert(const std::string& text, const std::string& title) {
    box(QMessageBox::Warning, text, title);
}
void Boxes::showStop(const std::string& text, const std::string& title) {
    box(QMessageBox::Critical, text, title);
}
bool Boxes::askYesNo(const std::string& text, const std::string& title, bool defaultYes) {
    QMessageBox m(QMessageBox::Question, QString::fromStdString(title),
                  QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No);
    m.setObjectName(QStringLiteral("kitMessageBox"));
    // Pressing Enter chooses the default button set here. Any answer other than Yes, including
    // closing the box, counts as No.
    m.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return m.exec() == QMessageBox::Yes;
}

int RUN() {
    Boxes boxes;
    Options options;
    // The updater checks with the same build-time key that the calculator's Settings use.
    options.programKey = update::PROGRAMKEY();
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    // When the current folder cannot be read, the relative path "." is used instead.
    if (ec) folder = ".";
    RUNUPDATER(folder, boxes, options);
    // The exit code is 0 once RUNUPDATER returns, whatever the outcome.
    return 0;
}

} // namespace updater::ui
