#include "fees/ui/feeframe.h"

#include "platform/kit/base/dialogs.h"
#include "platform/kit/base/gradient.h"
#include "platform/kit/prompter.h"
#include "ui_ArancelesAgs_Catalogo.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>

namespace fees::ui {

// Is the shared modal dialog: the Exit and Print buttons, the page folder and the three total
// labels. Screens add their pages and set the print action. showTotals formats and shows whatever
// totals the engine returns, and closing always passes through a yes/no confirmation.
FeeFrame::FeeFrame(QWidget* parent, const FrameLook& look, const QString& title, kit::Prompter& ui)
    : QDialog(parent), mUi(std::make_unique<Ui::ArancelesAgs_Catalogo>()), mLook(look),
      mPrompter(ui) {
    mUi->setupUi(this);
    setWindowTitle(title);
    setModal(true);
    kit::prepareDialog(this, look.dialogGradient, false);
    kit::setBitmapButton(mUi->c51, look.programFolder, "ok.BMP", QStringLiteral("Salir"),
                         QStringLiteral("Salir"));
    kit::setBitmapButton(mUi->c53, look.programFolder, "imprimir.BMP", QStringLiteral("Imprimir"),
                         QStringLiteral("Imprimir Calculo"));
    // Exit asks for confirmation instead of closing at once.
    connect(mUi->c51, &QAbstractButton::clicked, this, &FeeFrame::requestClose);
    // Print does nothing until a screen sets its action.
    connect(mUi->c53, &QAbstractButton::clicked, this, [this] {
        if (mPrint) mPrint();
    });
    // The totals are shown through a money picture: a fixed-pitch face keeps its digits
    // in column.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QLabel* l : {mUi->c100, mUi->c102, mUi->c103}) l->setFont(fixed);
    // The labels show zero totals before any recalculation.
    showTotals(FEETOTALS(Number(0)));
}

FeeFrame::~FeeFrame() = default;

void FeeFrame::addPage(QWidget* page, const QString& caption) {
    // Each page gets the folder gradient before it joins the tabs.
    kit::GradientBackground::apply(page, mLook.folderGradient);
    mUi->c110->addTab(page, caption);
}

void FeeFrame::setUpPageButtons() {
    // Both page buttons use id 51, each on its own page: next on the first page, back on the
    // second.
    if (mUi->c110->count() < 2) return;
    QAbstractButton* next = kit::control<QAbstractButton>(mUi->c110->widget(0), 51);
    QAbstractButton* back = kit::control<QAbstractButton>(mUi->c110->widget(1), 51);
    if (next) {
        kit::setBitmapButton(next, mLook.programFolder, "SIGUIENTE.BMP",
                             QStringLiteral("  Siguiente"), QStringLiteral("SIguiente paso"));
        connect(next, &QAbstractButton::clicked, this, [this] { mUi->c110->setCurrentIndex(1); });
    }
    if (back) {
        kit::setBitmapButton(back, mLook.programFolder, "ANTERIOR.BMP",
                             QStringLiteral("  Anterior"), QStringLiteral("Anterior paso"));
        connect(back, &QAbstractButton::clicked, this, [this] { mUi->c110->setCurrentIndex(0); });
    }
}

void FeeFrame::showTotals(const Totals& t) {
    const TotalTexts s = totalTexts(t);
    mUi->c100->setText(QString::fromStdString(s.subtotal));
    mUi->c102->setText(QString::fromStdString(s.iva));
    mUi->c103->setText(QString::fromStdString(s.total));
}

void FeeFrame::centre() {
    adjustSize();
    const QWidget* p = parentWidget();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Centres over the parent's window when there is one, otherwise over the primary screen's
    // available area, and otherwise stays where it is.
    const QRect area = p        ? p->window()->frameGeometry()
                       : screen ? screen->availableGeometry()
                                : QRect();
    if (area.isValid()) move(area.center() - rect().center());
}

void FeeFrame::requestClose() {
    // The dialog closes, as accepted, only after a yes.
    if (mPrompter.yesNo("¿Desea Salir del Calculo?", "Salir")) QDialog::done(QDialog::Accepted);
}

// Escape and the window's close button also go through the confirmation.
void FeeFrame::reject() {
    requestClose();
}

QTabWidget* FeeFrame::folder() const {
    return mUi->c110;
}
QAbstractButton* FeeFrame::salirButton() const {
    return mUi->c51;
}
QAbstractButton* FeeFrame::imprimirButton() const {
    return mUi->c53;
}
QLabel* FeeFrame::totalLabel(int id) const {
    // Ids other than 100, 102 and 103 give null.
    return id == 100 ? mUi->c100 : id == 102 ? mUi->c102 : id == 103 ? mUi->c103 : nullptr;
}

} // namespace fees::ui
