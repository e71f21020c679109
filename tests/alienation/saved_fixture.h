/*
 * Sets up the saved-calculation tests. It combines a calculation fixture with the AuxAdq table and
 * a calculos folder, and a dialog stub that records each request and returns whatever the test put
 * in answer. A hook records each screen a reopening asks for instead of opening it. The hook is
 * installed in SetUp and removed in TearDown because it captures the fixture. landWithDeductions
 * leaves a calculated land case with two sellers and one buyer, ready to save.
 */
#pragma once
// The fixture of the saved-calculation tests: the calculation tables with AuxAdq, a
// file dialog that answers what the test says, and a record of the screens a reopening
// opens.
#include "calcfixture.h"

#include "alienation/report.h"
#include "alienation/saved.h"

#include <fstream>
#include <sstream>

namespace alienation::testing {

// Binary read of the whole file, so comparisons see the exact bytes; a file that cannot be opened
// gives an empty string.
inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Saved : public CalcFixture {
protected:
    CalcState s;
    std::string answer; // what the file dialog answers
    std::vector<FileRequest> asked;
    // Each reopening's screen with the base path it passes, upper-cased and without extension.
    std::vector<std::pair<Screen, std::filesystem::path>> opened;
    SavedEnv senv{db, ui, handover, [this](const FileRequest& r) {
                      asked.push_back(r);
                      return answer;
                  }};

    void SetUp() override {
        CalcFixture::SetUp();
        rvtest::makeCatalogueTable(db, folder.path(), "AuxAdq");
        std::filesystem::create_directories(folder.path() / "calculos");
        setOpenSavedScreen([this](Screen sc, const std::filesystem::path& prog,
                                  const std::filesystem::path& base) {
            EXPECT_EQ(prog, folder.path());
            opened.emplace_back(sc, base);
        });
    }
    // Clears the hook so no later test calls into this destroyed fixture through the captured
    // this.
    void TearDown() override { setOpenSavedScreen({}); }

    std::filesystem::path calc() const { return folder.path() / "calculos"; }

    void buyers(std::initializer_list<const char*> names) {
        tables::WorkArea& a = db.area("AuxAdq");
        for (const char* n : names) {
            ASSERT_TRUE(a.appendBlank());
            a.put("Nombre", n);
        }
        a.commit();
    }

    // Land only with deductions, two sellers, an improvement: calculated.
    void landWithDeductions() {
        declare(s, {CaseKind::SoloTerreno, true}, D(2011, 3, 15));
        s.WM_DFCOMPRATERR = D(2001, 3, 16);
        s.WM_NACOSTOCOMPRATERR = N2(1000000);
        s.WM_NPRECIOVENTA_1525 = N2(3000000);
        s.WM_NVENGRABADOS = Number(2);
        s.WM_CCALLEI = "Avenida Peñuelas 12";
        s.WM_DFEMEJT[0] = D(2006, 3, 15);
        s.WM_NIAMEJT[0] = N2(100000);
        s.WM_DFEGNAT = D(2001, 3, 15);
        s.WM_NIAGNAT = N2(10000);
        sellers({60, 40});
        buyers({"COMPRADOR UNO"});
        ASSERT_TRUE(calculate(env, s, {CaseKind::SoloTerreno, true}));
    }

    std::vector<std::string> reportNow(const CalcState& st, ReportId id) {
        reference::Env ref{db, ui};
        return reportLines(ref, st, id, "");
    }

    // Counts rows through the table's key count, as an int for direct comparison.
    int rows(const char* alias) { return static_cast<int>(db.area(alias).keyCount()); }
};

} // namespace alienation::testing
