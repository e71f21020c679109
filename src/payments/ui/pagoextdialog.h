#pragma once
// The late-payment calculator's dialog: it collects the amount and the two dates,
// recomputes every time one of them is left and prints the explanation.
#include "payments/latepayment.h"

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string_view>

namespace Ui {
class PAGOEXT_GRALES;
}
namespace kit {
class FieldForm;
}

namespace payments::ui {

class PagoExtDialog : public QDialog {
    Q_OBJECT
public:
    PagoExtDialog(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
                  std::string_view gradient, format::Date today);
    ~PagoExtDialog() override;

    const PagoExt& state() const { return mState; }
    // The explanation of the last recomputation, as printed.
    std::vector<std::string> printoutLines() const { return RIMPPAGO(mState); }

private:
    void recompute();
    void showLabels();
    void print();

    reference::Env& mEnv;
    PagoExt mState;
    std::unique_ptr<Ui::PAGOEXT_GRALES> mUi;
    kit::FieldForm* mForm = nullptr;
};

// The ribbon's "Pagos Extemporaneos".
void PAGOEXT(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
             std::string_view gradient);

} // namespace payments::ui
