/*
 * Builds the registry-fee screen on a single page and binds article 77's amount, the 83 boxes and
 * the ten 88 quantities to DerechosValues. The 83-d sub-boxes write through the tick functions.
 * Every change recalculates through CALCULADEREDOMEX, which takes no wage because these fees are
 * in pesos.
 */
#include "fees/ui/derechoscalculator.h"

#include "platform/kit/fields/fieldform.h"
#include "platform/kit/fields/picturefield.h"
#include "ui_DerechosEdoMex_Grales1.h"

#include <QAbstractButton>

namespace fees::ui {

DerechosCalculator::DerechosCalculator(FeeEnv env, const std::filesystem::path& programFolder)
    : FeeCalculator(env, programFolder,
                    QStringLiteral("Calculo de derechos de registro Edo. Mex.")),
      mUi(std::make_unique<Ui::DerechosEdoMex_Grales1>()) {
    mPage = new QWidget;
    mUi->setupUi(mPage);
    mFrame->addPage(mPage, QStringLiteral("Derechos 1"));

    DerechosValues& v = mValues;
    bindNumber(mPage, 100, v.WNMONTOART77);
    bindBox(mPage, 101, v.WLART83A);
    bindBox(mPage, 102, v.WLART83B);
    bindBox(mPage, 103, v.WLART83C);
    bindBox(mPage, 104, v.WLART83D);
    // The two 83-d boxes exclude each other; the other one is redrawn after the engine.
    mForm->bind(
        mUi->c105, [&v] { return v.WLADQUI83D; }, [&v](bool on) { tick83dAdquisicion(v, on); });
    mForm->bind(
        mUi->c106, [&v] { return v.WLTERR83D; }, [&v](bool on) { tick83dTerreno(v, on); });
    recalcOnClick(mUi->c105);
    recalcOnClick(mUi->c106);
    // The tick function changed the other box's value without touching its control, so the control
    // is redrawn from that value here.
    QObject::connect(mUi->c105, &QAbstractButton::clicked, mFrame.get(),
                     [this] { mUi->c106->setChecked(mValues.WLTERR83D); });
    QObject::connect(mUi->c106, &QAbstractButton::clicked, mFrame.get(),
                     [this] { mUi->c105->setChecked(mValues.WLADQUI83D); });
    for (int i = 0; i < 10; ++i) bindNumber(mPage, 107 + i, v.WACANT88[i]);

    // The sub-boxes are open only while 83-d is ticked. Their values stay when closed, and the
    // calculation ignores them then.
    mForm->setEnablingRules([this] {
        mUi->c105->setEnabled(mValues.WLART83D);
        mUi->c106->setEnabled(mValues.WLART83D);
    });
    mFrame->setOnPrint([this] { print(); });
}

DerechosCalculator::~DerechosCalculator() {
    shutDown();
}

void DerechosCalculator::recalc() {
    // No wage is passed because every fee here is a fixed amount in pesos.
    mFrame->showTotals(CALCULADEREDOMEX(mValues));
}

void DerechosCalculator::print() {
    showReport(kRegistryFeesTitle, IMPRIMEDERECHOSEDOMEX(mValues));
}

} // namespace fees::ui
