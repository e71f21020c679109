/*
 * Builds the Aguascalientes screen from two designer pages in the shared frame. It binds each
 * priced row's field and its three surcharge boxes to the matching AgsValues row, along with two
 * free concepts and the count fields some rows need. Every bound control recalculates on leave or
 * click through CALCULAAGS at the zone's minimum wage. A hook in bindRow clears a row's night box
 * with its hours box, and an enabling rule keeps the night box open only while the hours box is
 * ticked.
 */
#include "fees/ui/agscalculator.h"

#include "platform/kit/base/dialogs.h"
#include "platform/kit/fields/fieldform.h"
#include "platform/kit/fields/picturefield.h"
#include "shell/state/programstate.h"
#include "ui_ArancelesAgs_Grales1.h"
#include "ui_ArancelesAgs_Grales2.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace fees::ui {

AgsCalculator::AgsCalculator(FeeEnv env, const std::filesystem::path& programFolder)
    : FeeCalculator(env, programFolder, QStringLiteral("Calculo de Aranceles Aguascalientes")),
      mUi1(std::make_unique<Ui::ArancelesAgs_Grales1>()),
      mUi2(std::make_unique<Ui::ArancelesAgs_Grales2>()) {
    // Each page is added as a tab to the frame's folder, which then holds it as a child.
    mPage1 = new QWidget;
    mUi1->setupUi(mPage1);
    mPage2 = new QWidget;
    mUi2->setupUi(mPage2);
    mFrame->addPage(mPage1, QStringLiteral("Aranceles 1"));
    mFrame->addPage(mPage2, QStringLiteral("Aranceles 2"));
    // Called after both pages are added, because the page buttons are set up only when there are
    // at least two tabs.
    mFrame->setUpPageButtons();

    // Page 1: each row's field, then its three boxes.
    bindRow(AgsRow::R71, mPage1, 100, 101);
    bindRow(AgsRow::R72, mPage1, 104, 105);
    bindRow(AgsRow::R73, mPage1, 108, 109);
    bindRow(AgsRow::R11, mPage1, 112, 113);
    bindRow(AgsRow::R12, mPage1, 116, 117);
    bindRow(AgsRow::R13A, mPage1, 120, 121);
    bindRow(AgsRow::R13B, mPage1, 124, 125);
    bindRow(AgsRow::R14, mPage1, 128, 129);
    bindRow(AgsRow::R15, mPage1, 132, 133);
    // The free concepts' texts and amounts recalculate on leave too, and their amounts accept
    // negative values.
    mForm->bind(mUi1->c136, mValues.WCOTROCONC1);
    recalcOnLeave(mUi1->c136);
    bindNumber(mPage1, 137, mValues.WNOTROCONC1, true);
    mForm->bind(mUi1->c138, mValues.WCOTROCONC2);
    recalcOnLeave(mUi1->c138);
    bindNumber(mPage1, 139, mValues.WNOTROCONC2, true);

    // Page 2.
    bindRow(AgsRow::R16, mPage2, 100, 101);
    // Count fields sit just before the row they belong to, such as 104 right before R17 at 105.
    bindNumber(mPage2, 104, mValues.WNART17FOJAS);
    bindRow(AgsRow::R17, mPage2, 105, 106);
    bindRow(AgsRow::R18, mPage2, 109, 110);
    bindRow(AgsRow::R19, mPage2, 113, 114);
    bindNumber(mPage2, 117, mValues.WNART20FOJAS);
    bindRow(AgsRow::R20, mPage2, 118, 119);
    bindRow(AgsRow::R21, mPage2, 122, 123);
    bindNumber(mPage2, 126, mValues.WNART22FIRMAS);
    bindRow(AgsRow::R22, mPage2, 127, 128);
    bindNumber(mPage2, 131, mValues.WNART23FOJAS);
    bindRow(AgsRow::R23, mPage2, 132, 133);
    bindNumber(mPage2, 136, mValues.WNART26DIAS);
    bindNumber(mPage2, 137, mValues.WNART26TRANHOSPALIM);
    bindRow(AgsRow::R27, mPage2, 138, 139);

    // Each row's night box counts only with its hours box, and is open only then.
    mForm->setEnablingRules([this] {
        struct Boxes {
            QWidget* page;
            int hours;
        };
        // Each id here is a bound row's firstBox+1; there are 18 entries, one per bindRow call,
        // and the two lists must change together.
        const Boxes rows[] = {
            {mPage1, 102}, {mPage1, 106}, {mPage1, 110}, {mPage1, 114}, {mPage1, 118},
            {mPage1, 122}, {mPage1, 126}, {mPage1, 130}, {mPage1, 134}, {mPage2, 102},
            {mPage2, 107}, {mPage2, 111}, {mPage2, 115}, {mPage2, 120}, {mPage2, 124},
            {mPage2, 129}, {mPage2, 134}, {mPage2, 140},
        };
        for (const Boxes& b : rows) {
            auto* hours = kit::control<QAbstractButton>(b.page, b.hours);
            auto* night = kit::control<QAbstractButton>(b.page, b.hours + 1);
            // Only opens or closes the night box; clearing its value is left to the handler in
            // bindRow.
            if (hours && night) night->setEnabled(hours->isChecked());
        }
    });
    mFrame->setOnPrint([this] { print(); });
}

AgsCalculator::~AgsCalculator() {
    // Runs while mValues still exists, because the frame's hooks write into it.
    shutDown();
}

void AgsCalculator::bindRow(AgsRow row, QWidget* page, int field, int firstBox) {
    // The reference points into mValues, which outlives the frame that owns the connection below.
    AgsRowValues& r = mValues.row(row);
    bindNumber(page, field, r.WNART);
    bindBox(page, firstBox, r.WLFUERANOTART);
    bindBox(page, firstBox + 1, r.WLFUERAHORA);
    bindBox(page, firstBox + 2, r.WLDE20A8);
    // After the engine: clearing the hours box clears the night box too.
    auto* hours = kit::control<QAbstractButton>(page, firstBox + 1);
    auto* night = kit::control<QAbstractButton>(page, firstBox + 2);
    // Connected after bindBox, so the form has already stored WLFUERAHORA when this runs.
    // setChecked does not emit clicked, so the night box's own binding does not fire, which is why
    // the value is cleared directly.
    if (hours && night)
        QObject::connect(hours, &QAbstractButton::clicked, mFrame.get(), [&r, night] {
            if (r.WLFUERAHORA) return;
            r.WLDE20A8 = false;
            night->setChecked(false);
        });
}

void AgsCalculator::recalc() {
    // The zone's minimum wage comes from the program state at each recalculation.
    mFrame->showTotals(CALCULAAGS(mValues, mEnv.st.W_NSALMINZONA));
}

void AgsCalculator::print() {
    showReport(kNotaryFeesTitle, IMPRIMEARANCELESAGUASCALIENTS(mValues));
}

} // namespace fees::ui
