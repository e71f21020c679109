// The ribbon's table update and the check's messages on screen, as a user sees them.
#include "update/ui/commands.h"

#include "../updatefixture.h"
#include "platform/kit/base/qtprompter.h"
#include "support/catalogue_tables.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using testing_rv::readFile;

// Empty subclass that only gives the fixture a suite name for these tests.
class UpdateCommands : public testing_rv::UpdateFixture {};

TEST_F(UpdateCommands, TheRibbonCommandUpdatesTheTablesWithTheBoxesOnScreen) {
    // A TIndices made elsewhere with a 2013 record, served as tablas.zip.
    testing_rv::TempProgramFolder other(false, true);
    {
        tables::Engine e;
        rvtest::makeCatalogueTable(e, other.work(), "TIndices");
        tables::WorkArea& a = e.area("TIndices");
        ASSERT_TRUE(a.appendBlank());
        ASSERT_TRUE(a.put("Anio", format::Number(2013, 4, 0)));
        ASSERT_TRUE(a.commit());
    }
    std::vector<testing_rv::ZipEntry> entries;
    for (const auto& f : fs::directory_iterator(other.work()))
        entries.push_back({f.path().filename().string(), readFile(f.path())});
    ASSERT_TRUE(testing_rv::makeZip(other.prog() / "tablas.zip", entries));
    server().put("Corvana/tablas.zip", readFile(other.prog() / "tablas.zip"));

    shell::ProgramState st;
    st.programFolder = prog();
    st.W_CDIRTRABAJO = work().string();
    int ended = -1;
    // Context with a null parent widget, the fixture's db, state and recording prompter, and an
    // end callback that records its code. ended stays -1 unless a command calls that callback.
    shell::CommandContext ctx{[] { return static_cast<QWidget*>(nullptr); }, db, st, ui,
                              [&](int code) { ended = code; }};
    shell::HandlerMap h;
    update::ui::registerCommands(h, ctx);
    ASSERT_EQ(h.count("ACTUALIZATABLAS"), 1u);
    // The handler receives the work and program folder paths as strings.
    h.at("ACTUALIZATABLAS")({work().string(), prog().string()});
    EXPECT_EQ(texts("info"), std::vector<std::string>{"Actualizacion de tablas efectuada"});
    EXPECT_EQ(ended, -1);
    expectAllOpen();
    tables::WorkArea& a = db.area("TIndices");
    a.setOrder("Anio");
    a.goBottom();
    // The bottom record in Anio order is 2013, so the table now open came from the served archive.
    EXPECT_EQ(a.getN("Anio").value(), 2013);
}

// Every box of the check, one after another, answered as a user would: OK to the
// news, No to the questions. Saved as pictures when RV_SHOTS names a folder.
TEST_F(UpdateCommands, TheNewsComeOneAfterAnotherAndEachWaitsForTheUser) {
    // Real Qt message boxes replace the recording prompter, so each message actually appears as a
    // modal box.
    kit::QtPrompter boxes;
    std::vector<std::pair<QString, QString>> seen; // title, text
    QTimer timer;
    // Every 30 ms the timer looks for the active modal message box. A visible one is recorded,
    // saved as a picture if asked, and answered No when it has a No button, otherwise OK. The next
    // box can only be seen once this one is closed.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        seen.emplace_back(box->windowTitle(), box->text());
        if (const char* dir = std::getenv("RV_SHOTS"))
            box->grab().save(QString::fromStdString(
                (fs::path(dir) / ("update-box-" + std::to_string(seen.size()) + ".png")).string()));
        QAbstractButton* answer = box->button(QMessageBox::No);
        if (!answer) answer = box->button(QMessageBox::Ok);
        QTest::mouseClick(answer, Qt::LeftButton);
    });
    timer.start(30);
    // An env of its own that shows boxes through the Qt prompter, with version "2.01" and
    // fastSettings().
    update::UpdateEnv shown{db, boxes, box, meter, "2.01", testing_rv::fastSettings()};
    EXPECT_EQ(update::HASACTUALIZACIONES({"INPC:  02/2011", "Recarg 02/2011", "Tablas 01/2011",
                                          "Ajuste 02/2011", "Version 2.02"},
                                         work(), prog(), shown),
              update::Next::Continue);
    // The expected sequence is three news boxes, then the general question, then the program
    // question, whose title is empty.
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("Information"), QStringLiteral("Hay actualizaciones de INPC disponibles")},
        {QStringLiteral("Information"), QStringLiteral("Hay actualizaciones de Recargos disponibles")},
        {QStringLiteral("Information"), QStringLiteral("Hay actualizaciones de Tablas de ajuste disponibles")},
        {QStringLiteral("Select an option"),
         QStringLiteral("Hay actualizaciones disponibles. ¿Desea actualizar automaticamente?")},
        {QString(), QStringLiteral("Hay una actualizacion del programa disponible. ¿Desea actualizar?")}};
    EXPECT_EQ(seen, expected);
}

} // namespace
