// The Forma 15C of three Aguascalientes sellers printed through the report program to
// PDF files and read back with pdftotext: three fronts and three backs, each with its
// own seller's figures.
#include "../calcfixture.h"

#include "alienation/forma15c.h"
#include "datastore/ui/reportprogram.h"
#include "platform/format/codepage.h"

#include <QApplication>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

using namespace alienation;
using namespace alienation::testing;

namespace {

// Runs pdftotext in layout mode with its output sent to standard output and reads the pipe in
// 4096-byte chunks until fread returns 0. If the pipe cannot be opened it returns an empty string,
// so the later find checks fail and print that empty text. The unique_ptr calls pclose on every
// return path.
std::string pdfText(const std::filesystem::path& pdf) {
    const std::string command = "pdftotext -layout '" + pdf.string() + "' -";
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p.get())) out.append(buf, n);
    return out;
}

// Creates a QApplication only when none exists yet. argc and argv are static because QApplication
// keeps referring to them after construction. The instance made with new is never deleted here.
void ensureApp() {
    if (QApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "alienation_ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Gives each test a data folder prepared for the Aguascalientes Forma 15C, with the report program
// and its PDF output folder taken from environment variables.
class FormaPdf : public CalcFixture {
protected:
    // The application has to exist before the fixture and the report program start. Printing is
    // then set up with the Params and F15CAgs catalogue tables, a one-row Report.dbf opened as
    // "reporte", a Params row carrying the RFC, and the three .FRX layouts copied from
    // RV_PROGRAM_DIR. The printed PDFs go into the "pdf" subfolder.
    void SetUp() override {
        ensureApp();
        CalcFixture::SetUp();
        for (const char* alias : {"Params", "F15CAgs"})
            rvtest::makeCatalogueTable(db, folder.path(), alias);
        ASSERT_TRUE(
            db.create((folder.path() / "Report.dbf").string(),
                      {{"MODE", 'C', 10, 0}, {"PATH", 'C', 254, 0}, {"REPORT", 'C', 60, 0}}));
        ASSERT_TRUE(
            db.open((folder.path() / "Report.dbf").string(), "reporte", tables::OpenMode::Shared));
        ASSERT_TRUE(db.area("reporte").appendBlank());
        ASSERT_TRUE(db.area("Params").appendBlank());
        db.area("Params").put("RFC", "NOTA700101XX1");
        for (const char* f : {"15CAGS.FRX", "15CAGSR.FRX", "15CGTO.FRX"})
            std::filesystem::copy_file(std::filesystem::path(RV_PROGRAM_DIR) / f,
                                       folder.path() / f);
        std::filesystem::create_directories(folder.path() / "pdf");
        qputenv("RV_REPORT_PROGRAM", RV_PROGRAM_DIR "/rvformatos");
        qputenv("RV_REPORT_PDF", (folder.path() / "pdf").string().c_str());
    }
    // Unsetting both variables keeps later tests from printing through this folder's program and
    // output directory.
    void TearDown() override {
        qunsetenv("RV_REPORT_PROGRAM");
        qunsetenv("RV_REPORT_PDF");
    }
};

// The three sellers' shares, 50, 30 and 20, add up to 100 %. Each seller's gain and federal amount
// are written to AuxVen, and GENERAIENTIDAD then prints one form for each seller row of a
// land-only sale dated 15/03/2011.
TEST_F(FormaPdf, ThreeFrontsAndThreeBacksWithEachSellersFigures) {
    struct S {
        const char* name;
        double share, gain, entFed;
    };
    const S sellers[] = {{"JOSÉ PEÑA", 50, 500000, 25000},
                         {"MARÍA LÓPEZ", 30, 300000, 15000},
                         {"PEDRO RUIZ", 20, 200000, 10000}};
    tables::WorkArea& a = db.area("AuxVen");
    for (const S& s : sellers) {
        ASSERT_TRUE(a.appendBlank());
        a.put("Nombre", s.name);
        a.put("AProp", Number(s.share, 3, 4));
        a.put("Ganancia", N2(s.gain));
        a.put("EntFed", N2(s.entFed));
    }
    a.commit();
    CalcState s;
    declare(s, {CaseKind::SoloTerreno, false}, D(2011, 3, 15));
    s.WM_CCALLEI = "Avenida Madero";
    s.WM_CNOFACT = "4567";
    datastore::ReportEnv reports = datastore::ui::reportEnv(nullptr, db, ui, folder.path(), "");
    reference::Env ref{db, ui};
    GENERAIENTIDAD(ref, reports, s, "LIC. NOTARIO", folder.path());
    // Only yes/no questions may appear while printing. Any alert fails the test and shows its
    // text.
    for (const auto& c : ui.calls) EXPECT_EQ(c.kind, "yesNo") << c.text;
    // Seller i has front and back files numbered i + 1, for example "15CAGS-1.pdf" and
    // "15CAGSR-1.pdf" for the first seller.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(sellers[i].name);
        const auto n = std::to_string(i + 1);
        const std::string front = pdfText(folder.path() / "pdf" / ("15CAGS-" + n + ".pdf"));
        const std::string back = pdfText(folder.path() / "pdf" / ("15CAGSR-" + n + ".pdf"));
        EXPECT_NE(front.find("FORMA 15C - AGUASCALIENTES"), std::string::npos) << front;
        EXPECT_NE(front.find(sellers[i].name), std::string::npos) << front;
        // Each expected figure is formatted with the same "999,999,999" picture and trimmed. For
        // the first seller, a gain of 500000 becomes "500,000" and a federal amount of 25000
        // becomes "25,000".
        char gain[32], fed[32], five[32];
        std::snprintf(gain, sizeof gain, "%s",
                      format::ALLTRIM(format::TRANSFORM(sellers[i].gain, "999,999,999")).c_str());
        std::snprintf(fed, sizeof fed, "%s",
                      format::ALLTRIM(format::TRANSFORM(sellers[i].entFed, "999,999,999")).c_str());
        std::snprintf(
            five, sizeof five, "%s",
            format::ALLTRIM(format::TRANSFORM(sellers[i].gain * 0.05, "999,999,999")).c_str());
        EXPECT_NE(front.find(std::string("a) Ganancia obtenida:")), std::string::npos);
        EXPECT_NE(front.find(gain), std::string::npos) << front;
        EXPECT_NE(front.find(fed), std::string::npos) << front;
        EXPECT_NE(front.find("LIC. NOTARIO"), std::string::npos);
        EXPECT_NE(front.find("4567"), std::string::npos);
        EXPECT_NE(back.find("(REVERSO)"), std::string::npos) << back;
        EXPECT_NE(back.find(sellers[i].name), std::string::npos) << back;
        EXPECT_NE(back.find("Avenida Madero"), std::string::npos) << back;
    }
    // Only three seller rows exist, so no fourth front may be written.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "pdf" / "15CAGS-4.pdf"));
    // When RV_SCREENSHOTS is set, the first front and back are copied there, replacing any earlier
    // copies.
    if (!qEnvironmentVariableIsEmpty("RV_SCREENSHOTS"))
        for (const char* f : {"15CAGS-1.pdf", "15CAGSR-1.pdf"})
            std::filesystem::copy_file(
                folder.path() / "pdf" / f,
                std::filesystem::path(qgetenv("RV_SCREENSHOTS").toStdString()) / f,
                std::filesystem::copy_options::overwrite_existing);
    // The F15CAgs table is still open after printing.
    EXPECT_TRUE(db.isOpen("F15CAgs"));
}

} // namespace
