#include "fees/ui/edomexcalculator.h"

#include "platform/kit/fields/fieldform.h"
#include "platform/kit/fields/picturefield.h"
#include "shell/state/programstate.h"
#include "ui_ArancelesEdoMex_Grales1.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace fees::ui {

// Builds the Estado de México notary-fee screen on a single page and binds each article's amounts,
// counts and boxes to EdoMexValues. Every change recalculates through CALCULAEDOMEX at the zone's
// minimum wage. Enabling rules open the dependent options only while their article or box asks for
// them.
EdoMexCalculator::EdoMexCalculator(FeeEnv env, const std::filesystem::path& programFolder)
    : FeeCalculator(env, programFolder, QStringLiteral("Calculo de Aranceles Edo. Mex.")),
      mUi(std::make_unique<Ui::ArancelesEdoMex_Grales1>()) {
    mPage = new QWidget;
    mUi->setupUi(mPage);
    mFrame->addPage(mPage, QStringLiteral("Aranceles 1"));

    EdoMexValues& v = mValues;
    QWidget* p = mPage;
    bindNumber(p, 100, v.WNMONTOART1);
    bindNumber(p, 101, v.WNMONTOART2);
    bindBox(p, 102, v.WLART3);
    bindBox(p, 103, v.WLART4);
    bindBox(p, 104, v.WLART5);
    bindNumber(p, 105, v.WNMONTOART6);
    bindNumber(p, 106, v.WNUNIDART6);
    bindNumber(p, 107, v.WNMONTOART7);
    bindBox(p, 108, v.WLART8);
    bindBox(p, 109, v.WLSIMPLART8);
    bindBox(p, 110, v.WLFUERAART8);
    bindBox(p, 111, v.WLART9);
    bindBox(p, 112, v.WLINICIOART9);
    // Ids 131 and 132 are out of sequence; they still belong to articles 9 and 12.
    bindNumber(p, 131, v.WNMONTOART9);
    bindNumber(p, 113, v.WNMONTOART10);
    bindNumber(p, 114, v.WNMONTOART11);
    bindNumber(p, 115, v.WNMONTOART12);
    bindBox(p, 132, v.WLSOCMERC12);
    bindNumber(p, 116, v.WNPAGART13);
    bindBox(p, 117, v.WLART14);
    bindBox(p, 118, v.WLPMART15);
    bindNumber(p, 119, v.WNPODERESART15);
    bindBox(p, 120, v.WLSINVALORART16);
    // The checked button's index in the list is stored as WNTDOCTOART16, and the stored value
    // picks the button to check.
    mForm->bindRadio(
        {mUi->c121, mUi->c122}, [&v] { return static_cast<int>(v.WNTDOCTOART16.value()); },
        [&v](int k) { v.WNTDOCTOART16 = format::Number(k); });
    // A switch toggles both buttons, one off and one on, so recalculating only on `on` runs the
    // engine once per change.
    for (QAbstractButton* r :
         {static_cast<QAbstractButton*>(mUi->c121), static_cast<QAbstractButton*>(mUi->c122)})
        QObject::connect(r, &QAbstractButton::toggled, mFrame.get(), [this](bool on) {
            if (on) recalc();
        });
    bindNumber(p, 123, v.WNNUMHOJASART16);
    bindBox(p, 124, v.WLPMART17);
    bindNumber(p, 125, v.WNFIRMASART17);
    bindNumber(p, 126, v.WNPAGART18);
    bindBox(p, 127, v.WLART19);
    bindBox(p, 128, v.WLART20);
    bindBox(p, 129, v.WLART21);
    bindBox(p, 130, v.WLINTERESART21);

    // Options open only while their article asks for them; their values stay.
    mForm->setEnablingRules([this] {
        const EdoMexValues& x = mValues;
        mUi->c109->setEnabled(x.WLART8);
        mUi->c110->setEnabled(x.WLART8);
        mUi->c112->setEnabled(x.WLART9);
        // This depends on the start box alone, not on WLART9, so the amount can stay open while
        // article 9 is unticked.
        mUi->c131->setEnabled(!x.WLINICIOART9);
        // A document without value closes its type and sheet count, but their values stay.
        mUi->c121->setEnabled(!x.WLSINVALORART16);
        mUi->c122->setEnabled(!x.WLSINVALORART16);
        mUi->c123->setEnabled(!x.WLSINVALORART16);
        mUi->c130->setEnabled(x.WLART21);
    });
    mFrame->setOnPrint([this] { print(); });
}

EdoMexCalculator::~EdoMexCalculator() {
    shutDown();
}

void EdoMexCalculator::recalc() {
    // The zone's minimum wage comes from the program state at each recalculation.
    mFrame->showTotals(CALCULAEDOMEX(mValues, mEnv.st.W_NSALMINZONA));
}

void EdoMexCalculator::print() {
    showReport(kNotaryFeesTitle, IMPRIMEARANCELESEDOMEX(mValues));
}

} // namespace fees::ui
