/*
 * Builds the late-payment calculator on PeriodDialog. The constructor opens a PagoExt state for
 * today, sets up the generated form and both bitmap buttons, then hands the amount, the two dates,
 * six result labels and the buttons to wire. From then on PeriodDialog recomputes through
 * CALCULAPAGO, fills the labels from labels() and prints RIMPPAGO.
 */
#include "payments/ui/pagoextdialog.h"

#include "platform/kit/base/dialogs.h"
#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/picturefield.h"
#include "ui_PAGOEXT_GRALES.h"

namespace payments::ui {

PagoExtDialog::PagoExtDialog(QWidget* parent, reference::Env& env,
                             const std::filesystem::path& programFolder, std::string_view gradient,
                             format::Date today)
    : PeriodDialog(parent), mEnv(env), mState(PagoExt::opened(today)),
      mUi(std::make_unique<Ui::PAGOEXT_GRALES>()) {
    mUi->setupUi(this);
    kit::prepareDialog(this, gradient, true);
    kit::setBitmapButton(mUi->c51, programFolder, "SALIR1.BMP", QStringLiteral("Salir"),
                         QStringLiteral("Acepta Seleccion"));
    kit::setBitmapButton(mUi->c52, programFolder, "CALCULADORA.BMP", QStringLiteral("Calcular"),
                         QStringLiteral("Acepta Seleccion"));
    // wire has to follow setupUi because the controls it binds are created there. The labels take
    // pagoLabels' texts in order.
    wire({mUi->c101,
          mUi->c102,
          mUi->c103,
          {mUi->c200, mUi->c201, mUi->c202, mUi->c203, mUi->c204, mUi->c205},
          mUi->c51,
          mUi->c52},
         mState.WNCANTIDAD, mState.WDFINI, mState.WDFFIN);
}

PagoExtDialog::~PagoExtDialog() = default;

std::vector<std::string> PagoExtDialog::labels() const {
    const auto texts = pagoLabels(mState);
    return {texts.begin(), texts.end()};
}

void PAGOEXT(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
             std::string_view gradient) {
    PagoExtDialog dialog(parent, env, programFolder, gradient, format::today());
    dialog.exec();
}

} // namespace payments::ui
