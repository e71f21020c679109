#include "platform/kit/base/qtprompter.h"

#include <QMessageBox>

#include "platform/kit/report/linereport.h"

namespace kit {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

void box(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
         const std::string& title) {
    QMessageBox m(icon, q(title), q(text), QMessageBox::Ok, parent);
    m.setObjectName(QStringLiteral("kitMessageBox"));
    m.exec();
}

} // namespace

void QtPrompter::info(const std::string& text, const std::string& title) {
    box(mParent, QMessageBox::Information, text, title);
}

void QtPrompter::alert(const std::string& text, const std::string& title) {
    box(mParent, QMessageBox::Warning, text, title);
}

void QtPrompter::stop(const std::string& text, const std::string& title) {
    box(mParent, QMessageBox::Critical, text, title);
}

bool QtPrompter::yesNo(const std::string& text, const std::string& title, bool defaultYes) {
    QMessageBox m(QMessageBox::Question, q(title), q(text), QMessageBox::Yes | QMessageBox::No,
                  mParent);
    m.setObjectName(QStringLiteral("kitMessageBox"));
    m.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return m.exec() == QMessageBox::Yes;
}

void QtPrompter::showReport(const std::vector<std::string>& lines, const std::string& header,
                            const std::string& title) {
    kit::showLineReport(mParent, lines, header, title);
}

} // namespace kit
