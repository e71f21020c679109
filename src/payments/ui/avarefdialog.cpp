#include "payments/ui/avarefdialog.h"

#include "payments/ui/printouts.h"
#include "platform/kit/base/dialogs.h"
#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/fieldform.h"
#include "platform/kit/fields/picturefield.h"
#include "ui_AVAREF_GRALES.h"

namespace payments::ui {

AvaRefDialog::AvaRefDialog(QWidget* parent, reference::Env& env,
                           const std::filesystem::path& programFolder, std::string_view gradient,
                           format::Date today)
    : QDialog(parent), mEnv(env), mState(AvaRef::opened(today)),
      mUi(std::make_unique<Ui::AVAREF_GRALES>()) {
    mUi->setupUi(this);
    kit::prepareDialog(this, gradient, true);
    for (QLabel* label : {mUi->c200, mUi->c201, mUi->c202, mUi->c203}) useAmountFont(label);
    kit::setBitmapButton(mUi->c51, programFolder, "SALIR1.BMP", QStringLiteral("Salir"),
                         QStringLiteral("Acepta Seleccion"));
    kit::setBitmapButton(mUi->c52, programFolder, "Calculadora.BMP", QStringLiteral("Calcular"),
                         QStringLiteral("Presenta calculo detallado"));

    mForm = new kit::FieldForm(this);
    mForm->bind(mUi->c101, mState.WNCANTIDAD);
    mForm->bind(mUi->c102, mState.WDFINI);
    mForm->bind(mUi->c103, mState.WDFFIN);
    for (QWidget* field : {static_cast<QWidget*>(mUi->c101), static_cast<QWidget*>(mUi->c102),
                           static_cast<QWidget*>(mUi->c103)})
        mForm->onLeave(field, [this] { recompute(); });
    for (kit::DateField* d : {mUi->c102, mUi->c103})
        connect(d, &kit::DateField::dateChanged, this, [this] { update(); });
    connect(mUi->c51, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(mUi->c52, &QAbstractButton::clicked, this, &AvaRefDialog::print);
    mForm->load();
    showLabels();
}

AvaRefDialog::~AvaRefDialog() = default;

void AvaRefDialog::recompute() {
    const format::Number typed = mState.WNCANTIDAD;
    CALCULAAVAREF(mEnv, mState);
    if (!(mState.WNCANTIDAD == typed)) mForm->load();
    showLabels();
    update();
}

void AvaRefDialog::showLabels() {
    const auto labels = avarefLabels(mState);
    QLabel* shown[] = {mUi->c200, mUi->c201, mUi->c202, mUi->c203};
    for (std::size_t i = 0; i < labels.size(); ++i)
        shown[i]->setText(QString::fromStdString(labels[i]));
}

void AvaRefDialog::print() {
    // The button takes the focus as a click gives it, so a field still being typed in
    // is left (and recomputed) before the printout reads the values.
    mUi->c52->setFocus(Qt::OtherFocusReason);
    showPrintout(this, updatePage(printoutLines()));
}

void AVAREF(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
            std::string_view gradient) {
    AvaRefDialog dialog(parent, env, programFolder, gradient, format::today());
    dialog.exec();
}

} // namespace payments::ui
