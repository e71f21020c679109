#pragma once
// The Estado de México registry-fee screen: article 77 by amount, the certificates of
// article 83 and the archive services of article 88, in the shared frame.
#include "fees/registry.h"
#include "fees/ui/feecalculator.h"

#include <memory>

namespace Ui {
class DerechosEdoMex_Grales1;
}

namespace fees::ui {

class DerechosCalculator : public FeeCalculator {
public:
    DerechosCalculator(FeeEnv env, const std::filesystem::path& programFolder);
    ~DerechosCalculator() override;

    const DerechosValues& values() const { return mValues; }
    QWidget* page() const { return mPage; }

    void recalc() override;
    void print() override;

private:
    DerechosValues mValues;
    QWidget* mPage = nullptr;
    std::unique_ptr<Ui::DerechosEdoMex_Grales1> mUi;
};

} // namespace fees::ui
