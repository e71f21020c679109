// One saved calculation of each kind of general-data page (land only, construction
// only, land and construction of one date, of two dates), in both deduction modes and
// with the improvement arrays packed: the ".MEC" a save writes is compared byte for byte
// with the listing in golden/mec/, laid into bytes by mec_listing.h; the file then
// reopens into its screen and calculates the same report again.
#include "mec_listing.h"
#include "saved_fixture.h"

#include <functional>

using namespace alienation;
using namespace alienation::testing;

namespace {

// One parameter of the suite. The listing name doubles as the saved file's name and as the test's
// name. The screen picks the general page and the deduction mode. Each entry of shares is passed
// to sellers on its own. fill runs after declare and before calculate.
struct ScreenCase {
    const char* listing; // golden/mec/<listing>.txt
    Screen screen;
    std::vector<double> shares;
    std::function<void(CalcState&)> fill; // what the user typed
};

// The address of every case: accents and an "ñ" to show the code page in the file.
void address(CalcState& s, const char* street, const char* colony, const char* town) {
    // The value must be at most n characters long, because n - chars is unsigned. Lead bytes are
    // counted and UTF-8 continuation bytes (10xxxxxx) are skipped, so "Peñuelas", nine bytes,
    // counts 8 and gets n - 8 spaces.
    auto pad = [](std::string v, std::size_t n) {
        // The fields keep their length in Windows-1252 characters, two UTF-8 bytes
        // for each accented letter here.
        std::size_t chars = 0;
        for (unsigned char c : v)
            if ((c & 0xC0) != 0x80) ++chars;
        v.append(n - chars, ' ');
        return v;
    };
    // Every field gets its fixed width, and the town fills both the locality and the municipality,
    // so one case yields the same padded text in three records.
    s.WM_CCALLEI = pad(street, 100);
    s.WM_CEXTI = pad("128", 5);
    s.WM_CINTI = pad("B", 5);
    s.WM_CCOLI = pad(colony, 100);
    s.WM_CLOCI = pad(town, 50);
    s.WM_CMUNI = pad(town, 50);
    s.WM_CENTI = pad("Aguascalientes", 50);
    s.WM_CCP = pad("20900", 5);
    s.WM_CTELI = pad("449 915 22 33", 50);
}

// Lets gtest print the listing name of a failing case instead of the raw bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.listing;
}

// Built once, on the first call, which comes from INSTANTIATE_TEST_SUITE_P; the fill lambdas
// capture nothing, so the static vector can outlive any test.
const std::vector<ScreenCase>& cases() {
    static const std::vector<ScreenCase> all = {
        {"SOLOTERRENOCON",
         {CaseKind::SoloTerreno, true},
         {60, 40},
         [](CalcState& s) {
             s.WM_DFVENTA = D(2011, 3, 15);
             s.WM_DFECPAG = D(2011, 4, 20);
             s.WM_DFCOMPRATERR = D(2001, 3, 16);
             s.WM_NACOSTOCOMPRATERR = N2(1234567.89);
             s.WM_NPRECIOVENTA_1525 = N2(3250000.50);
             // Two sellers, matching the two entries of shares.
             s.WM_NVENGRABADOS = Number(2);
             // Typed already padded to the field's width of 12 characters.
             s.WM_CNOFACT = "4512        ";
             address(s, "Avenida Peñuelas", "Fraccionamiento Jardines de la Asunción",
                     "Aguascalientes");
             s.WM_DFEGNAT = D(2001, 3, 16);
             s.WM_NIAGNAT = N2(45678.90);
             s.WM2DFEAVT = D(2011, 1, 10);
             s.WM2NIAAVT = N2(8500);
             // Two improvements in the land array; only the first sets its WM_LDEMEJT flag, so the
             // packed array holds records that differ in that flag.
             s.WM_DFEMEJT[0] = D(2006, 3, 15);
             s.WM_NIAMEJT[0] = N2(150000.25);
             s.WM_LDEMEJT[0] = true;
             s.WM_DFEMEJT[1] = D(2008, 7, 1);
             s.WM_NIAMEJT[1] = N2(25000.10);
         }},
        {"SOLOCONSTRUCCIONCON",
         {CaseKind::SoloConstruccion, true},
         {50, 50},
         [](CalcState& s) {
             s.WM_DFVENTA = D(2011, 6, 30);
             s.WM_DFECPAG = D(2011, 6, 30);
             s.WM_DCFCOMPRACONST = D(1998, 8, 10);
             s.WM_NCACOSTOCOMPRACONST = N2(850000.75);
             s.WM_NPRECIOVENTA_1525 = N2(2100000);
             s.WM_NVENGRABADOS = Number(2);
             // Equal shares ticked, consistent with the 50/50 shares of this case.
             s.WM_LPORCIGUALES = true;
             // The declaration type, complement number, date and previous amount are set directly
             // rather than through tipoDeclaracionChanged, so they reach the file as typed.
             s.WM_NTDECLA = Number(2);
             s.WM_NCOMP = Number(1);
             s.WM_DFDEC = D(2011, 7, 4);
             s.WM_NMONTANT = N2(12345.67);
             address(s, "Calle Niños Héroes", "Barrio de Guadalupe", "Jesús María");
             s.WM_DFEGNVC = D(2011, 6, 30);
             s.WM_NIAGNVC = N2(63000.35);
             s.WM_DFEMEJC[0] = D(2004, 5, 20);
             s.WM_NIAMEJC[0] = N2(120000.40);
         }},
        {"TERRCONSTMISMASIN",
         {CaseKind::TerrConstMisma, false},
         {70, 30},
         [](CalcState& s) {
             s.WM_DFVENTA = D(2012, 1, 9);
             s.WM_DFECPAG = D(2012, 1, 20);
             s.WM_DCFCOMPRA = D(2003, 2, 1);
             s.WM_NCATCOSTOCOMPRA = N2(400000);
             s.WM_NCACCOSTOCOMPRA = N2(600000.30);
             s.WM_NPRECIOVENTA_1525 = N2(2750000);
             s.WM_NVENGRABADOS = Number(2);
             // 100,000 at 16 % gives the 16,000 set by hand, the total VATTOTAL would compute.
             s.WM_NIMPIVA = N2(100000);
             s.WM_NPORIVA = N2(16);
             s.WM_NTOTIVA = N2(16000);
             address(s, "Privada Peñuelas", "Ejido Peñuelas", "Peñuelas");
         }},
        {"TERRCONSTCON",
         {CaseKind::TerrConst, true},
         {50, 50},
         [](CalcState& s) {
             s.WM_DFVENTA = D(2011, 9, 14);
             s.WM_DFECPAG = D(2011, 9, 30);
             s.WM_DTFCOMPRA = D(1995, 6, 12);
             s.WM_NCATCOSTOCOMPRA = N2(150000);
             s.WM_DCFCOMPRA = D(2005, 9, 20);
             s.WM_NCACCOSTOCOMPRA = N2(900000.60);
             // With two dates the land's sale price is typed apart from the total price.
             s.WM_NPRECITERRENOVENTA = N2(1200000);
             s.WM_NPRECIOVENTA_1525 = N2(2300000.45);
             s.WM_NVENGRABADOS = Number(2);
             s.WM_NADQUI = Number(2);
             address(s, "Avenida Convención de 1914", "Colonia Periodistas", "Aguascalientes");
             s.WM_DFEGNAT = D(1995, 6, 12);
             s.WM_NIAGNAT = N2(9800);
             s.WM_DFEMEJT[0] = D(2000, 5, 5);
             s.WM_NIAMEJT[0] = N2(60000);
             s.WM_DFEGNAC = D(2005, 9, 20);
             s.WM_NIAGNAC = N2(35250.50);
             s.WM_DFEMEJC[0] = D(2009, 10, 10);
             s.WM_NIAMEJC[0] = N2(80000);
         }},
    };
    return all;
}

// One listing per case under RV_TEST_DATA/golden/mec, named as the case.
std::string listingPath(const char* name) {
    return std::string(RV_TEST_DATA) + "/golden/mec/" + name + ".txt";
}

// The first record where the written file leaves the listing, by name.
::testing::AssertionResult sameRecords(const std::vector<mectest::Record>& expected,
                                       const std::string& written) {
    const std::string want = mectest::fileOf(expected);
    // The whole file matches, so the record-by-record search is skipped.
    if (want == written) return ::testing::AssertionSuccess();
    // Each pair is the name as stored in the file, cut to ten bytes, and the record's bytes.
    const auto got = mectest::splitFile(written);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The first difference is either a file that ends early or a record whose bytes differ.
        if (i >= got.size() || got[i].second != expected[i].bytes) {
            auto f = ::testing::AssertionFailure();
            f << "record " << i + 1 << ": the listing has " << expected[i].line << "\n";
            if (i < got.size())
                f << "the file has " << got[i].first << " ("
                  << (got[i].first == expected[i].name.substr(0, 10) ? "other header or value"
                                                                     : "another variable")
                  << ")";
            return f;
        }
    }
    // Reached when every listed record matched but the bytes still differ, so the difference lies
    // after the listing's last record.
    return ::testing::AssertionFailure()
           << "the file goes on after the last record of the listing with "
           << got[expected.size()].first;
}

class SavedScreens : public Saved, public ::testing::WithParamInterface<ScreenCase> {
protected:
    std::vector<std::string> report; // the report of the last calculation

    // The handler is installed after Saved::SetUp so every calculate call stores its report here.
    // Each report replaces the previous one.
    void SetUp() override {
        Saved::SetUp();
        env.onReport = [this](CalcState& st, ReportId id, const std::string& arg) {
            report = reportLines(env.ref, st, id, arg);
        };
    }

    // Only screens with deductions are packed. The land array is packed unless the case is
    // construction only, and the construction array is packed unless it is land only, so combined
    // cases pack both. The state is packed before each save so both saves start alike.
    void pack(CalcState& st, Screen sc) {
        if (!sc.withDeductions) return;
        if (sc.kind != CaseKind::SoloConstruccion) BAJAVARMEJTERR(st);
        if (sc.kind != CaseKind::SoloTerreno) BAJAVARMEJCONST(st);
    }
};

TEST(MecListing, LaysARecordAsTheLayoutSays) {
    // 15/03/2011 is Julian day 2455636 = 0x4142BC2A00000000 as a double.
    EXPECT_EQ(mectest::encodeLine("WM_DFVENTA D 15/03/2011").bytes,
              std::string("WM_DFVENTA\0\xC4\0\0\0\0\x01\0", 18) + std::string(14, '\0') +
                  std::string("\0\0\0\0\x2A\xBC\x42\x41", 8));
    // A text shorter than its width is padded with spaces, here "2090" to five characters.
    EXPECT_EQ(mectest::encodeLine("WM_CCP C 5 \"2090\"").bytes,
              std::string("WM_CCP\0\0\0\0\0\xC3\0\0\0\0\x06\0", 18) + std::string(14, '\0') +
                  std::string("2090 \0", 6));
    EXPECT_EQ(mectest::encodeLine("WM_CTIPOCALCULO C 3 \"Peñ\"").bytes.substr(0, 10), "WM_CTIPOCA");
    // The value is laid in Windows-1252, so "ñ" takes one byte even though the listing line
    // carries it in UTF-8.
    EXPECT_EQ(mectest::encodeLine("WM_CCP C 3 \"Peñ\"").bytes.substr(32),
              std::string("Pe\xF1\0", 4));
    // 1.5 with 4 decimals, width 15: 0x3FF8000000000000.
    EXPECT_EQ(mectest::encodeLine("WM_NFACCAS N 15 4 1.5").bytes.substr(16),
              std::string("\x0F\x04", 2) + std::string(14, '\0') +
                  std::string("\0\0\0\0\0\0\xF8\x3F", 8));
    EXPECT_EQ(mectest::encodeLine("WM_CIAMEJT A N:0*2 L:.T.").bytes.substr(16),
              std::string("\x14\0", 2) + std::string(14, '\0') +
                  std::string("A\x10\0\x03\0N\x01\0"
                              "0N\x01\0"
                              "0L\x03\0.T.\0",
                              20));
}

TEST_P(SavedScreens, SaveMatchesTheListingAndReopensToTheSameReport) {
    const ScreenCase& c = GetParam();
    // The declaration date differs from the one used on reopening, so a value that only the
    // declaration sets would change the second report.
    declare(s, c.screen, D(2011, 2, 1));
    c.fill(s);
    // One call for each seller's share.
    for (double share : c.shares) sellers({share});
    buyers({"MARÍA GONZÁLEZ PEÑA"});
    ASSERT_TRUE(calculate(env, s, c.screen));
    ASSERT_TRUE(s.WLYACALCULADO);
    ASSERT_FALSE(report.empty());
    // Kept to compare with the report of the reopened calculation.
    const std::vector<std::string> first = report;

    pack(s, c.screen);
    // The name the save takes; the file lands in calc() as "<name>.MEC".
    answer = (calc() / c.listing).string();
    ASSERT_TRUE(GRABACALCULO(senv, s, c.screen, folder.path()));
    const std::string written = readBytes(calc() / (std::string(c.listing) + ".MEC"));
    EXPECT_TRUE(sameRecords(mectest::readListing(listingPath(c.listing)), written));

    // Another calculation meanwhile changes the tables.
    db.area("AuxVen").zap();
    db.area("AuxAdq").zap();
    sellers({100});

    ABRECALCULO(senv, folder.path());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, c.screen);
    EXPECT_EQ(opened[0].second, calc() / c.listing);

    CalcState back;
    // A fresh state declared with another date, so that all the figures must come from the file.
    declare(back, c.screen, D(2020, 1, 1));
    ASSERT_TRUE(LEECALCULO(senv, back, c.screen, opened[0].second, D(2020, 1, 1)));
    // A read calculation is never marked as calculated; it must be calculated again.
    EXPECT_FALSE(back.WLYACALCULADO);
    report.clear();
    ASSERT_TRUE(calculate(env, back, c.screen));
    EXPECT_EQ(report, first);
    // Saved again after the new calculation: the same bytes.
    pack(back, c.screen);
    answer = (calc() / "otra").string();
    ASSERT_TRUE(GRABACALCULO(senv, back, c.screen, folder.path()));
    // The lower-case name "otra" is saved as "OTRA.MEC".
    EXPECT_TRUE(readBytes(calc() / "OTRA.MEC") == written) << "a second save differs";
}

INSTANTIATE_TEST_SUITE_P(GeneralPages, SavedScreens, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.listing); });

} // namespace
