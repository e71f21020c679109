#pragma once
// The referred-appraisal calculator's dialog: it collects the amount and the two dates,
// recomputes every time one of them is left and prints the explanation.
#include "payments/appraisal.h"

#include "payments/ui/perioddialog.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace Ui {
class AVAREF_GRALES;
}

namespace payments::ui {

class AvaRefDialog : public PeriodDialog {
    Q_OBJECT
public:
    AvaRefDialog(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
                 std::string_view gradient, format::Date today);
    ~AvaRefDialog() override;

    const AvaRef& state() const { return mState; }
    std::vector<std::string> printoutLines() const override { return RIMPAVAREF(mState); }

private:
    void calculate() override { CALCULAAVAREF(mEnv, mState); }
    std::vector<std::string> labels() const override;

    reference::Env& mEnv;
    AvaRef mState;
    std::unique_ptr<Ui::AVAREF_GRALES> mUi;
};

// The ribbon's "Avaluos referidos".
void AVAREF(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
            std::string_view gradient);

} // namespace payments::ui
