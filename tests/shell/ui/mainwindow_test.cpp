/*
 * Tests the main window against a program folder prepared the way the program itself starts one,
 * covering the title, ribbon layout, status lines, Insert indicator, fonts, close confirmation,
 * argument passing, screenshots, reindexing, table editors and fault handling. The fixture copies
 * the bitmaps, runs STARTUP with a separate silent prompter, and builds each window through
 * makeWindow, which wires the command environment to the fixture's engine, state and recording
 * prompter. Clicking a button that opens a modal dialog blocks inside that dialog's loop. The
 * helper functions therefore arm QTimer::singleShot callbacks before the click; these poll the
 * active modal widget and close it once it is ready.
 */
#include "../../datastore/tempfolder.h"
#include "datastore/catalogue.h"
#include "datastore/ui/reindexdialog.h"
#include "qtapp.h"
#include "shell/startup.h"
#include "shell/ui/commands.h"
#include "shell/ui/mainwindow.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace {

using shell::ui::MainWindow;

// A program folder with the program's bitmaps, started as the program starts.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_rv::qtApp();
        // Only .BMP and .bmp files are copied into the program folder; the button icons checked
        // below come from these pictures.
        for (const auto& e : std::filesystem::directory_iterator(RV_BITMAP_DIR)) {
            const auto ext = e.path().extension().string();
            if (ext == ".BMP" || ext == ".bmp")
                std::filesystem::copy_file(e.path(), f.prog() / e.path().filename());
        }
        st.programFolder = f.prog();
        datastore::NullMeterRunner meter;
        // Startup talks to its own prompter, so `ui.calls` records only what happens after the
        // window is built.
        kit::RecordingPrompter quiet;
        start = shell::STARTUP(db, st, quiet, meter);
        ASSERT_TRUE(start.run);
    }
    std::unique_ptr<MainWindow> makeWindow(shell::ui::HandlerMap extra = {}) {
        // The widget getter reads `window` when it is called, and makeWindow sets it right after
        // construction. The exit callback stores the program's end code, and -1 means the program
        // was never ended.
        env = std::make_unique<shell::ui::CommandEnv>(
            shell::ui::CommandEnv{[this]() -> QWidget* { return window; }, db, st, ui,
                                  [this](int code) { endedWith = code; }});
        auto handlers = shell::ui::BUILTINHANDLERS(*env);
        // Entries in `extra` replace built-in handlers with the same name, or add new ones.
        for (auto& [k, v] : extra) handlers[k] = v;
        auto w =
            std::make_unique<MainWindow>(st, start.texts, shell::ui::Fonts::make(), ui, handlers);
        window = w.get();
        return w;
    }
    testing_rv::TempProgramFolder f;
    tables::Engine db;
    shell::ProgramState st;
    shell::StartResult start;
    kit::RecordingPrompter ui;
    std::unique_ptr<shell::ui::CommandEnv> env;
    QWidget* window = nullptr;
    int endedWith = -1;
};

TEST_F(MainWindowTest, TitleRibbonMessageBarAndStatusLines) {
    auto w = makeWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lic. ;    Notario Público No.      0"));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(242, 248, 255));

    auto* ribbon = w->ribbon();
    // The exact counts of tabs and buttons and the tab captions are fixed by these expectations,
    // so changing the command table or the tabs means updating this test.
    ASSERT_EQ(ribbon->count(), 7);
    const QStringList tabs = {QStringLiteral("ISR POR ENAJENACION"),
                              QStringLiteral("ISR POR ADQUISICION"),
                              QStringLiteral("RECARGOS Y AVALUOS"),
                              QStringLiteral("OTROS CALCULOS"),
                              QStringLiteral("TABLAS"),
                              QStringLiteral("FORMATOS"),
                              QStringLiteral("UTILERIAS")};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ribbon->tabText(i), tabs[i]);
    EXPECT_EQ(ribbon->currentIndex(), 0);
    EXPECT_EQ(ribbon->height(), 130);

    const auto& table = shell::COMMANDTABLE();
    ASSERT_EQ(ribbon->buttons().size(), table.size());
    const std::set<std::string> built = {
        "REINDEXA",       "BUSCAART154", "BUSCATCONGRES",  "EDTINDICES",    "EDRECARGOS",
        "EDSALMIN",       "PAGOEXT",     "AVAREF",         "CALCULOISR154", "DONACION",
        "PRESCRIPCION",   "CONSTMEJ",    "ART153",         "ART189",        "ART190",
        "ABRECALCULOA",   "ABRECALCULO", "EDITAREPORTE",   "FREP",          "PREVREP",
        "SOLOTERRENO",    "SOLOCONST",   "TERRCONSTMISMA", "TERRCONST",     "CALCULAARANCELES",
        "CALCULADERECHOS", "ACTUALIZATABLAS"};
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].caption);
        QToolButton* b = ribbon->button(i);
        EXPECT_EQ(b->property("caption").toString().toStdString(), table[i].caption);
        EXPECT_EQ(b->text().replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString(),
                  table[i].caption);
        EXPECT_EQ(b->toolTip().toStdString(), table[i].tooltip);
        // Every button sits at y 3 with height 80; its x and width come from the table's column
        // and width.
        EXPECT_EQ(b->geometry(), QRect(table[i].column, 3, table[i].width, 80));
        EXPECT_FALSE(b->icon().isNull()) << table[i].bitmap;
        // A button is enabled only if its handler is in `built`; every other command shows but
        // cannot be pressed.
        EXPECT_EQ(b->isEnabled(), built.count(table[i].handler) == 1);
    }
    EXPECT_EQ(ribbon->exitButton()->geometry(), QRect(920, 4, 20, 20));
    EXPECT_TRUE(ribbon->exitButton()->text().isEmpty());
    EXPECT_FALSE(ribbon->exitButton()->icon().isNull());

    EXPECT_EQ(
        w->messageBarText()->text(),
        QStringLiteral(
            "Sistema para cálculo de Enajenación y Adquisición de Bienes Inmuebles (2012) 2.01"));
    const QStringList lines = {QStringLiteral("Ultimo INPC: NO HAY INDICES"),
                               QStringLiteral("Ultima Tasa: NO HAY TASAS"),
                               QStringLiteral("Ultima Tabla Art. 154 : NO HAY TABLA"),
                               QStringLiteral("Ultima Tabla de ajuste: NO HAY TABLA")};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w->statusLine(i)->text(), lines[i]);
        // Lines step down by two rows of 16 pixels: i = 0 is at y 320 and i = 3 is at y 416, all
        // at x 400.
        EXPECT_EQ(w->statusLine(i)->pos(), QPoint(400, (20 + 2 * i) * 16));
        EXPECT_EQ(w->statusLine(i)->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        EXPECT_EQ(w->statusLine(i)->font().pixelSize(), 16);
    }
}

TEST_F(MainWindowTest, TheInsertKeyTogglesItsIndicator) {
    auto w = makeWindow();
    w->show();
    auto* ins = w->findChild<QLabel*>(QStringLiteral("keyIns"));
    ASSERT_NE(ins, nullptr);
    EXPECT_TRUE(ins->isEnabled());
    ASSERT_NE(w->windowHandle(), nullptr);
    // The key goes to the QWindow, as a real key press would. Sending the same press twice turns
    // the indicator off and then back on.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(w->windowHandle(), &press);
    EXPECT_FALSE(ins->isEnabled());
    QApplication::sendEvent(w->windowHandle(), &press);
    EXPECT_TRUE(ins->isEnabled());
    EXPECT_NE(w->findChild<QLabel*>(QStringLiteral("keyCaps")), nullptr);
    EXPECT_NE(w->findChild<QLabel*>(QStringLiteral("keyNum")), nullptr);
}

TEST_F(MainWindowTest, TheRunsFontsResolveToMetricCompatibleFaces) {
    const auto fonts = shell::ui::Fonts::make();
    EXPECT_EQ(QFontInfo(fonts.OFONTCOURIER12).family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(QFontInfo(fonts.OFONTCOURIER12).pixelSize(), 12);
    EXPECT_EQ(QFontInfo(fonts.OFONTARIAL36).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(fonts.OFONTARIAL36).pixelSize(), 16);
}

TEST_F(MainWindowTest, EveryWayOfClosingAsksFirst) {
    auto w = makeWindow();
    w->show();
    // Answers are consumed in order: No for close(), No for the first exit click, and Yes for the
    // second exit click. That is why the second click ends with three calls.
    ui.answers = {false, false, true};
    w->close();
    EXPECT_TRUE(w->isVisible());
    w->ribbon()->exitButton()->click();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(ui.calls[0].kind, "yesNo");
    EXPECT_EQ(ui.calls[0].text, "¿Desea salir?");
    EXPECT_EQ(ui.calls[0].title, "SALIDA");
    // After No every button still works.
    EXPECT_TRUE(w->ribbon()->button(shell::COMMANDTABLE().size() - 1)->isEnabled());
    w->ribbon()->exitButton()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ui.calls.size(), 3u);
}

TEST_F(MainWindowTest, AButtonPassesTheWorkingFolderOfTheMomentItIsPressed) {
    std::vector<std::string> got;
    // The handler records its arguments: the program folder, then the working folder as it is when
    // pressed. The working folder is changed only after the window was built.
    auto w = makeWindow({{"SOLOTERRENO", [&](const std::vector<std::string>& a) { got = a; }}});
    st.W_CDIRTRABAJO = "/otra/carpeta";
    w->ribbon()->button(0)->click();
    EXPECT_EQ(got, (std::vector<std::string>{f.prog().string(), "/otra/carpeta"}));
}

TEST_F(MainWindowTest, ScreenshotAt1366x768) {
    auto w = makeWindow();
    w->resize(1366, 768);
    w->show();
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1366, 768));
    EXPECT_TRUE(shot.save(QStringLiteral("mainwindow-1366x768.png")));
    // All seven tabs fit on the strip, and the first tab's buttons show their pictures.
    const QTabBar* bar = w->ribbon()->tabBar();
    for (int i = 0; i < 7; ++i) {
        const QRect r = bar->tabRect(i);
        EXPECT_TRUE(r.isValid());
        // Each tab's right edge, mapped into window coordinates, must lie within the 1366-pixel
        // width.
        EXPECT_LE(bar->mapTo(w.get(), r.topRight()).x(), 1366) << i;
    }
    for (std::size_t i = 0; i < 5; ++i) {
        QToolButton* b = w->ribbon()->button(i);
        ASSERT_TRUE(b->isVisible());
        const QImage img = b->grab().toImage();
        std::set<QRgb> colours;
        // Samples every second pixel in both directions. More than 20 distinct colours means the
        // button draws a picture and a caption, not a flat fill.
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) colours.insert(img.pixel(x, y));
        EXPECT_GT(colours.size(), 20u) << "button " << i << " shows a picture and a caption";
    }
    w->ribbon()->setCurrentIndex(4);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QStringLiteral("mainwindow-1366x768-tablas.png")));
    w->hide();
}

// Clicks "Aceptar" once the reindexing dialog has done its work.
void acceptReindexWhenDone(std::string* status) {
    // Retries every 20 ms until the reindex dialog is modal and reports rebuilt(). The click that
    // opened it is still blocked in its loop, and these timers fire from that loop. Then the
    // status label c29 is read, progress bar c120 must stand at 7, and c51 is clicked.
    QTimer::singleShot(20, [status] {
        auto* d = qobject_cast<datastore::ui::ReindexDialog*>(QApplication::activeModalWidget());
        if (!d || !d->rebuilt()) {
            acceptReindexWhenDone(status);
            return;
        }
        *status = d->findChild<QLabel*>(QStringLiteral("c29"))->text().toStdString();
        EXPECT_EQ(d->findChild<QProgressBar*>(QStringLiteral("c120"))->value(), 7);
        d->findChild<QToolButton*>(QStringLiteral("c51"))->click();
    });
}

// Pressing the last button in the command table starts reindexing here. No prompts, no end code
// and a visible window mean everything reopened quietly.
TEST_F(MainWindowTest, ReindexarRebuildsAndReopensEveryTable) {
    auto w = makeWindow();
    w->show();
    std::string status;
    acceptReindexWhenDone(&status);
    w->ribbon()->button(shell::COMMANDTABLE().size() - 1)->click();
    EXPECT_EQ(status, "Proceso efectuado");
    EXPECT_TRUE(ui.calls.empty());
    for (const auto& alias : datastore::OPENORDER()) EXPECT_TRUE(db.isOpen(alias)) << alias;
    EXPECT_TRUE(db.isOpen("INICIA"));
    EXPECT_EQ(endedWith, -1);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindowTest, ReindexarEndsTheProgramWhenATableCannotBeReopened) {
    auto w = makeWindow();
    w->show();
    // Another program takes the sellers' table while the tables are closed.
    tables::Engine other;
    // While the table is closed, a second engine opens AuxVen exclusively. Rebuilding still
    // reports success, but reopening fails, so one message combining the general and per-table
    // text follows and the program ends with code 1.
    db.close("AuxVen");
    ASSERT_TRUE(
        other.open((f.work() / "AuxVen.dbf").string(), "AuxVen", tables::OpenMode::Exclusive));
    std::string status;
    acceptReindexWhenDone(&status);
    w->ribbon()->button(shell::COMMANDTABLE().size() - 1)->click();
    EXPECT_EQ(status, "Proceso efectuado");
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text, "La base de datos esta siendo usada en forma exclusiva por otro "
                                "usuario. Por favor intente mas tarde\n\nTabla AuxVen: La tabla "
                                "AuxVen.dbf está abierta por otro usuario");
    EXPECT_EQ(endedWith, 1);
}

// Closes whatever dialog the command opens, once it shows.
void closeNextDialog(bool* seen) {
    // Polls every 20 ms for any modal QDialog and rejects it, marking that one was seen.
    QTimer::singleShot(20, [seen] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            closeNextDialog(seen);
            return;
        }
        *seen = true;
        d->reject();
    });
}

TEST_F(MainWindowTest, TheReferenceEditorButtonsOpenTheirDialogs) {
    auto w = makeWindow();
    w->show();
    const auto& table = shell::COMMANDTABLE();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Every TABLAS button except ACTUALIZATABLAS must open a modal dialog.
        if (table[i].tab != "TABLAS" || table[i].handler == "ACTUALIZATABLAS") continue;
        SCOPED_TRACE(table[i].caption);
        bool seen = false;
        closeNextDialog(&seen);
        w->ribbon()->button(i)->click();
        EXPECT_TRUE(seen);
    }
    EXPECT_TRUE(w->isVisible());
}

} // namespace

namespace {

// Reads and closes the error box once it shows; from inside a dialog's own loop, the
// box comes after that dialog was closed.
void closeErrorBox(QString* text, QStringList* openWhenShown) {
    // Skips modal widgets other than the error box, such as the test's "inner" dialog, and keeps
    // polling. When the box shows, it records every other visible dialog, which the test expects
    // to be none.
    QTimer::singleShot(20, [text, openWhenShown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->objectName() != QStringLiteral("kitErrorDialog")) {
            closeErrorBox(text, openWhenShown);
            return;
        }
        *text = box->text();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != box && w->isVisible() && qobject_cast<QDialog*>(w))
                *openWhenShown << w->objectName();
        box->accept();
    });
}

} // namespace

// A fault inside a command shows the error box and leaves the user at the main window
// with the tables open, whether it comes from the handler itself or from inside a
// dialog the handler opened.
TEST_F(MainWindowTest, AFaultInACommandShowsTheErrorBoxAndKeepsTheProgramRunning) {
    // Both cases run in the same fixture. Each builds a new window but shares the engine, so the
    // second case also shows the tables survived the first.
    for (const bool insideDialog : {false, true}) {
        SCOPED_TRACE(insideDialog ? "inside a dialog" : "in the handler");
        auto w = makeWindow({{"EDSALMIN", [insideDialog](const std::vector<std::string>&) {
                                  if (!insideDialog) throw std::runtime_error("tabla dañada");
                                  QDialog d;
                                  d.setObjectName(QStringLiteral("inner"));
                                  // The timer belongs to `d` and fires inside d.exec(), so the
                                  // exception comes from within the dialog's own event loop, not
                                  // from the handler's body.
                                  QTimer::singleShot(
                                      0, &d, [] { throw std::runtime_error("tabla dañada"); });
                                  d.exec();
                              }}});
        w->show();
        // The test reads error.log from this folder afterwards.
        testing_rv::qtApp().setProgramFolder(f.prog());
        std::size_t salmin = 0;
        // Finds the ribbon index of the EDSALMIN button rather than assuming its position; if the
        // handler appears more than once, the last match wins.
        for (std::size_t i = 0; i < shell::COMMANDTABLE().size(); ++i)
            if (shell::COMMANDTABLE()[i].handler == "EDSALMIN") salmin = i;
        QString text;
        QStringList open;
        closeErrorBox(&text, &open);
        w->ribbon()->button(salmin)->click();
        EXPECT_TRUE(text.contains(QStringLiteral("tabla dañada"))) << text.toStdString();
        EXPECT_TRUE(open.isEmpty()) << open.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(w->isVisible());
        // SalMin must still be known to the engine after the fault.
        EXPECT_NE(db.find("SalMin"), nullptr);
        std::ifstream log(f.prog() / "error.log");
        std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(all.find("tabla dañada"), std::string::npos);
    }
}
