/*
 * Implements the prompter's dialogs with Qt widgets: message boxes, a yes/no question, the report
 * preview, a file chooser and a single-line input. Each dialog is built on the stack with the
 * stored parent and run with exec, so every call blocks until the user answers. The helpers q and
 * box hold the string conversion and the message-box setup that the three message kinds share.
 */
#include "platform/kit/base/qtprompter.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "platform/kit/report/linereport.h"

namespace kit {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

void box(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
         const std::string& title) {
    // Ok is the only button, so the result of exec carries nothing and is dropped.
    QMessageBox m(icon, q(title), q(text), QMessageBox::Ok, parent);
    m.setObjectName(QStringLiteral("kitMessageBox"));
    m.exec();
}

} // namespace

void QtPrompter::showInfo(const std::string& text, const std::string& title) {
    box(mParent, QMessageBox::Information, text, title);
}

void QtPrompter::showAlert(const std::string& text, const std::string& title) {
    box(mParent, QMessageBox::Warning, text, title);
}

void QtPrompter::showStop(const std::string& text, const std::string& title) {
    box(mParent, QMessageBox::Critical, text, title);
}

bool QtPrompter::askYesNo(const std::string& text, const std::string& title, bool defaultYes) {
    QMessageBox m(QMessageBox::Question, q(title), q(text), QMessageBox::Yes | QMessageBox::No,
                  mParent);
    m.setObjectName(QStringLiteral("kitMessageBox"));
    m.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // Any answer other than Yes, including closing the box, gives false.
    return m.exec() == QMessageBox::Yes;
}

void QtPrompter::previewReport(const std::vector<std::string>& lines, const std::string& header,
                               const std::string& title) {
    kit::showLineReport(mParent, lines, header, title);
}

std::string QtPrompter::askFile(const FileRequest& r) {
    // The pattern in both cases: names on a Linux disk keep the case they were given.
    QString patterns = q(r.pattern);
    // The pattern is widened whenever it contains a letter: "*.Dat" becomes "*.Dat *.dat *.DAT",
    // "*.dat" becomes "*.dat *.dat *.DAT", and a pattern with no letters, such as "*", is left as
    // it is.
    if (patterns.toUpper() != patterns || patterns.toLower() != patterns)
        patterns += QLatin1Char(' ') + patterns.toLower() + QLatin1Char(' ') + patterns.toUpper();
    // The filter is left empty only when both the name and the pattern are empty, and the dialog
    // then lists every file. Either one alone still gives the "name (patterns)" form, for example
    // " (*.dat *.dat *.DAT)".
    const QString filter = r.filterName.empty() && r.pattern.empty()
                               ? QString()
                               : QStringLiteral("%1 (%2)").arg(q(r.filterName), patterns);
    QFileDialog d(mParent, q(r.title), q(r.folder), filter);
    d.setObjectName(QStringLiteral("kitFileDialog"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    if (r.newName) {
        // A calculation saved under an existing name replaces it without asking.
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
    }
    // Cancelling, or accepting with nothing selected, gives an empty string.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().front().toStdString();
}

std::optional<std::string> QtPrompter::askText(const std::string& prompt, const std::string& title,
                                               const std::string& initial, int maxLength) {
    QDialog d(mParent);
    d.setObjectName(QStringLiteral("kitTextPrompt"));
    d.setWindowTitle(q(title));
    auto* layout = new QVBoxLayout(&d);
    auto* label = new QLabel(q(prompt), &d);
    auto* edit = new QLineEdit(q(initial), &d);
    edit->setObjectName(QStringLiteral("text"));
    // Zero or a negative maxLength keeps the line edit's default limit.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    // The edit is at least as wide as forty 'N' characters in its own font.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('N'))));
    // The buddy lets a mnemonic in the prompt text move the focus to the edit.
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // Cancel or the close box gives nullopt, which callers can tell apart from an accepted empty
    // string.
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return edit->text().toStdString();
}

} // namespace kit
