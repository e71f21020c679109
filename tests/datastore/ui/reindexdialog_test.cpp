/*
 * Drives the reindex command's dialog over the data files CREAARCHIVOS makes in a temporary
 * program folder. runAndRead queues a timer that polls until the modal ReindexDialog reports
 * rebuilt(). It then copies the title, labels, overall bar and Aceptar button into the fixture and
 * clicks Aceptar so REINDEXA returns. One test checks a clean run. The other holds TCongres
 * exclusively through a second engine and checks the error shown and the prompter's message.
 */
#include "../tempfolder.h"
#include "datastore/catalogue.h"
#include "datastore/ui/reindexdialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reuses a QApplication already made by another test in the same process, otherwise makes one.
QApplication& app() {
    static int argc = 1;
    static char name[] = "datastore_ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt tears its own globals down first at exit.
    static QApplication* a = QApplication::instance()
                                 ? static_cast<QApplication*>(QApplication::instance())
                                 : new QApplication(argc, argv);
    return *a;
}

class ReindexDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        ASSERT_TRUE(datastore::CREAARCHIVOS(db, f.work(), f.prog()));
        tables::Engine e;
        ASSERT_TRUE(e.create(
            (f.prog() / "INICIA.DBF").string(),
            {{"NomEmpresa", 'C', 60, 0}, {"DirTrabajo", 'C', 40, 0}, {"UrlActua", 'C', 100, 0}}));
        QImage ok(32, 32, QImage::Format_RGB32);
        ok.fill(Qt::green);
        ASSERT_TRUE(ok.save(QString::fromStdString((f.prog() / "ok.BMP").string()), "BMP"));
    }
    // Runs the command's dialog and reads its controls when the rebuild is over.
    void runAndRead() {
        // Reschedules itself every 10 ms until the modal dialog is up and its rebuild is done.
        // Clicking Aceptar then closes it so REINDEXA can return.
        std::function<void()> poll = [&] {
            auto* d =
                qobject_cast<datastore::ui::ReindexDialog*>(QApplication::activeModalWidget());
            if (!d || !d->rebuilt()) {
                QTimer::singleShot(10, poll);
                return;
            }
            title = d->windowTitle();
            status = d->findChild<QLabel*>(QStringLiteral("c29"))->text();
            table = d->findChild<QLabel*>(QStringLiteral("c30"))->text();
            overall = d->findChild<QProgressBar*>(QStringLiteral("c120"))->value();
            overallMax = d->findChild<QProgressBar*>(QStringLiteral("c120"))->maximum();
            auto* ok = d->findChild<QToolButton*>(QStringLiteral("c51"));
            okText = ok->text();
            okTip = ok->toolTip();
            okIcon = !ok->icon().isNull();
            ok->click();
        };
        // The timer must be queued before REINDEXA, which does not return while its dialog is
        // open.
        QTimer::singleShot(10, poll);
        datastore::ui::REINDEXA(nullptr, db, f.prog(), f.work(),
                                "{ {1, nRGB(252,252,254), nRGB(191,219,255)} }", ui);
    }
    testing_rv::TempProgramFolder f;
    tables::Engine db;
    kit::RecordingPrompter ui;
    QString title, status, table, okText, okTip;
    int overall = -1, overallMax = -1;
    bool okIcon = false;
};

TEST_F(ReindexDialogTest, RebuildsAsSoonAsItShowsAndWaitsForAceptar) {
    runAndRead();
    // No caption: blank, so the window system does not put the program's name there.
    EXPECT_TRUE(title.trimmed().isEmpty());
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(status, QStringLiteral("Proceso efectuado"));
    EXPECT_EQ(table, QString());
    // 7 of 7 on the overall bar: every step completed.
    EXPECT_EQ(overall, 7);
    EXPECT_EQ(overallMax, 7);
    EXPECT_EQ(okText, QStringLiteral("Aceptar"));
    EXPECT_EQ(okTip, QStringLiteral("Acepta Seleccion"));
    EXPECT_TRUE(okIcon);
    EXPECT_TRUE(ui.calls.empty());
    // Only INICIA is left open in db after the command.
    EXPECT_EQ(db.aliases(), (std::vector<std::string>{"INICIA"}));
}

TEST_F(ReindexDialogTest, ShowsTheFailureAndTheTableThatCausedIt) {
    tables::Engine other;
    ASSERT_TRUE(
        other.open((f.work() / "TCongres.dbf").string(), "TCongres", tables::OpenMode::Exclusive));
    runAndRead();
    EXPECT_EQ(status, QStringLiteral("ERROR EN EL PROCESO TCONGRES"));
    EXPECT_EQ(table, QStringLiteral("TCongres"));
    // The overall bar stops at 2, where the exclusively held TCongres stopped the process.
    EXPECT_EQ(overall, 2);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text,
              "Hay archivos ocupados por otros usuarios. Por favor intente mas tarde");
}

} // namespace
