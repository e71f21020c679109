// A saved calculation opened from the ribbon's "Abrir calculo almacenado": the case's
// screen comes up with the saved values in its fields and its sellers in the grid, and
// "  Calcular" shows the report of the saved calculation again.
#include "screen_fixture.h"

#include "alienation/report.h"
#include "alienation/saved.h"
#include "alienation/screens.h"

#include <QAbstractItemModel>
#include <QPushButton>

using namespace alienation;
using namespace alienation::uitest;

namespace {

// Reopens saved calculations without a modal wait. The file-request callback returns the test's
// answer, so the path has to be set before saving or opening.
class ReopenUi : public ScreenUi {
protected:
    std::string answer;
    SavedEnv saved{db, ui, handover, [this](const FileRequest&) { return answer; }};

    void SetUp() override {
        ScreenUi::SetUp();
        std::filesystem::create_directories(folder.path() / "calculos");
        // Saved calculations are read through LEECALCULO using the fixture's current date.
        senv.hooks.leer = [this](CalcState& s, Screen sc, const std::string& base) {
            return LEECALCULO(saved, s, sc, base, today);
        };
        // As the ribbon's hook does, without waiting on the modal screen.
        setOpenSavedScreen(
            [this](Screen sc, const std::filesystem::path&, const std::filesystem::path& base) {
                // The reopened screen is stored in the fixture's screen member and is shown only
                // when it opens.
                screen = alienation::ui::openScreen(nullptr, senv, sc, OpenKind::Reopened, nullptr,
                                                    base.string());
                if (screen) show(screen.get());
            });
    }
    void TearDown() override {
        // Clearing the hook stops later tests from opening screens through this fixture after it
        // is torn down.
        setOpenSavedScreen({});
        ScreenUi::TearDown();
    }
};

// A land-only calculation with a deduction is calculated, saved and reopened. The street is saved
// padded with 84 blanks, yet its field shows it trimmed.
TEST_F(ReopenUi, TheScreenShowsTheSavedCalculation) {
    const Screen land{CaseKind::SoloTerreno, true};
    CalcState s;
    declare(s, land, D(2011, 2, 1));
    s.WM_DFCOMPRATERR = D(2001, 3, 16);
    s.WM_NACOSTOCOMPRATERR = N2(1234567.89);
    s.WM_DFVENTA = D(2011, 3, 15);
    s.WM_NPRECIOVENTA_1525 = N2(3250000.50);
    s.WM_NVENGRABADOS = Number(2);
    s.WM_CCALLEI = "Avenida Peñuelas" + std::string(84, ' ');
    s.WM_DFEMEJT[0] = D(2006, 3, 15);
    s.WM_NIAMEJT[0] = N2(150000.25);
    s.WM_LDEMEJT[0] = true;
    sellers({60, 40});
    tables::WorkArea& buyers = db.area("AuxAdq");
    ASSERT_TRUE(buyers.appendBlank());
    buyers.put("Nombre", "MARÍA PEÑA");
    buyers.commit();
    std::vector<std::string> first;
    env.onReport = [&](CalcState& st, ReportId id, const std::string& arg) {
        first = reportLines(env.ref, st, id, arg);
    };
    ASSERT_TRUE(calculate(env, s, land));
    ASSERT_FALSE(first.empty());
    BAJAVARMEJTERR(s);
    answer = (folder.path() / "calculos" / "venta").string();
    ASSERT_TRUE(GRABACALCULO(saved, s, land, folder.path()));

    // The sellers are emptied before reopening, so the two rows in the grid have to come from
    // opening the saved calculation.
    db.area("AuxVen").zap();
    ABRECALCULO(saved, folder.path());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Solo terreno con deduccion"));
    // The base name is the answered path with its file part upper-cased, so "venta" becomes
    // "VENTA".
    EXPECT_EQ(screen->baseName(), (folder.path() / "calculos" / "VENTA").string());
    QWidget* g = page(PageKind::Generales);
    EXPECT_EQ(shown(at(g, 100)), QStringLiteral("16/03/2001"));
    EXPECT_EQ(shown(at(g, 101)), QStringLiteral("$1,234,567.89"));
    EXPECT_EQ(shown(at(g, 102)), QStringLiteral("15/03/2011"));
    EXPECT_EQ(shown(at(g, 103)), QStringLiteral("$3,250,000.50"));
    tab(PageKind::Deducciones);
    EXPECT_EQ(shown(at(page(PageKind::Deducciones), 121)), QStringLiteral("$150,000.25"));
    tab(PageKind::Domicilio);
    EXPECT_EQ(at<QLineEdit>(page(PageKind::Domicilio), 103)->text(),
              QStringLiteral("Avenida Peñuelas"));
    tab(PageKind::Vendedores);
    ASSERT_EQ(screen->sellersGrid()->model()->rowCount(), 2);
    EXPECT_EQ(shown(at(page(PageKind::Vendedores), 100)), QStringLiteral("2"));

    // Pressing "  Calcular" on the sellers page marks the screen as calculated. The report it
    // shows must match, line for line, the one captured at the first calculation.
    click(at<QPushButton>(page(PageKind::Vendedores), 52));
    EXPECT_TRUE(screen->state().WLYACALCULADO);
    EXPECT_EQ(reportShown(), first);
}

} // namespace
