#pragma once
// The Estado de México notary-fee screen: the 21 articles on one page, with their
// enabling rules, in the shared frame.
#include "fees/edomex.h"
#include "fees/ui/feecalculator.h"

#include <memory>

namespace Ui {
class ArancelesEdoMex_Grales1;
}

namespace fees::ui {

class EdoMexCalculator : public FeeCalculator {
public:
    EdoMexCalculator(FeeEnv env, const std::filesystem::path& programFolder);
    ~EdoMexCalculator() override;

    const EdoMexValues& values() const { return mValues; }
    QWidget* page() const { return mPage; }

    void recalc() override;
    void print() override;

private:
    EdoMexValues mValues;
    QWidget* mPage = nullptr;
    std::unique_ptr<Ui::ArancelesEdoMex_Grales1> mUi;
};

} // namespace fees::ui
