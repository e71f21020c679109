// Each of the eight alienation reports printed to PDF through the report frame and read
// back with poppler's pdftotext: the header, every row with its blanks, and the footer.
#include "../report_fixture.h"

#include "alienation/report.h"
#include "alienation/reporthook.h"
#include "platform/kit/report/linereport.h"

#include <QApplication>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

using namespace alienation;
using namespace alienation::reporttest;

namespace {

std::string rtrim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

bool blank(const std::string& s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

std::string squeeze(const std::string& s) {
    std::istringstream in(s);
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// The pages of a PDF as text on the grid of the report font (7.2 points a character).
std::vector<std::vector<std::string>> pdfPages(const std::filesystem::path& pdf) {
    const std::filesystem::path txt = pdf.string() + ".txt";
    const std::string command =
        "pdftotext -layout -enc UTF-8 -fixed 7.2 '" + pdf.string() + "' '" + txt.string() + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "pdftotext failed (poppler-utils must be installed)";
        return {};
    }
    std::ifstream in(txt, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string all = buffer.str();
    std::vector<std::vector<std::string>> pages;
    std::size_t start = 0;
    for (std::size_t ff; (ff = all.find('\f', start)) != std::string::npos; start = ff + 1) {
        std::vector<std::string> lines;
        std::istringstream page(all.substr(start, ff - start));
        for (std::string line; std::getline(page, line);) lines.push_back(line);
        pages.push_back(lines);
    }
    return pages;
}

class ReportPdf : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            sApp = std::make_unique<QApplication>(sArgc, sArgv);
        }
    }
    static void TearDownTestSuite() { sApp.reset(); }

private:
    static inline int sArgc = 1;
    static inline char sName[16] = "alienation_ui";
    static inline char* sArgv[2] = {sName, nullptr};
    static inline std::unique_ptr<QApplication> sApp;
};

TEST_P(ReportPdf, ReadsBackAsBuilt) {
    ReportCase c = reportCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    ReportTables t;
    t.sellers(c.sellers);
    reference::Env env{t.db, t.ui};
    const std::vector<std::string> lines = reportLines(env, c.state, c.report, c.argument);
    const std::string header = reportHeaderLine(t.db, t.program);
    ASSERT_EQ(header, "Lic. JUAN PEREZ  Notario Publico No.    7");

    const std::filesystem::path pdf = t.folder.path() / (c.name + ".pdf");
    ASSERT_TRUE(kit::writeLineReportPdf(pdf, lines, header));
    const auto pages = pdfPages(pdf);
    ASSERT_FALSE(pages.empty());

    // Every page: the header first (centred, so off the character grid: compared word by
    // word), the footer with its own number last, rows between.
    std::vector<std::string> rows;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::vector<std::string> text;
        for (const std::string& l : pages[p])
            if (!blank(l)) text.push_back(l);
        ASSERT_GE(text.size(), 2u) << "page " << p + 1;
        EXPECT_EQ(squeeze(text.front()), squeeze(header)) << "page " << p + 1;
        EXPECT_EQ(squeeze(text.back()), "Página: " + std::to_string(p + 1)) << "page " << p + 1;
        for (std::size_t i = 1; i + 1 < text.size(); ++i) rows.push_back(text[i]);
    }

    // The rows as built, without the left margin (4 characters of the grid) and without
    // trailing blanks; empty rows take their height but read back as nothing.
    std::vector<std::string> expected;
    for (const std::string& l : lines)
        if (!blank(l)) expected.push_back(rtrim(l));
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        ASSERT_GE(rows[i].size(), 4u);
        EXPECT_EQ(rows[i].substr(0, 4), "    ");
        const std::string got = rtrim(rows[i].substr(4));
        if (expected[i].size() > 100) {
            // The 132-dash rule runs on past the column as far as the page allows.
            EXPECT_EQ(expected[i], std::string(132, '-'));
            EXPECT_GE(got.size(), 100u);
            EXPECT_EQ(got, std::string(got.size(), '-'));
        } else {
            EXPECT_EQ(got, expected[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportPdf, ::testing::Range(0, 8), [](const auto& info) {
    return reportCases()[static_cast<std::size_t>(info.param)].name;
});

} // namespace
