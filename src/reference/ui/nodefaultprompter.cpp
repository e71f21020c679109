/*
 * Only the yes/no question is overridden. It shows its own box under the inner prompter's parent
 * with No as the default, so pressing Enter declines, and only Yes returns true.
 */
#include "reference/ui/nodefaultprompter.h"

#include <QMessageBox>

namespace reference::ui {

bool NoDefaultPrompter::yesNo(const std::string& text, const std::string& title) {
    QMessageBox m(QMessageBox::Question, QString::fromStdString(title),
                  QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                  mInner.parent());
    m.setObjectName(QStringLiteral("kitMessageBox"));
    m.setDefaultButton(QMessageBox::No);
    return m.exec() == QMessageBox::Yes;
}

} // namespace reference::ui
