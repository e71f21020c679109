#pragma once
// The Aguascalientes notary-fee screen: two pages of priced rows with their surcharge
// boxes and two free concepts, in the shared frame.
#include "fees/aguascalientes.h"
#include "fees/ui/feecalculator.h"

#include <memory>

namespace Ui {
class ArancelesAgs_Grales1;
class ArancelesAgs_Grales2;
} // namespace Ui

namespace fees::ui {

class AgsCalculator : public FeeCalculator {
public:
    AgsCalculator(FeeEnv env, const std::filesystem::path& programFolder);
    ~AgsCalculator() override;

    const AgsValues& values() const { return mValues; }
    QWidget* page(int i) const { return i == 0 ? mPage1 : mPage2; }

    void recalc() override;
    void print() override;

private:
    // A priced row: its page, its input field and its first surcharge box.
    void bindRow(AgsRow row, QWidget* page, int field, int firstBox);

    AgsValues mValues;
    QWidget* mPage1 = nullptr;
    QWidget* mPage2 = nullptr;
    std::unique_ptr<Ui::ArancelesAgs_Grales1> mUi1;
    std::unique_ptr<Ui::ArancelesAgs_Grales2> mUi2;
};

} // namespace fees::ui
