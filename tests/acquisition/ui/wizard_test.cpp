// The acquisition wizard driven as a user would: typing into its fields, leaving them
// with Tab, clicking its buttons and editing its grids.
#include "../fixture.h"

#include "acquisition/rows.h"
#include "acquisition/savedcalc.h"
#include "acquisition/ui/commands.h"
#include "acquisition/ui/wizard.h"
#include "platform/format/codepage.h"
#include "platform/kit/fields/picturefield.h"
#include "platform/kit/frame/calcframe.h"
#include "platform/kit/grid/gridmodel.h"
#include "platform/kit/grid/gridview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>

using namespace acquisition;
using namespace acquisition::testing;

namespace {

namespace fs = std::filesystem;

// Adds to AcqTables a handover, a queue of scripted file-dialog answers and a log of the questions
// asked, and counts entries in `ui.calls` by kind so tests can check what the wizard showed.
class WizardTables : public AcqTables {
public:
    alienation::Handover handover;
    std::vector<std::string> names; // what the file dialog answers, in turn
    // Each file question is logged with its open flag, in order. Tests read the last entry to
    // check the start folder and that saving asked a save dialog (flag false).
    std::vector<std::pair<FileQuestion, bool>> asked;

    // The program folder is the temporary folder. "calculos" is created below it because tests
    // save there and check that it stays empty when saving is refused.
    WizardTables() {
        program.programFolder = folder.path();
        fs::create_directories(folder.path() / "calculos");
    }

    ui::WizardEnv wizardEnv() {
        // The wizard runs with no parent widget and a fixed date of 10 May 2012. Its file dialog
        // is left empty here and set on the next line.
        ui::WizardEnv env{nullptr, db, program, handover, {}, &this->ui, rvtest::D(2012, 5, 10)};
        // Answers are taken from the front of `names`. With names {"a", "b"}, the dialog answers
        // "a", then "b", then an empty string for every later question.
        env.fileDialog = [this](const FileQuestion& q, bool open) {
            asked.push_back({q, open});
            if (names.empty()) return std::string();
            std::string n = names.front();
            names.erase(names.begin());
            return n;
        };
        return env;
    }

    // Only yes/no calls whose text and title both match exactly are counted, so other yes/no
    // questions do not raise the count.
    int closingQuestions() const {
        int n = 0;
        for (const auto& c : ui.calls)
            if (c.kind == "yesNo" && c.text == "¿Desea Salir del Calculo?" && c.title == "Salir")
                ++n;
        return n;
    }
    // Alert texts are kept in the order they were raised, so a test can compare the whole list or
    // just the last one.
    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        for (const auto& c : ui.calls)
            if (c.kind == "alert") out.push_back(c.text);
        return out;
    }
    // Each comparison adds 1 or 0, so this is the number of report calls.
    int reports() const {
        int n = 0;
        for (const auto& c : ui.calls) n += c.kind == "report";
        return n;
    }
};

// A wizard shown and active, with its controls at hand.
class Driven : public WizardTables {
public:
    // Owned by the fixture. `open` replaces it, which destroys any wizard shown before.
    std::unique_ptr<ui::AcquisitionWizard> wizard;

    explicit Driven(Kind kind, const fs::path& base = {}) { open(kind, base); }

    // The frame is shown and made the active window so that focus and the simulated keys reach its
    // widgets.
    void open(Kind kind, const fs::path& base) {
        wizard = std::make_unique<ui::AcquisitionWizard>(wizardEnv(), kind, base);
        frame()->show();
        QApplication::setActiveWindow(frame());
    }
    kit::CalcFrame* frame() { return wizard->frame(); }
    CalcState& state() { return wizard->state(); }
    // Controls are found by object name "c" plus the id, so id 102 looks up "c102". `findChild`
    // returns null when the page has no such child, which tests use to check that a field is
    // absent.
    template <class T = QWidget> T* control(int page, int id) {
        return frame()->page(page)->findChild<T*>(QStringLiteral("c%1").arg(id));
    }
    // The page is made current first, so the click lands on the page shown, as a user's would.
    void click(int page, int id) {
        frame()->setCurrentPage(page);
        QTest::mouseClick(control<QAbstractButton>(page, id), Qt::LeftButton);
    }
    // Types into a field of a page and leaves it with Tab.
    void type(int page, int id, const char* text) {
        frame()->setCurrentPage(page);
        auto* f = control<kit::PictureField>(page, id);
        f->setFocus();
        QTest::keyClicks(f, QString::fromUtf8(text));
        QTest::keyClick(f, Qt::Key_Tab);
    }
    // Focuses the field and presses only Tab, which runs the field's exit handling with its value
    // unchanged.
    void leaveUnchanged(int page, int id) {
        frame()->setCurrentPage(page);
        auto* f = control<kit::PictureField>(page, id);
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Tab);
    }
    // The grid of every page is its child with id 110.
    kit::GridView* grid(int page) { return control<kit::GridView>(page, 110); }
    // Edits a grid cell in place and ends the edit with the given key.
    void editCell(int page, int row, int column, const char* text, Qt::Key end) {
        // The cell is made current and opened for editing. Its editor must then hold focus for the
        // typed text to go into it.
        frame()->setCurrentPage(page);
        kit::GridView* g = grid(page);
        const QModelIndex index = g->model()->index(row, column);
        g->setFocus();
        g->setCurrentIndex(index);
        g->edit(index);
        // A focus widget that is neither null nor the grid shows that an editor really opened. A
        // failed ASSERT returns only from this helper, not from the whole test.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, g);
        QTest::keyClicks(editor, QString::fromUtf8(text));
        QTest::keyClick(editor, end);
    }
    // Grid row 0 is record 1, so share(2) is the AProp of the second grid row.
    double share(std::uint32_t row) { return field(row, "AProp").value(); }
    // Button 52 of the acquirers page runs the calculation.
    void calculateNow() { click(ui::AcquisitionWizard::kAdquirientes, 52); }
};

// A donation opens on page 0 with three pages, one row in each grid, the single acquirer at 100%,
// and no consideration field.
TEST(AcquisitionWizard, ANewDonationOpensWithOneAcquirerAtAHundredAndOneSeller) {
    Driven t(Kind::Donacion);
    EXPECT_EQ(t.frame()->windowTitle(), QStringLiteral("Adquisicion por donacion"));
    ASSERT_EQ(t.frame()->pageCount(), 3);
    EXPECT_EQ(t.frame()->folder()->tabText(0), QStringLiteral("Generales"));
    EXPECT_EQ(t.frame()->folder()->tabText(1), QStringLiteral("Adquirientes"));
    EXPECT_EQ(t.frame()->folder()->tabText(2), QStringLiteral("Vendedores"));
    EXPECT_EQ(t.frame()->currentPage(), 0);
    EXPECT_EQ(t.control<kit::PictureField>(0, 101), nullptr); // no consideration
    EXPECT_EQ(t.grid(1)->model()->rowCount(), 1);
    EXPECT_EQ(t.grid(2)->model()->rowCount(), 1);
    EXPECT_EQ(t.grid(1)->gridModel()->text(0, 1), QStringLiteral("100.0000%"));
    // The first three grid columns stay fixed when the grid scrolls sideways.
    EXPECT_EQ(t.grid(1)->frozenColumns(), 3);
    EXPECT_EQ(t.control<QAbstractButton>(2, 53)->text(),
              QStringLiteral("  Generar Archivos para Declaranot"));
    EXPECT_EQ(t.state().WM_CTIPOCALCULO, "Donacion");
}

// Each kind's title is checked, and the consideration field c101 exists exactly when
// `isArticle(kind)` is true.
TEST(AcquisitionWizard, TheArticleWizardsAskForTheConsideration) {
    const std::pair<Kind, const char*> titles[] = {
        {Kind::Prescripcion, "Adquisicion por Prescripcion"},
        {Kind::ConstMej, "Adquisicion por CONSTRUCCIONES O MEJORAS A BENEFICIO DEL PROPIETARIO"},
        {Kind::Art153, "Adquisicion por ARTICULO 153 L.I.S.R."},
        {Kind::Art189, "Adquisicion por ARTICULO 189 L.I.S.R."},
        {Kind::Art190, "Adquisicion por ARTICULO 190 L.I.S.R."}};
    for (const auto& [kind, title] : titles) {
        SCOPED_TRACE(title);
        Driven t(kind);
        EXPECT_EQ(t.frame()->windowTitle(), QString::fromUtf8(title));
        EXPECT_EQ(t.control<kit::PictureField>(0, 101) != nullptr, isArticle(kind));
    }
}

// With equal shares ticked, a count of 3 splits 100 into three shares of 33.3333. The text "
// 33.3333%" is padded to the nine characters of "100.0000%", and the row number to three, as "
// 3".
TEST(AcquisitionWizard, ACountOfThreeWithEqualSharesGivesThirds) {
    Driven t(Kind::Donacion);
    t.frame()->setCurrentPage(1);
    QTest::mouseClick(t.control<QCheckBox>(1, 101), Qt::LeftButton);
    EXPECT_TRUE(t.state().WM_LPORCIGUALES);
    t.type(1, 100, "3");
    ASSERT_EQ(t.grid(1)->model()->rowCount(), 3);
    for (std::uint32_t r = 1; r <= 3; ++r) EXPECT_DOUBLE_EQ(t.share(r), 33.3333);
    EXPECT_EQ(t.grid(1)->gridModel()->text(2, 1), QStringLiteral(" 33.3333%"));
    EXPECT_EQ(t.grid(1)->gridModel()->text(2, 0), QStringLiteral("  3"));
    // Unticking the box sets every share to 0.
    QTest::mouseClick(t.control<QCheckBox>(1, 101), Qt::LeftButton);
    for (std::uint32_t r = 1; r <= 3; ++r) EXPECT_DOUBLE_EQ(t.share(r), 0);
}

// After the count is set to 2 and both rows are edited, leaving the count with Tab and no change
// must keep the rows and their edits.
TEST(AcquisitionWizard, LeavingACountUnchangedKeepsTheRows) {
    Driven t(Kind::Donacion);
    t.type(1, 100, "2");
    t.editCell(1, 0, 2, "ANA", Qt::Key_Return);
    t.editCell(1, 1, 1, "25", Qt::Key_Return);
    t.leaveUnchanged(1, 100);
    ASSERT_EQ(t.grid(1)->model()->rowCount(), 2);
    t.adq().go(1);
    EXPECT_EQ(format::RTRIM(t.adq().getC("Nombre")), "ANA");
    EXPECT_DOUBLE_EQ(t.share(2), 25);
    // A count of 0 empties the grid and disables the equal-shares box.
    t.type(1, 100, "0");
    EXPECT_EQ(t.grid(1)->model()->rowCount(), 0);
    EXPECT_FALSE(t.control<QCheckBox>(1, 101)->isEnabled());
}

// Tab and Escape both drop the typed value, and only Return stores it. The share stays 100 until
// the Return edit makes it 50.
TEST(AcquisitionWizard, AGridEditIsStoredByEnterOnly) {
    Driven t(Kind::Donacion);
    t.editCell(1, 0, 1, "50", Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(t.share(1), 100);
    t.editCell(1, 0, 1, "50", Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(t.share(1), 100);
    t.editCell(1, 0, 1, "50", Qt::Key_Return);
    EXPECT_DOUBLE_EQ(t.share(1), 50);
    // Enter in the share column moves down; in a text column it moves right.
    t.editCell(1, 0, 2, "ANA", Qt::Key_Return);
    // Return in column 2 moved the current cell to column 3. The seller name typed then ended with
    // Tab leaves the seller's name blank.
    EXPECT_EQ(t.grid(1)->currentIndex().column(), 3);
    t.editCell(2, 0, 1, "VENDEDOR", Qt::Key_Tab);
    t.ven().goTop();
    EXPECT_EQ(format::RTRIM(t.ven().getC("Nombre")), "");
}

// With no calculation, Grabar raises one alert, asks no closing question, keeps the wizard open
// and writes no file.
TEST(AcquisitionWizard, GrabarBeforeCalcularIsRefused) {
    Driven t(Kind::Donacion);
    t.names = {(t.folder.path() / "calculos" / "venta").string()};
    QTest::mouseClick(t.frame()->grabarButton(), Qt::LeftButton);
    EXPECT_EQ(t.alerts(), std::vector<std::string>{"No se ha efectuado calculo"});
    EXPECT_EQ(t.closingQuestions(), 0);
    EXPECT_TRUE(t.frame()->isVisible());
    EXPECT_TRUE(fs::is_empty(t.folder.path() / "calculos"));
}

// An appraisal of 1,000,000 is entered. Button 51 moves to the acquirers page, and calculating
// shows one report and moves to the sellers page.
TEST(AcquisitionWizard, CalcularShowsTheReportAndGrabarSavesAndAsksBeforeClosing) {
    Driven t(Kind::Donacion);
    t.type(0, 102, "1000000");
    EXPECT_EQ(t.state().WM_NAVALUO, M(1000000));
    t.click(0, 51);
    EXPECT_EQ(t.frame()->currentPage(), 1);
    t.calculateNow();
    EXPECT_EQ(t.reports(), 1);
    EXPECT_EQ(t.frame()->currentPage(), 2);
    EXPECT_TRUE(t.state().WLYACALCULADO);
    EXPECT_DOUBLE_EQ(t.field(1, "FPagoPro").value(), 200000);

    // Answering no to the closing question keeps the wizard open with the file saved.
    t.names = {(t.folder.path() / "calculos" / "venta").string()};
    t.ui.answers = {false};
    QTest::mouseClick(t.frame()->grabarButton(), Qt::LeftButton);
    // The answer "venta" becomes VENTA.MED: the name in upper case with the .MED extension.
    EXPECT_TRUE(fs::exists(t.folder.path() / "calculos" / "VENTA.MED"));
    EXPECT_EQ(t.closingQuestions(), 1);
    EXPECT_TRUE(t.frame()->isVisible());
    EXPECT_EQ(t.asked.back().first.startFolder, t.folder.path() / "calculos");
    EXPECT_FALSE(t.asked.back().second);

    // The only scripted "no" was used by the first save, and this test expects the second closing
    // question to close the wizard.
    t.names = {(t.folder.path() / "calculos" / "otra").string()};
    QTest::mouseClick(t.frame()->grabarButton(), Qt::LeftButton);
    EXPECT_EQ(t.closingQuestions(), 2);
    EXPECT_FALSE(t.frame()->isVisible());
}

// For each change, a fresh Art153 wizard is calculated, then changed. The change must clear
// WLYACALCULADO, so that saving afterwards is refused with the alert.
TEST(AcquisitionWizard, AnyInputChangeAsksForANewCalculation) {
    struct Change {
        const char* name;
        std::function<void(Driven&)> apply;
    };
    const std::vector<Change> changes = {
        {"appraisal", [](Driven& t) { t.type(0, 102, "5"); }},
        {"consideration", [](Driven& t) { t.type(0, 101, "7"); }},
        {"count", [](Driven& t) { t.type(1, 100, "2"); }},
        {"equal shares",
         [](Driven& t) {
             t.frame()->setCurrentPage(1);
             QTest::mouseClick(t.control<QCheckBox>(1, 101), Qt::LeftButton);
         }},
        {"share", [](Driven& t) { t.editCell(1, 0, 1, "40", Qt::Key_Return); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        Driven t(Kind::Art153);
        t.type(0, 101, "100");
        t.type(0, 102, "200");
        t.calculateNow();
        ASSERT_TRUE(t.state().WLYACALCULADO);
        c.apply(t);
        EXPECT_FALSE(t.state().WLYACALCULADO);
        t.names = {(t.folder.path() / "calculos" / "x").string()};
        QTest::mouseClick(t.frame()->grabarButton(), Qt::LeftButton);
        EXPECT_EQ(t.alerts(), std::vector<std::string>{"No se ha efectuado calculo"});
    }
    // Leaving the fields without a change keeps the calculation.
    Driven t(Kind::Art153);
    t.type(0, 102, "200");
    t.calculateNow();
    t.leaveUnchanged(0, 102);
    t.leaveUnchanged(1, 100);
    t.editCell(1, 0, 2, "NOMBRE", Qt::Key_Return);
    EXPECT_TRUE(t.state().WLYACALCULADO);
}

// Salir, Escape and the close box each ask the closing question. The first "no" keeps the wizard
// open, and the second attempt, with no "no" left, is expected to close it.
TEST(AcquisitionWizard, EveryWayOutAsksTheClosingQuestion) {
    struct Way {
        const char* name;
        std::function<void(Driven&)> close;
    };
    const std::vector<Way> ways = {
        {"Salir", [](Driven& t) { QTest::mouseClick(t.frame()->salirButton(), Qt::LeftButton); }},
        {"Escape", [](Driven& t) { QTest::keyClick(t.frame(), Qt::Key_Escape); }},
        {"close box", [](Driven& t) { t.frame()->close(); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        Driven t(Kind::Art190);
        t.ui.answers = {false};
        w.close(t);
        EXPECT_EQ(t.closingQuestions(), 1);
        EXPECT_TRUE(t.frame()->isVisible());
        w.close(t);
        EXPECT_EQ(t.closingQuestions(), 2);
        EXPECT_FALSE(t.frame()->isVisible());
    }
}

// With consideration 500,000 and appraisal 800,000, the acquirers' line carries their difference,
// 300,000. Answering "lote" writes two pipe-separated files with CRLF line ends, named from the
// answer in upper case.
TEST(AcquisitionWizard, TheDeclaranotButtonWritesBothFiles) {
    Driven t(Kind::Art189);
    t.type(0, 101, "500000");
    t.type(0, 102, "800000");
    t.editCell(1, 0, 2, "ANA", Qt::Key_Return);
    t.editCell(2, 0, 1, "JOSE", Qt::Key_Return);
    t.calculateNow();
    t.names = {(t.folder.path() / "lote").string()};
    t.click(2, 53);
    std::string bytes;
    ASSERT_TRUE(readFile(t.folder.path() / "LOTE_AdquirientesA.TXT", bytes));
    EXPECT_EQ(bytes, "1|||ANA||100.0000|500000|800000|300000|75000|\r\n");
    ASSERT_TRUE(readFile(t.folder.path() / "LOTE_EnajenantesA.TXT", bytes));
    EXPECT_EQ(bytes, "1|||JOSE||\r\n");
    // The Declaranot dialog starts in a "declaranot" folder below the program folder, not in
    // "calculos".
    EXPECT_EQ(t.asked.back().first.startFolder, t.folder.path() / "declaranot");
    EXPECT_EQ(t.grid(1)->currentIndex().row(), 0);
}

// A calculation with three acquirers is saved and closed, then reopened through ABRECALCULOA with
// a dialog that answers "tres". It is shown again with the kind and base that ABRECALCULOA
// returned.
TEST(AcquisitionWizard, AReopenedCalculationShowsTheCountOfItsRows) {
    Driven t(Kind::Donacion);
    t.type(0, 102, "900000");
    t.type(1, 100, "3");
    t.editCell(1, 2, 2, "TERCERO", Qt::Key_Return);
    t.calculateNow();
    t.names = {(t.folder.path() / "calculos" / "tres").string()};
    QTest::mouseClick(t.frame()->grabarButton(), Qt::LeftButton);
    ASSERT_FALSE(t.frame()->isVisible());

    ASSERT_TRUE(startRows(t.db));
    FileEnv files{t.db, t.ui, t.handover, [&](const FileQuestion&) {
                      return (t.folder.path() / "calculos" / "tres").string();
                  }};
    const std::optional<Reopened> r = ABRECALCULOA(files, t.folder.path());
    ASSERT_TRUE(r);
    t.open(r->kind, r->base);
    // The count field shows the three stored rows and the appraisal comes back, but the reopened
    // wizard is not marked as calculated.
    EXPECT_EQ(t.control<kit::PictureField>(1, 100)->value(), Number(3));
    EXPECT_EQ(t.control<kit::PictureField>(0, 102)->value(), M(900000));
    EXPECT_FALSE(t.state().WLYACALCULADO);
    t.leaveUnchanged(1, 100);
    ASSERT_EQ(t.grid(1)->model()->rowCount(), 3);
    // The name typed in grid row 2 is found in record 3 after the count is left unchanged.
    t.adq().go(3);
    EXPECT_EQ(format::RTRIM(t.adq().getC("Nombre")), "TERCERO");
    // A reopened calculation is calculated again before it is saved.
    t.names = {(t.folder.path() / "calculos" / "tres").string()};
    QTest::mouseClick(t.frame()->grabarButton(), Qt::LeftButton);
    EXPECT_EQ(t.alerts().back(), "No se ha efectuado calculo");
}

// All registered handlers must be callable. Their names are compared in the map's iteration order,
// which the expected list gives alphabetically.
TEST(AcquisitionWizard, TheSevenRibbonCommandsAreRegistered) {
    WizardTables t;
    shell::CommandContext ctx{
        [] { return static_cast<QWidget*>(nullptr); }, t.db, t.program, t.ui, {}};
    shell::HandlerMap h;
    ui::registerCommands(h, ctx);
    std::vector<std::string> names;
    for (const auto& [name, handler] : h) {
        names.push_back(name);
        EXPECT_TRUE(handler) << name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ABRECALCULOA", "ART153", "ART189", "ART190",
                                               "CONSTMEJ", "DONACION", "PRESCRIPCION"}));
}

// Each page at the size of the office's screens, for a look at the layout.
TEST(AcquisitionWizard, PagesAtTheOfficeScreenSize) {
    for (Kind kind : {Kind::Donacion, Kind::Art153}) {
        Driven t(kind);
        t.frame()->resize(1366, 768);
        for (int p = 0; p < 3; ++p) {
            t.frame()->setCurrentPage(p);
            // Pending events are processed so that the resize and page switch are laid out before
            // `grab()` paints the frame.
            QApplication::processEvents();
            const std::string name = std::string("acquisition_") + kindInfo(kind).tipo + "_" +
                                     std::to_string(p) + ".png";
            EXPECT_TRUE(t.frame()->grab().save(QString::fromStdString(name)));
        }
    }
}

} // namespace
