/*
 * Builds a tabbed calculation dialog from a generated form and routes its buttons to hooks that
 * the screen sets. addPage paints a page and turns chosen buttons on it into next, previous or
 * calculate buttons, and the folder's currentChanged reports each page change to the page-change
 * hook. Salir, Grabar, Escape and the close box all go through requestClose. It asks the prompter
 * the closing question unless the bypass hook answers true, then ends the dialog through closeNow.
 * The prompter is the frame's own QtPrompter until setPrompter replaces it.
 */
#include "platform/kit/frame/calcframe.h"

#include "platform/kit/base/dialogs.h"
#include "platform/kit/base/gradient.h"
#include "platform/kit/base/qtprompter.h"
#include "ui_CALCULOS_CATALOGO.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

namespace kit {

namespace {

struct ButtonLook {
    const char* caption;
    const char* bitmap;
    const char* tooltip;
};

// An out-of-range role gets empty caption, bitmap and tool tip.
ButtonLook lookOf(PageButton role) {
    switch (role) {
    case PageButton::Next:
        return {"  Siguiente", "SIGUIENTE.BMP", "Siguiente paso"};
    case PageButton::Previous:
        return {"  Anterior", "ANTERIOR.BMP", "Anterior paso"};
    case PageButton::Calculate:
        return {"  Calcular", "Calculadora.BMP", "Efectua el calculo"};
    }
    return {"", "", ""};
}

// The report preview of a calculation, when one is still up.
void raiseReportPreview() {
    // Brings the first visible top-level window with that title to the front; when there is none,
    // nothing happens.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == QStringLiteral("FiveWin Report")) {
            w->raise();
            w->activateWindow();
            return;
        }
    }
}

} // namespace

CalcFrame::CalcFrame(QWidget* parent, const FrameLook& look, const QString& title)
    : QDialog(parent), mUi(std::make_unique<Ui::CALCULOS_CATALOGO>()), mLook(look),
      mOwnPrompter(std::make_unique<QtPrompter>(this)), mPrompter(mOwnPrompter.get()) {
    mUi->setupUi(this);
    setWindowTitle(title);
    GradientBackground::apply(this, look.dialogGradient);
    setBitmapButton(mUi->c51, look.programFolder, "ok.BMP", QStringLiteral("Salir"),
                    QStringLiteral("Salir"));
    setBitmapButton(mUi->c53, look.programFolder, "Grabar.BMP", QStringLiteral("Grabar"),
                    QStringLiteral("Graba el calculo"));
    connect(mUi->c51, &QAbstractButton::clicked, this, [this] { requestClose(); });
    connect(mUi->c53, &QAbstractButton::clicked, this, &CalcFrame::grabar);
    // mShownPage keeps the previous page because currentChanged gives only the new index; the hook
    // is skipped when the index does not change.
    connect(mUi->c110, &QTabWidget::currentChanged, this, [this](int to) {
        const int from = mShownPage;
        mShownPage = to;
        if (mOnPageChange && from != to) mOnPageChange(from, to);
    });
}

CalcFrame::~CalcFrame() = default;

int CalcFrame::addPage(QWidget* page, const QString& caption,
                       std::initializer_list<std::pair<int, PageButton>> buttons) {
    // The page controls stand transparent over the folder's own brush.
    GradientBackground::apply(page, mLook.folderGradient);
    const int index = mUi->c110->addTab(page, caption);
    for (const auto& [id, role] : buttons) setPageButton(index, id, role);
    return index;
}

QAbstractButton* CalcFrame::setPageButton(int index, int id, PageButton role) {
    // A page without a button of that control number returns null, and nothing is set.
    auto* b = control<QAbstractButton>(page(index), id);
    if (!b) return nullptr;
    const ButtonLook l = lookOf(role);
    setBitmapButton(b, mLook.programFolder, l.bitmap, QString::fromUtf8(l.caption),
                    QString::fromUtf8(l.tooltip));
    // With auto-default off, Enter in a page field does not press this button.
    if (auto* pb = qobject_cast<QPushButton*>(b)) pb->setAutoDefault(false);
    // Earlier click connections to this frame are dropped, so giving a button a role twice does
    // not run two actions.
    disconnect(b, &QAbstractButton::clicked, this, nullptr);
    switch (role) {
    case PageButton::Next:
        connect(b, &QAbstractButton::clicked, this, [this] {
            // On the last page Next does nothing, as Previous does on the first.
            if (currentPage() + 1 < pageCount()) setCurrentPage(currentPage() + 1);
        });
        break;
    case PageButton::Previous:
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (currentPage() > 0) setCurrentPage(currentPage() - 1);
        });
        break;
    case PageButton::Calculate:
        connect(b, &QAbstractButton::clicked, this, &CalcFrame::calculate);
        break;
    }
    return b;
}

int CalcFrame::pageCount() const {
    return mUi->c110->count();
}

int CalcFrame::currentPage() const {
    return mUi->c110->currentIndex();
}

void CalcFrame::setCurrentPage(int index) {
    if (index >= 0 && index < pageCount()) mUi->c110->setCurrentIndex(index);
}

QWidget* CalcFrame::page(int index) const {
    return mUi->c110->widget(index);
}

QTabWidget* CalcFrame::folder() const {
    return mUi->c110;
}

QAbstractButton* CalcFrame::salirButton() const {
    return mUi->c51;
}

QAbstractButton* CalcFrame::grabarButton() const {
    return mUi->c53;
}

void CalcFrame::setPrompter(Prompter* prompter) {
    // Null restores the frame's own prompter, so mPrompter is never null.
    mPrompter = prompter ? prompter : mOwnPrompter.get();
}

Prompter& CalcFrame::prompter() {
    return *mPrompter;
}

void CalcFrame::calculate() {
    const int from = currentPage();
    if (mOnCalculate) mOnCalculate();
    // Whether or not the calculation ran to its end, the next page follows.
    setCurrentPage(from + 1);
    raiseReportPreview();
}

void CalcFrame::grabar() {
    // Closes only when a save hook exists and answers true, and the closing question is still
    // asked.
    if (mOnSave && mOnSave()) requestClose(QDialog::Accepted);
}

void CalcFrame::requestClose(int result) {
    // Blocks a second question while the first is open, e.g. when Escape is pressed during the
    // prompt.
    if (mClosing) return;
    if (!(mBypass && mBypass())) {
        mClosing = true;
        const bool yes = mPrompter->yesNo(kClosingQuestion, kClosingTitle);
        mClosing = false;
        if (!yes) return;
    }
    closeNow(result);
}

void CalcFrame::closeNow(int result) {
    QDialog::done(result);
}

void CalcFrame::reject() {
    requestClose(QDialog::Rejected);
}

int CalcFrame::exec() {
    // Each run starts on the first page, whichever page was shown when the frame was last closed.
    setCurrentPage(0);
    // The brush is already set; this only sizes and centres the frame.
    prepareDialog(this, {}, true);
    return QDialog::exec();
}

} // namespace kit
