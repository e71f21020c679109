/*
 * Runs the art. 154 tax calculator as a modal dialog. The constructor fills the table list from
 * the state that openIsr154 opens, binds the amount field through a FieldForm and shows the first
 * tax label. Leaving the list calls chooseTabla and leaving the amount calls CALCULAISR154, and
 * both are followed by showTax, so the label changes only when a field is left. Calcular first
 * moves the focus to itself so that a pending edit is recomputed, then previews the lines of
 * RIMPISR154.
 */
#include "payments/ui/calisrdialog.h"

#include "payments/ui/printouts.h"
#include "platform/kit/base/dialogs.h"
#include "platform/kit/fields/fieldform.h"
#include "platform/kit/fields/picturefield.h"
#include "ui_CALISR_GRALES.h"

namespace payments::ui {

CalIsrDialog::CalIsrDialog(QWidget* parent, reference::Env& env,
                           const std::filesystem::path& programFolder, std::string_view gradient)
    : QDialog(parent), mEnv(env), mState(openIsr154(env)),
      mUi(std::make_unique<Ui::CALISR_GRALES>()) {
    mUi->setupUi(this);
    kit::prepareDialog(this, gradient, true);
    for (QLabel* label : {mUi->c200}) useAmountFont(label);
    kit::setBitmapButton(mUi->c51, programFolder, "SALIR1.BMP", QStringLiteral("Salir"),
                         QStringLiteral("Acepta Seleccion"));
    kit::setBitmapButton(mUi->c52, programFolder, "Calculadora.BMP", QStringLiteral("Calcular"),
                         QStringLiteral("Presenta calculo detallado"));
    for (const TablaItem& item : mState.tablas)
        mUi->c100->addItem(QString::fromStdString(item.text));
    // A negative chosen index means no table is chosen, and the list keeps the selection Qt gave
    // it when the items were added.
    if (mState.chosen >= 0) mUi->c100->setCurrentIndex(mState.chosen);

    mForm = new kit::FieldForm(this);
    mForm->bind(mUi->c101, mState.WNINGGRAV);
    // Picking another table does nothing until the list is left.
    mForm->onLeave(mUi->c100, [this] { leaveList(); });
    mForm->onLeave(mUi->c101, [this] { leaveAmount(); });
    connect(mUi->c51, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(mUi->c52, &QAbstractButton::clicked, this, &CalIsrDialog::print);
    // This runs after every bind and handler is in place, so the field starts from the state's
    // amount.
    mForm->load();
    showTax();
}

CalIsrDialog::~CalIsrDialog() = default;

void CalIsrDialog::leaveList() {
    // currentIndex is -1 when the list is empty, and chooseTabla receives that value as it is.
    chooseTabla(mEnv, mState, mUi->c100->currentIndex());
    showTax();
}

void CalIsrDialog::leaveAmount() {
    CALCULAISR154(mEnv, mState);
    showTax();
}

void CalIsrDialog::showTax() {
    mUi->c200->setText(QString::fromStdString(isr154Label(mState)));
}

void CalIsrDialog::print() {
    // The button takes the focus as a click gives it, so a field still being typed in
    // is left (and recomputed) before the printout reads the values.
    mUi->c52->setFocus(Qt::OtherFocusReason);
    showPrintout(this, isr154Page(printoutLines()));
}

void CALCULOISR154(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
                   std::string_view gradient) {
    // The dialog and its state live on the stack for this one modal run, so no result is kept
    // between calls.
    CalIsrDialog dialog(parent, env, programFolder, gradient);
    dialog.exec();
}

} // namespace payments::ui
