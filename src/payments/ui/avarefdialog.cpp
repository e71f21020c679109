/*
 * Shows the referred-appraisal form. The PeriodDialog base's wire binds the amount, the two date
 * fields, the four result labels and both buttons to an AvaRef, and labels() supplies the label
 * texts from avarefLabels. AVAREF runs it modally starting from today's date, and the working
 * values live only as long as the dialog.
 */
#include "payments/ui/avarefdialog.h"

#include "platform/kit/base/dialogs.h"
#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/picturefield.h"
#include "ui_AVAREF_GRALES.h"

namespace payments::ui {

AvaRefDialog::AvaRefDialog(QWidget* parent, reference::Env& env,
                           const std::filesystem::path& programFolder, std::string_view gradient,
                           format::Date today)
    : PeriodDialog(parent), mEnv(env), mState(AvaRef::opened(today)),
      mUi(std::make_unique<Ui::AVAREF_GRALES>()) {
    mUi->setupUi(this);
    kit::prepareDialog(this, gradient, true);
    kit::setBitmapButton(mUi->c51, programFolder, "SALIR1.BMP", QStringLiteral("Salir"),
                         QStringLiteral("Acepta Seleccion"));
    kit::setBitmapButton(mUi->c52, programFolder, "Calculadora.BMP", QStringLiteral("Calcular"),
                         QStringLiteral("Presenta calculo detallado"));
    // The four result labels are listed in the order avarefLabels returns its strings: appraisal,
    // difference, referred value, 80 %. The state fields are passed as members, so the controls
    // work on this dialog's own AvaRef.
    wire({mUi->c101,
          mUi->c102,
          mUi->c103,
          {mUi->c200, mUi->c201, mUi->c202, mUi->c203},
          mUi->c51,
          mUi->c52},
         mState.WNCANTIDAD, mState.WDFINI, mState.WDFFIN);
}

AvaRefDialog::~AvaRefDialog() = default;

std::vector<std::string> AvaRefDialog::labels() const {
    const auto texts = avarefLabels(mState);
    // Copies the fixed four-string array into the vector form the base class asks for.
    return {texts.begin(), texts.end()};
}

void AVAREF(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
            std::string_view gradient) {
    AvaRefDialog dialog(parent, env, programFolder, gradient, format::today());
    dialog.exec();
}

} // namespace payments::ui
