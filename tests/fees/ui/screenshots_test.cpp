// Each fee dialog at its own size must fit a 1366x768 screen; with RV_SCREENSHOTS set
// to a folder, each is also grabbed as a picture into it (nothing is written without).
#include "fees/ui/agscalculator.h"
#include "fees/ui/derechoscalculator.h"
#include "fees/ui/edomexcalculator.h"
#include "fees/ui/statechooser.h"
#include "fees_fixture.h"

#include <QTabWidget>

namespace fees::uitest {
namespace {

void shoot(QWidget* w, const char* name) {
    w->adjustSize();
    w->show();
    QApplication::processEvents();
    EXPECT_LE(w->frameGeometry().width(), 1366) << name;
    EXPECT_LE(w->frameGeometry().height(), 740) << name;
    const QByteArray dir = qgetenv("RV_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + QLatin1String(name));
}

class ScreenshotTest : public FeesScreenTest {};

TEST_F(ScreenshotTest, EveryDialogFitsTheScreen) {
    fees::ui::StateChooser chooser(nullptr, st.programFolder, st.WBGRADDLG,
                                   fees::ui::notaryFeeStates());
    shoot(&chooser, "chooser.png");

    fees::ui::AgsCalculator ags(env(), st.programFolder);
    shoot(&ags.frame(), "ags1.png");
    ags.frame().folder()->setCurrentIndex(1);
    shoot(&ags.frame(), "ags2.png");

    fees::ui::EdoMexCalculator edomex(env(), st.programFolder);
    shoot(&edomex.frame(), "edomex.png");

    fees::ui::DerechosCalculator derechos(env(), st.programFolder);
    shoot(&derechos.frame(), "derechos.png");
}

} // namespace
} // namespace fees::uitest
