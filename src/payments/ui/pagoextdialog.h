#pragma once
// The late-payment calculator's dialog: it collects the amount and the two dates,
// recomputes every time one of them is left and prints the explanation.
#include "payments/latepayment.h"

#include "payments/ui/perioddialog.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace Ui {
class PAGOEXT_GRALES;
}

namespace payments::ui {

class PagoExtDialog : public PeriodDialog {
    Q_OBJECT
public:
    PagoExtDialog(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
                  std::string_view gradient, format::Date today);
    ~PagoExtDialog() override;

    const PagoExt& state() const { return mState; }
    std::vector<std::string> printoutLines() const override { return RIMPPAGO(mState); }

private:
    void calculate() override { CALCULAPAGO(mEnv, mState); }
    std::vector<std::string> labels() const override;

    reference::Env& mEnv;
    PagoExt mState;
    std::unique_ptr<Ui::PAGOEXT_GRALES> mUi;
};

// The ribbon's "Pagos Extemporaneos".
void PAGOEXT(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
             std::string_view gradient);

} // namespace payments::ui
