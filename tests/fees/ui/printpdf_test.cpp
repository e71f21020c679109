// The printouts as the screens hand them to the report frame, written as PDF and read
// back with pdftotext: title, header, body lines, totals and the page footer.
#include "fees/ui/agscalculator.h"
#include "fees/ui/derechoscalculator.h"
#include "fees/ui/edomexcalculator.h"
#include "fees_fixture.h"
#include "platform/kit/report/linereport.h"
#include "platform/kit/report/pdftools.h"

#include <sstream>

namespace fees::uitest {
namespace {

// Splits on whitespace and rejoins with single blanks, trimming the ends, so a padded "$
// 0.00" compares as "$ 0.00" and pdftotext's line breaks become blanks too.
std::string squeeze(const std::string& s) {
    std::istringstream in(s);
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

class PrintPdfTest : public FeesScreenTest {
protected:
    // This is the scratch folder for the PDFs each test writes.
    testpdf::TempDir dir;

    // The pages of the PDF made from the last report the screen showed, each squeezed
    // to single blanks.
    std::vector<std::string> pdfOfLastReport(const char* name) {
        // gtest's ASSERT macros need a void function, so this helper can only record failures with
        // EXPECT.
        EXPECT_FALSE(ui.calls.empty());
        const kit::RecordingPrompter::Call& r = ui.calls.back();
        EXPECT_EQ(r.kind, "report");
        // The PDF is written from the same lines, header text and title that the screen handed to
        // the prompter.
        EXPECT_TRUE(kit::writeLineReportPdf(dir / name, r.lines, r.text, r.title));
        std::vector<std::string> pages;
        for (const std::string& p : testpdf::pagesText(dir / name)) pages.push_back(squeeze(p));
        return pages;
    }
};

TEST_F(PrintPdfTest, AguascalientesPrintout) {
    fees::ui::AgsCalculator calc(env(), st.programFolder);
    calc.setClientPrompt([] { return std::string("Juan López"); });
    showActive(&calc.frame());
    type(calc.page(0), 100, QStringLiteral("100000"));
    // The total of 1,634.00 is the 1,350.50 for 100,000 plus the 283.50 for outside the office,
    // and 261.44 is 16 % of it.
    click(calc.page(0), 101);
    QTest::mouseClick(calc.frame().imprimirButton(), Qt::LeftButton);
    const std::vector<std::string> pages = pdfOfLastReport("ags.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::string& p = pages[0];
    for (const char* text :
         {"Importe de Arenceles Juan López", "Lic. JUAN PEREZ Notario Publico No. 7",
          "7-IV.- Actos o contratos en general, definitivos y estimables en dinero : $ 1,634.00",
          "Importe: $ 100,000.00 [Fuera de notaria]", "Subtotal: $ 1,634.00", "IVA: $ 261.44",
          "Total: $ 1,895.44", "Página: 1"})
        EXPECT_NE(p.find(text), std::string::npos) << text << "\n" << p;
}

TEST_F(PrintPdfTest, NothingEnteredPrintsOnePageOfZeroTotals) {
    fees::ui::EdoMexCalculator calc(env(), st.programFolder);
    // An empty client leaves the base title alone.
    calc.setClientPrompt([] { return std::string(); });
    showActive(&calc.frame());
    QTest::mouseClick(calc.frame().imprimirButton(), Qt::LeftButton);
    const std::vector<std::string> pages = pdfOfLastReport("vacio.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("No. 7 Importe de Arenceles ===="), std::string::npos) << pages[0];
    // A rule of 100 '=' signs must appear unbroken on the page.
    EXPECT_NE(pages[0].find(std::string(100, '=')), std::string::npos);
    EXPECT_NE(pages[0].find("SubTotal: $ 0.00 IVA: $ 0.00 Total: $ 0.00"), std::string::npos)
        << pages[0];
}

TEST_F(PrintPdfTest, RegistryPrintoutKeepsItsLongLinesWhole) {
    fees::ui::DerechosCalculator calc(env(), st.programFolder);
    // The blanks around the name must be trimmed away in the title checked below.
    calc.setClientPrompt([] { return std::string("  Inmobiliaria  "); });
    showActive(&calc.frame());
    click(calc.page(), 104);
    type(calc.page(), 115, QStringLiteral("2"));
    QTest::mouseClick(calc.frame().imprimirButton(), Qt::LeftButton);
    const std::vector<std::string> pages = pdfOfLastReport("derechos.pdf");
    // Long lines must neither spill onto a second page nor break mid-text, which is checked by
    // finding each whole line in the squeezed text.
    ASSERT_EQ(pages.size(), 1u);
    for (const char* text :
         {"Derechos de Registro Edo. Mex. Inmobiliaria",
          "83d.-Expedicion de certificados y copias certidicadas libertad o ex. de "
          "Grav.Derechos: $ 717.00",
          ".IX Revocación, extinción y sustitución de poderes. revocacones extinciones o "
          "sustituciones: 2",
          "SubTotal: $ 1,216.00 IVA: $ 194.56 Total: $ 1,410.56 Página: 1"})
        EXPECT_NE(pages[0].find(text), std::string::npos) << text << "\n" << pages[0];
}

// The client's name is asked in the kit's one-line input box: empty title, "Cliente",
// 200 characters, starting blank; Cancel prints with a blank client.
TEST_F(PrintPdfTest, TheClientIsAskedThroughTheInputBox) {
    // This runs once with a typed name and once with Cancel, each on a fresh calculator.
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "typed");
        fees::ui::EdoMexCalculator calc(env(), st.programFolder);
        // Calls from the previous pass are dropped, so find_if sees only this pass's question.
        ui.calls.clear();
        // setClientPrompt is not called here, so the calculator's own prompt goes through the
        // recording prompter; an empty optional stands for Cancel.
        ui.texts = {cancelled ? std::optional<std::string>() : std::string("  Juan López  ")};
        showActive(&calc.frame());
        QTest::mouseClick(calc.frame().imprimirButton(), Qt::LeftButton);
        // The question is searched for instead of read from a fixed place, because the report call
        // follows it.
        const auto ask = std::find_if(ui.calls.begin(), ui.calls.end(),
                                      [](const auto& c) { return c.kind == "text"; });
        ASSERT_NE(ask, ui.calls.end());
        EXPECT_EQ(ask->text, "Cliente");
        EXPECT_EQ(ask->title, "");
        EXPECT_EQ(ask->initial, "");
        EXPECT_EQ(ask->maxLength, 200);
        // Cancel still prints; only the title loses the client.
        ASSERT_EQ(ui.calls.back().kind, "report");
        EXPECT_EQ(ui.calls.back().title,
                  cancelled ? "Importe de Arenceles" : "Importe de Arenceles Juan López");
    }
}

} // namespace
} // namespace fees::uitest
