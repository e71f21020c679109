#pragma once
// The art. 154 tariff calculator's dialog: the list of tariff tables and the taxable
// amount; leaving either recomputes the tax, and Calcular prints its steps.
#include "payments/isr154.h"

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string_view>

namespace Ui {
class CALISR_GRALES;
}
namespace kit {
class FieldForm;
}

namespace payments::ui {

class CalIsrDialog : public QDialog {
    Q_OBJECT
public:
    CalIsrDialog(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
                 std::string_view gradient);
    ~CalIsrDialog() override;

    const CalIsr154& state() const { return mState; }
    std::vector<std::string> printoutLines() const { return RIMPISR154(mState); }

private:
    void leaveList();
    void leaveAmount();
    void showTax();
    void print();

    reference::Env& mEnv;
    CalIsr154 mState;
    std::unique_ptr<Ui::CALISR_GRALES> mUi;
    kit::FieldForm* mForm = nullptr;
};

// The ribbon's "Art. 154".
void CALCULOISR154(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
                   std::string_view gradient);

} // namespace payments::ui
