#pragma once
// What every dialog loaded from a Qt Designer form shares: controls found by their
// control number ("c29"), bitmaps of the program folder, the gradient background.
#include <QAbstractButton>
#include <QDialog>
#include <QPixmap>
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace kit {

// The object name of control `id`: "c" + the number.
QString controlName(int id);

// Control `id` of a dialog, or nullptr.
template <class T = QWidget> T* control(const QObject* root, int id) {
    return root ? root->findChild<T*>(controlName(id)) : nullptr;
}

// A bitmap file of the program folder, its name matched without regard to case;
// a null pixmap when there is none.
std::filesystem::path programFile(const std::filesystem::path& programFolder,
                                  std::string_view file);
QPixmap programBitmap(const std::filesystem::path& programFolder, std::string_view file);

// A bitmap button: the picture with the caption at its right, and a tooltip.
void setBitmapButton(QAbstractButton* button, const std::filesystem::path& programFolder,
                     std::string_view bitmap, const QString& caption, const QString& tooltip);

// A dialog from a form, with the program's dialog gradient as its background.
// Ui is the class uic makes from the form (Ui::NAME).
template <class Ui> class FormDialog : public QDialog {
public:
    explicit FormDialog(QWidget* parent = nullptr) : QDialog(parent) { ui.setupUi(this); }
    Ui ui;
};

// Gives a dialog its gradient (WBGRADDLG or WBGRADFOL text) and, when asked, centres
// it over its parent.
void prepareDialog(QDialog* dialog, std::string_view gradient, bool centred);

} // namespace kit
