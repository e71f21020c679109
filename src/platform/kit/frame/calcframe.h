#pragma once
// The frame of a calculation screen: a tab folder (control 110) of pages made from
// their own forms, the "Salir" (51) and "Grabar" (53) buttons, the pages' navigation
// buttons ("  Siguiente", "  Anterior", "  Calcular") and the closing question that
// every way of closing asks (Salir, a successful Grabar, the close box, Escape).
// It holds no calculation: Calcular, Grabar and the page changes call the screen's
// hooks.
#include "platform/kit/prompter.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

class QAbstractButton;
class QTabWidget;

namespace Ui {
class CALCULOS_CATALOGO;
}

namespace kit {

class QtPrompter;

// What the frame is painted and decorated with: the program folder (for the button
// bitmaps) and the gradient texts of the dialog and of its folder pages.
struct FrameLook {
    std::filesystem::path programFolder;
    std::string dialogGradient; // WBGRADDLG
    std::string folderGradient; // WBGRADFOL
};

// What a page button does.
enum class PageButton {
    Next,      // "  Siguiente": the next page
    Previous,  // "  Anterior": the previous page
    Calculate, // "  Calcular": the calculate hook, then the next page
};

class CalcFrame : public QDialog {
    Q_OBJECT
public:
    CalcFrame(QWidget* parent, const FrameLook& look, const QString& title);
    ~CalcFrame() override;

    // Adds a page (the frame takes it), painted with the folder gradient, and gives
    // its buttons of the given control numbers their caption, bitmap, tool tip and
    // action. Answers the page's index.
    int addPage(QWidget* page, const QString& caption,
                std::initializer_list<std::pair<int, PageButton>> buttons = {});
    // Makes one button of a page a navigation button.
    QAbstractButton* setPageButton(int page, int id, PageButton role);

    int pageCount() const;
    int currentPage() const;
    void setCurrentPage(int index);
    QWidget* page(int index) const;
    QTabWidget* folder() const;
    QAbstractButton* salirButton() const;
    QAbstractButton* grabarButton() const;

    // "  Calcular": runs the calculation; the frame then shows the next page and
    // brings the report preview to the front.
    void setOnCalculate(std::function<void()> hook) { mOnCalculate = std::move(hook); }
    // "Grabar": saves; true closes the frame (after the closing question).
    void setOnSave(std::function<bool()> hook) { mOnSave = std::move(hook); }
    // After the folder shows another page (from, to).
    void setOnPageChange(std::function<void(int, int)> hook) { mOnPageChange = std::move(hook); }
    // When it answers true, closing asks nothing (a screen ended by its own step).
    void setBypassClosingQuestion(std::function<bool()> bypass) { mBypass = std::move(bypass); }

    // Where the closing question goes; the frame's own message boxes by default.
    void setPrompter(Prompter* prompter);
    Prompter& prompter();

    // Closes the frame the way the Salir button does (asking first unless bypassed).
    void requestClose(int result = QDialog::Rejected);
    // Closes at once, asking nothing.
    void closeNow(int result = QDialog::Rejected);

    // Shows the frame centred on its first page and runs it.
    int exec() override;

    // Escape and the close box come here: they ask the closing question.
    void reject() override;

    // The closing question and its title.
    static constexpr const char* kClosingQuestion = "¿Desea Salir del Calculo?";
    static constexpr const char* kClosingTitle = "Salir";

private:
    void calculate();
    void grabar();

    std::unique_ptr<Ui::CALCULOS_CATALOGO> mUi;
    FrameLook mLook;
    std::unique_ptr<QtPrompter> mOwnPrompter;
    Prompter* mPrompter = nullptr;
    std::function<void()> mOnCalculate;
    std::function<bool()> mOnSave;
    std::function<void(int, int)> mOnPageChange;
    std::function<bool()> mBypass;
    int mShownPage = 0;
    bool mClosing = false;
};

} // namespace kit
