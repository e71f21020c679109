/*
 * Helpers shared by form dialogs: control numbers become object names, bitmaps are looked up in
 * the program folder and put on buttons, and dialogs get a gradient background and optional
 * centring. programBitmap goes through programFile, setBitmapButton goes through programBitmap,
 * and prepareDialog hands the gradient text to GradientBackground::apply.
 */
#include "platform/kit/base/dialogs.h"

#include "platform/format/files.h"

#include "platform/kit/base/gradient.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace kit {

// Control 29 becomes "c29", the name control<T>() searches for with findChild.
QString controlName(int id) {
    return QStringLiteral("c%1").arg(id);
}

std::filesystem::path programFile(const std::filesystem::path& programFolder,
                                  std::string_view file) {
    return format::findFileNoCase(programFolder, file);
}

QPixmap programBitmap(const std::filesystem::path& programFolder, std::string_view file) {
    const auto path = programFile(programFolder, file);
    // An empty path means no file matched; answer a null pixmap rather than loading from an empty
    // name.
    if (path.empty()) return {};
    return QPixmap(QString::fromStdString(path.string()));
}

void setBitmapButton(QAbstractButton* button, const std::filesystem::path& programFolder,
                     std::string_view bitmap, const QString& caption, const QString& tooltip) {
    if (!button) return;
    const QPixmap pm = programBitmap(programFolder, bitmap);
    // Without a bitmap the button keeps its current icon, but caption and tooltip are still set.
    if (!pm.isNull()) {
        button->setIcon(QIcon(pm));
        button->setIconSize(pm.size());
    }
    button->setText(caption);
    button->setToolTip(tooltip);
    // Only tool buttons get the text-beside-icon style; other buttons lay out icon and text their
    // own way.
    if (auto* tb = qobject_cast<QToolButton*>(button))
        tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void prepareDialog(QDialog* dialog, std::string_view gradient, bool centred) {
    if (!dialog) return;
    GradientBackground::apply(dialog, gradient);
    if (centred) {
        // Sized first so that rect() below reflects the final size used for centring.
        dialog->adjustSize();
        const QWidget* p = dialog->parentWidget();
        // Centres over the parent's whole window frame, else over the primary screen's available
        // area; with no screen the rect is invalid and the dialog is not moved.
        QRect area = p ? p->window()->frameGeometry()
                       : (QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->availableGeometry()
                              : QRect());
        if (area.isValid()) dialog->move(area.center() - dialog->rect().center());
    }
}

} // namespace kit
