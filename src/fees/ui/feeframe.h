#pragma once
// The dialog every fee calculator runs in: a tab folder of input pages, the live
// Subtotal / IVA / Total box, "Salir" with the closing question and "Imprimir". It
// computes nothing: the calculator fills the pages, shows the totals its engine gives
// and prints through the hook it sets.
#include <QDialog>

// After the Qt headers, as moc reads them in this order.
#include "fees/frame.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QAbstractButton;
class QLabel;
class QTabWidget;

namespace Ui {
class ArancelesAgs_Catalogo;
}

namespace kit {
class Prompter;
}

namespace fees::ui {

// Where the frame takes its bitmaps and brushes from.
struct FrameLook {
    std::filesystem::path programFolder;
    std::string dialogGradient; // WBGRADDLG
    std::string folderGradient; // WBGRADFOL
};

class FeeFrame : public QDialog {
    Q_OBJECT
public:
    FeeFrame(QWidget* parent, const FrameLook& look, const QString& title, kit::Prompter& ui);
    ~FeeFrame() override;

    // Adds a page form to the folder, painted with the folder brush.
    void addPage(QWidget* page, const QString& caption);
    // The pages' own buttons 51: "  Siguiente" on the first page, "  Anterior" on the
    // second. For the two-page calculator, after both pages are added.
    void setUpPageButtons();

    void showTotals(const Totals& t);
    // Sizes the frame to its pages and centres it over its parent (or the screen).
    void centre();
    void setOnPrint(std::function<void()> print) { mPrint = std::move(print); }

    // Asks "¿Desea Salir del Calculo?"; only yes closes. Salir, Escape and the close
    // box all come here.
    void requestClose();
    void reject() override;

    QTabWidget* folder() const;
    QAbstractButton* salirButton() const;
    QAbstractButton* imprimirButton() const;
    QLabel* totalLabel(int id) const; // 100, 102, 103

private:
    std::unique_ptr<Ui::ArancelesAgs_Catalogo> mUi;
    FrameLook mLook;
    kit::Prompter& mPrompter;
    std::function<void()> mPrint;
};

} // namespace fees::ui
