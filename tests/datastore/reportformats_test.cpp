// The report jobs: what each command writes into the job record, the form table
// released while the report program runs, and the cases that start nothing.
#include "datastore/catalogue.h"
#include "datastore/reportformats.h"
#include "platform/format/codepage.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

namespace {

using testing_rv::TempProgramFolder;

struct Job {
    std::string mode, path, report;
    bool formFree = false; // another program could open F15CAgs exclusively
};

class ReportJobs : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& def = datastore::CATALOGUEENTRY("F15CAgs");
        ASSERT_TRUE(db.create((dir.prog() / def.file).string(), def.fields));
        ASSERT_TRUE(
            db.open((dir.prog() / "Report.dbf").string(), "reporte", tables::OpenMode::Shared));
        ASSERT_TRUE(db.open((dir.prog() / def.file).string(), "F15CAgs"));
        ASSERT_TRUE(db.area("F15CAgs").createTag("Reg", "Reg"));
        for (const char* f : {"15CAGS.FRX", "15CGTO.FRX", "15CAGSR.FRX", "otro.frx", "nota.txt"})
            testing_rv::writeFile(dir.prog() / f, "x");
    }

    // The report program as the test sees it: it reads the job record through its own
    // engine, as a program of its own would.
    datastore::ReportEnv env() {
        return {
            db, ui,
            [this](const std::filesystem::path& folder) {
                tables::Engine other;
                Job j;
                if (!other.open((folder / "Report.dbf").string(), "r", tables::OpenMode::Shared))
                    return false;
                j.mode = format::RTRIM(other.area("r").getC("MODE"));
                j.path = format::RTRIM(other.area("r").getC("PATH"));
                j.report = other.area("r").getC("REPORT");
                j.report = j.report.substr(0, j.report.find_last_not_of(' ') + 1);
                j.formFree = static_cast<bool>(other.open((folder / "F15CAgs.dbf").string(), "f",
                                                          tables::OpenMode::Exclusive));
                jobs.push_back(j);
                return startable;
            },
            [this](const std::vector<std::string>& names) {
                offered = names;
                return pick;
            }};
    }

    TempProgramFolder dir;
    tables::Engine db;
    kit::RecordingPrompter ui;
    std::vector<Job> jobs;
    std::vector<std::string> offered;
    std::string pick;
    bool startable = true;
};

TEST_F(ReportJobs, EachCommandWritesItsJob) {
    auto e = env();
    const std::string folder = dir.prog().string() + "/";
    ASSERT_TRUE(datastore::FREP(e, "Set", "", dir.prog())); // Configuracion general
    ASSERT_TRUE(datastore::FREP(e, "New", "", dir.prog())); // Nuevo Formato
    ASSERT_TRUE(datastore::FREP(e, "Print", "15cags.frx", dir.prog()));
    ASSERT_TRUE(datastore::FREP(e, "Print", "15CAGS", dir.prog()));
    pick = "otro.frx";
    ASSERT_TRUE(datastore::EDITAREPORTE(e, dir.prog())); // Editar formato
    ASSERT_EQ(jobs.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> want = {{"Set", ".FRX"},
                                                                   {"New", ".FRX"},
                                                                   {"Print", "15cags.frx"},
                                                                   {"Print", "15CAGS.FRX"},
                                                                   {"Edit", "otro.frx"}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jobs[i].mode, want[i].first);
        EXPECT_EQ(jobs[i].report, want[i].second);
        EXPECT_EQ(jobs[i].path, folder);
        EXPECT_FALSE(jobs[i].formFree); // editing leaves every table open
    }
    // The list offers the formats of the folder in any case, and nothing else.
    EXPECT_EQ(offered,
              (std::vector<std::string>{"15CAGS.FRX", "15CAGSR.FRX", "15CGTO.FRX", "otro.frx"}));
}

TEST_F(ReportJobs, FormaPrintsReleaseTheFormTableAndTakeItBack) {
    auto e = env();
    for (const char* alias : {"F15CAgs", "F15CGto", "F15CAgsR"})
        ASSERT_TRUE(datastore::PREVREP(e, alias, dir.prog()));
    // From the list: the picked format prints as picked.
    pick = "15CGTO.FRX";
    ASSERT_TRUE(datastore::PREVREP(e, "", dir.prog()));
    pick = "otro.frx";
    ASSERT_TRUE(datastore::PREVREP(e, "", dir.prog()));
    ASSERT_EQ(jobs.size(), 5u);
    const char* reports[] = {"15CAGS.FRX", "15CGTO.FRX", "15CAGSR.FRX", "15CGTO.FRX", "otro.frx"};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jobs[i].mode, "Print");
        EXPECT_EQ(jobs[i].report, reports[i]);
        EXPECT_EQ(jobs[i].formFree, i < 4);
    }
    ASSERT_TRUE(db.isOpen("F15CAgs"));
    EXPECT_TRUE(db.area("F15CAgs").exclusive());
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(ReportJobs, NoChoiceStartsNothing) {
    auto e = env();
    pick = "";
    EXPECT_FALSE(datastore::PREVREP(e, "", dir.prog()));
    EXPECT_FALSE(datastore::EDITAREPORTE(e, dir.prog()));
    EXPECT_TRUE(jobs.empty());
    EXPECT_TRUE(db.isOpen("F15CAgs"));
    // No format in the folder at all.
    for (const char* f : {"15CAGS.FRX", "15CGTO.FRX", "15CAGSR.FRX", "otro.frx"})
        std::filesystem::remove(dir.prog() / f);
    EXPECT_EQ(datastore::SELREPORTE(e, dir.prog()), datastore::kNoFormat);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "info");
    EXPECT_EQ(ui.calls[0].text, "No existen reportes");
    EXPECT_EQ(ui.calls[0].title, "Information");
}

TEST_F(ReportJobs, FailuresAreReported) {
    auto e = env();
    startable = false;
    EXPECT_FALSE(datastore::PREVREP(e, "F15CAgs", dir.prog()));
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text, "No se pudo iniciar el programa de reportes");
    EXPECT_TRUE(db.isOpen("F15CAgs")); // reopened all the same

    // Another program holds the form table when it is to be reopened.
    ui.calls.clear();
    startable = true;
    tables::Engine other;
    datastore::ReportEnv holding = e;
    holding.runProgram = [&](const std::filesystem::path& folder) {
        return static_cast<bool>(other.open((folder / "F15CAgs.dbf").string(), "f"));
    };
    EXPECT_FALSE(datastore::PREVREP(holding, "F15CAgs", dir.prog()));
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_NE(ui.calls[0].text.find("F15CAgs"), std::string::npos);
    EXPECT_FALSE(db.isOpen("F15CAgs"));
}

} // namespace
