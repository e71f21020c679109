// The report program as the main program starts it: a stand-in program records each job
// it is handed; the format list dialog picks a name or nothing.
#include "../tempfolder.h"
#include "datastore/catalogue.h"
#include "datastore/ui/reportprogram.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testing_rv::TempProgramFolder;

// Makes the one QApplication these tests need, at most once per process; the statics outlive it.
void ensureApp() {
    if (QApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "datastore_ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class ReportProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApp();
        // Points runReportProgram at the program built as RV_STANDIN_REPORT. TearDown unsets it so
        // later tests start without it.
        qputenv("RV_REPORT_PROGRAM", RV_STANDIN_REPORT);
        const auto& def = datastore::CATALOGUEENTRY("F15CAgs");
        ASSERT_TRUE(db.create((dir.prog() / def.file).string(), def.fields));
        ASSERT_TRUE(db.open((dir.prog() / def.file).string(), "F15CAgs"));
        ASSERT_TRUE(db.area("F15CAgs").createTag("Reg", "Reg"));
        ASSERT_TRUE(
            db.open((dir.prog() / "Report.dbf").string(), "reporte", tables::OpenMode::Shared));
        // Only the names of these format files matter; their contents are never read here.
        for (const char* f : {"15CAGS.FRX", "15CGTO.FRX", "otro.FRX"})
            testing_rv::writeFile(dir.prog() / f, "x");
    }
    void TearDown() override { qunsetenv("RV_REPORT_PROGRAM"); }

    // Reads the lines the report program appended to jobs.txt in its current folder, which the
    // test expects to be the program folder.
    std::vector<std::string> jobs() {
        std::ifstream in(dir.prog() / "jobs.txt");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            // Fields are padded to their widths: squeeze the blanks before each bar.
            std::string squeezed;
            // A MODE of "Set" padded to width 10 arrives as "Set" plus seven blanks before the
            // bar, and leaves as "Set|".
            for (char c : line) {
                if (c == '|')
                    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
                squeezed += c;
            }
            out.push_back(squeezed);
        }
        return out;
    }

    TempProgramFolder dir;
    tables::Engine db;
    kit::RecordingPrompter ui;
};

TEST_F(ReportProgram, EachFormatosCommandHandsItsJob) {
    // The picker always returns 15CGTO.FRX, so Edit and the list-driven PREVREP both use that
    // name.
    datastore::ReportEnv env{
        db, ui, datastore::ui::runReportProgram,
        [](const std::vector<std::string>&) { return std::string("15CGTO.FRX"); }};
    const std::string p = dir.prog().string() + "/";
    ASSERT_TRUE(datastore::FREP(env, "Set", "", dir.prog()));
    ASSERT_TRUE(datastore::FREP(env, "New", "", dir.prog()));
    ASSERT_TRUE(datastore::EDITAREPORTE(env, dir.prog()));
    ASSERT_TRUE(datastore::PREVREP(env, "", dir.prog()));
    ASSERT_TRUE(datastore::PREVREP(env, "F15CAgsR", dir.prog()));
    // Set, New and Edit run while F15CAgs stays open here, so the program finds it held. Each
    // Print job finds it free, and the check below shows it is open again afterwards.
    EXPECT_EQ(jobs(), (std::vector<std::string>{
                          "Set|" + p + "|.FRX|held", "New|" + p + "|.FRX|held",
                          "Edit|" + p + "|15CGTO.FRX|held", "Print|" + p + "|15CGTO.FRX|free",
                          "Print|" + p + "|15CAGSR.FRX|free"}));
    EXPECT_TRUE(db.isOpen("F15CAgs"));
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(ReportProgram, AProgramThatCannotStartIsReported) {
    // A path with no program behind it makes runReportProgram return false.
    qputenv("RV_REPORT_PROGRAM", (dir.prog() / "no-such-program").string().c_str());
    EXPECT_FALSE(datastore::ui::runReportProgram(dir.prog()));
}

TEST_F(ReportProgram, TheListPicksANameOrNothing) {
    // Runs once choosing and once not. Each pass posts its own zero-delay timer, which acts on the
    // modal list dialog once it is shown.
    for (bool choose : {true, false}) {
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Seleccionar Reporte"));
            auto* list = d->findChild<QComboBox*>(QStringLiteral("c106"));
            ASSERT_NE(list, nullptr);
            // The list opens with nothing selected, so clicking c51 at once must give an empty
            // name.
            EXPECT_EQ(list->currentIndex(), -1);
            if (choose) {
                list->setFocus();
                // Two Down presses from no selection land on index 1, the second name, 15CGTO.FRX.
                QTest::keyClick(list, Qt::Key_Down);
                QTest::keyClick(list, Qt::Key_Down);
                if (!qEnvironmentVariableIsEmpty("RV_SCREENSHOTS"))
                    d->grab().save(QString::fromLocal8Bit(qgetenv("RV_SCREENSHOTS")) +
                                   QStringLiteral("/REPORTES_LISTA.png"));
            }
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("c51")), Qt::LeftButton);
        });
        const std::string picked = datastore::ui::pickFormat(
            nullptr, dir.prog(), "", {"15CAGS.FRX", "15CGTO.FRX", "otro.FRX"});
        EXPECT_EQ(picked, choose ? "15CGTO.FRX" : "");
    }
}

} // namespace
