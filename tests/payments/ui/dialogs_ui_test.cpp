// The three calculators' dialogs driven as a user would: typing, Tab to leave a field,
// clicks on Calcular; every leave recomputes, and the printouts are read back from the
// PDF of the preview.
#include "payments/ui/avarefdialog.h"
#include "payments/ui/calisrdialog.h"
#include "payments/ui/commands.h"
#include "payments/ui/pagoextdialog.h"
#include "payments/ui/printouts.h"
#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/picturefield.h"
#include "platform/kit/report/reportpreview.h"
#include "shell/state/programstate.h"

#include "../paymentsfixture.h"
#include "platform/kit/report/pdftools.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using format::Date;
using reftest::D;
using reftest::RefTables;

namespace {

// The program's dialog gradient, as the ribbon passes it.
const std::string kGradient = shell::ProgramState{}.WBGRADDLG;

// Looks for a QLabel named "c" followed by the id. When none exists it returns a placeholder
// naming the id, so a failed comparison shows which control is absent.
QString text(QWidget* dialog, int id) {
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("c%1").arg(id));
    return label ? label->text() : QStringLiteral("(no c%1)").arg(id);
}

// Controls are found by the object name "c" plus the id and by type. The result is nullptr when
// nothing matches both.
template <class T> T* field(QWidget* dialog, int id) {
    return dialog->findChild<T*>(QStringLiteral("c%1").arg(id));
}

// The dialog is made the active window and pending events are processed, so later focus changes
// and key clicks reach it.
void showActive(QWidget* dialog) {
    dialog->show();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
}

// Types into a field it gives the focus to, then Tab leaves it.
void typeAndLeave(QWidget* w, const char* keys) {
    // Focus is processed before the keys are sent, so the field takes them as typed input from its
    // start.
    w->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(w, QString::fromLatin1(keys));
    // The Tab is what leaves the field. Leaving a field is what triggers the dialog's
    // recomputation, so typing alone changes no figure.
    QTest::keyClick(w, Qt::Key_Tab);
    QApplication::processEvents();
}

// The same for a printout's PDF.
void keepPdf(const std::filesystem::path& pdf, const char* name) {
    // Acts only when RV_SCREENSHOTS is set and non-empty. A failed copy lands in ec and does not
    // fail the test.
    const char* folder = std::getenv("RV_SCREENSHOTS");
    if (folder == nullptr || *folder == 0) return;
    std::error_code ec;
    std::filesystem::copy_file(pdf, std::filesystem::path(folder) / name,
                               std::filesystem::copy_options::overwrite_existing, ec);
}

// Clicks Calcular; when the preview comes up, saves it as a PDF and closes it. A safety
// timer closes whatever stays modal. Answers the text of the PDF's pages.
std::vector<std::string> printViaPreview(QWidget* dialog, const testpdf::TempDir& dir,
                                         bool* shown = nullptr) {
    // The same file name is used on every call, so a second Calcular overwrites the first PDF.
    const auto pdf = dir / "vista.pdf";
    bool seen = false;
    // The preview is modal and comes up during the click, so only a timer running in its event
    // loop can inspect it. The poll checks every 20 ms and stops at the first visible preview.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<kit::ReportPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible()) return;
        poll.stop();
        seen = true;
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("FiveWin Report"));
        EXPECT_TRUE(preview->savePdf(QString::fromStdString(pdf.string())));
        preview->close();
    });
    poll.start(20);
    // After 10 seconds this closes whatever modal widget is still open, so a preview the poll
    // never saw cannot block the test forever.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    safety.start(10000);
    // Calcular is control 52. Without it no click happens and an empty result is returned.
    auto* calcular = field<QPushButton>(dialog, 52);
    if (calcular == nullptr) {
        ADD_FAILURE() << "no Calcular";
        return {};
    }
    // The preview opens and is closed by the poll during this click, so seen is already set when
    // the click returns.
    QTest::mouseClick(calcular, Qt::LeftButton);
    QApplication::processEvents();
    // Tests with nothing to print pass shown to check that no preview appeared.
    if (shown) *shown = seen;
    // The PDF is kept under the dialog's object name.
    if (seen) keepPdf(pdf, (dialog->objectName().toStdString() + ".pdf").c_str());
    if (!seen) return {};
    return testpdf::pagesText(pdf, 6); // Courier 10 points: 6 points a character
}

// When RV_SCREENSHOTS names a folder, the dialog's picture is saved there.
void screenshot(QWidget* dialog, const char* name) {
    // Same switch as keepPdf: without a folder no picture is taken.
    const char* folder = std::getenv("RV_SCREENSHOTS");
    if (folder == nullptr || *folder == 0) return;
    dialog->grab().save(QString::fromStdString((std::filesystem::path(folder) / name).string()));
}

bool contains(const std::vector<std::string>& pages, const std::string& s) {
    // Only the first page is searched, and an empty result never matches.
    return !pages.empty() && pages[0].find(s) != std::string::npos;
}

} // namespace

TEST(PagoExtDialog, EveryFieldLeftRecomputes) {
    RefTables t;
    paytest::examples(t);
    // The last argument sets both the due date and the payment date, as the two checks below show.
    payments::ui::PagoExtDialog dialog(nullptr, t.env, {}, kGradient, D(2010, 3, 15));
    showActive(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pagos Extemporaneos"));
    EXPECT_EQ(field<kit::DateField>(&dialog, 102)->date(), D(2010, 3, 15));
    EXPECT_EQ(field<kit::DateField>(&dialog, 103)->date(), D(2010, 3, 15));

    // The amount, paid the day it is due: factor February over February, no surcharges.
    typeAndLeave(field<QWidget>(&dialog, 101), "10000");
    EXPECT_EQ(text(&dialog, 200), QStringLiteral("$       10,000.00"));
    EXPECT_EQ(text(&dialog, 201), QStringLiteral("$            0.00"));
    EXPECT_EQ(text(&dialog, 205), QStringLiteral("$       10,000.00"));

    // The payment date: 10/05/2010.
    typeAndLeave(field<QWidget>(&dialog, 103), "10052010");
    EXPECT_EQ(dialog.state().WDFFIN, D(2010, 5, 10));
    EXPECT_EQ(text(&dialog, 200), QStringLiteral("$       10,000.00"));
    EXPECT_EQ(text(&dialog, 201), QStringLiteral("$           38.00"));
    EXPECT_EQ(text(&dialog, 202), QStringLiteral("$       10,038.00"));
    EXPECT_EQ(text(&dialog, 203), QStringLiteral("$       10,038.00"));
    EXPECT_EQ(text(&dialog, 204), QStringLiteral("$          226.86"));
    EXPECT_EQ(text(&dialog, 205), QStringLiteral("$       10,264.86"));

    // Leaving the due date unchanged recomputes too: a rate changed meanwhile shows.
    t.setYearField(2010, "AbrInt", 2.13);
    field<QWidget>(&dialog, 102)->setFocus();
    QTest::keyClick(field<QWidget>(&dialog, 102), Qt::Key_Tab);
    QApplication::processEvents();
    // 3.26 % of 10,038.00 = 327.2388 -> 327.24.
    EXPECT_EQ(text(&dialog, 204), QStringLiteral("$          327.24"));
    // Neither recomputation showed a message.
    EXPECT_TRUE(t.ui.calls.empty());
    screenshot(&dialog, "PagoExt_Grales.png");
}

TEST(PagoExtDialog, BadDatesAreToldAndClearTheFigures) {
    RefTables t;
    paytest::examples(t);
    payments::ui::PagoExtDialog dialog(nullptr, t.env, {}, kGradient, D(2010, 3, 15));
    showActive(&dialog);
    typeAndLeave(field<QWidget>(&dialog, 101), "10000");
    typeAndLeave(field<QWidget>(&dialog, 103), "10052010");
    ASSERT_EQ(text(&dialog, 205), QStringLiteral("$       10,264.86"));

    // Paid before it was due.
    typeAndLeave(field<QWidget>(&dialog, 102), "20052010");
    EXPECT_EQ(text(&dialog, 202), QStringLiteral("$       10,000.00"));
    EXPECT_EQ(text(&dialog, 204), QStringLiteral("$            0.00"));
    auto calls = t.takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].second.find("anterior a la fecha de vencimiento"), std::string::npos);

    // A payment in a year the index table does not hold.
    typeAndLeave(field<QWidget>(&dialog, 102), "15032010");
    typeAndLeave(field<QWidget>(&dialog, 103), "10052015");
    EXPECT_EQ(text(&dialog, 202), QStringLiteral("$            0.00"));
    EXPECT_EQ(text(&dialog, 205), QStringLiteral("$            0.00"));
    calls = t.takeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().second, "NO EXISTE LA TABLA DE INPC");

    // An emptied date.
    field<QWidget>(&dialog, 103)->setFocus();
    QTest::keyClick(field<QWidget>(&dialog, 103), Qt::Key_Delete);
    QTest::keyClick(field<QWidget>(&dialog, 103), Qt::Key_Tab);
    QApplication::processEvents();
    calls = t.takeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().second, "Capture la fecha de vencimiento y la fecha de pago");
    EXPECT_EQ(text(&dialog, 205), QStringLiteral("$            0.00"));
}

TEST(PagoExtDialog, CalcularShowsThePrintout) {
    RefTables t;
    paytest::examples(t);
    testpdf::TempDir dir;
    payments::ui::PagoExtDialog dialog(nullptr, t.env, {}, kGradient, D(2010, 3, 15));
    showActive(&dialog);
    typeAndLeave(field<QWidget>(&dialog, 101), "10000");
    typeAndLeave(field<QWidget>(&dialog, 103), "10052010");
    const auto pages = printViaPreview(&dialog, dir);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* s : {"Pagos Extemporaneos", "Fecha de Vencimiento: 15/03/2010",
                          "Mes mas reciente cumplido desde vencimiento: Abril 2010",
                          "Mes mas antiguo o mes de vencimiento: Marzo 2010",
                          "INPC Abril      2010     97.512000000000", "Recargos:", "226.86",
                          "Total a Pagar:", "10,264.86"})
        EXPECT_TRUE(contains(pages, s)) << s << "\n" << pages[0];
    // The note about December 1989 appears only for due dates before 1990.
    EXPECT_FALSE(contains(pages, "Diciembre de 89"));
    // "Calcular" again: the same page.
    EXPECT_EQ(printViaPreview(&dialog, dir), pages);

    // A new amount typed and Calcular clicked at once: leaving the field for the button
    // recomputes before the printout is made. 20,000.00 -> 20,076.00 + 453.72.
    showActive(&dialog); // active again once the preview has gone
    // The amount is typed without a Tab. The click on Calcular takes the focus, and that leave
    // recomputes before the printout is built.
    auto* amount = field<QWidget>(&dialog, 101);
    amount->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(amount, QStringLiteral("20000"));
    const auto again = printViaPreview(&dialog, dir);
    // 20,000.00 x 1.0038 = 20,076.00, and 2.26 % of that is 453.7176, rounded to 453.72. Together
    // they give 20,529.72.
    EXPECT_EQ(text(&dialog, 205), QStringLiteral("$       20,529.72"));
    EXPECT_TRUE(contains(again, "Total a Pagar:                        20,529.72"))
        << (again.empty() ? std::string() : again[0]);
}

TEST(PagoExtDialog, PrintoutBefore1990CarriesTheNote) {
    RefTables t;
    paytest::examples(t);
    testpdf::TempDir dir;
    // The state is computed directly, with no dialog, and its lines are drawn to a PDF through the
    // same page layout the preview uses.
    payments::PagoExt s = payments::PagoExt::opened(D(1988, 7, 15));
    s.WNCANTIDAD = format::Number(1234567.89, 12, 2);
    s.WDFFIN = D(1990, 3, 20);
    payments::CALCULAPAGO(t.env, s);
    // updatePage lays the RIMPPAGO lines on a page. The write reports failure as false, which
    // stops the test.
    ASSERT_TRUE(kit::writeDrawnPagePdf(dir / "p.pdf", payments::ui::updatePage(RIMPPAGO(s))));
    keepPdf(dir / "p.pdf", "pago_1988.pdf");
    const auto pages = testpdf::pagesText(dir / "p.pdf", 6);
    ASSERT_EQ(pages.size(), 1u) << "73 lines fit on one letter page";
    EXPECT_TRUE(contains(pages, "Mes mas antiguo o mes de vencimiento: Diciembre 1989"));
    EXPECT_TRUE(contains(
        pages, "** Se tomo, de acuerdo con la ley, Diciembre de 89 como mes mas antiguo."));
    // 1,234,567.89 x 1.0856 = 1,340,246.90, and 23.73 % of that is 318,040.59. The sum is
    // 1,658,287.49.
    EXPECT_TRUE(contains(pages, "1,658,287.49"));
}

TEST(AvaRefDialog, EveryFieldLeftRecomputesAndPrints) {
    RefTables t;
    paytest::examples(t);
    testpdf::TempDir dir;
    payments::ui::AvaRefDialog dialog(nullptr, t.env, {}, kGradient, D(2011, 6, 20));
    showActive(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Avaluos referidos"));
    // Both dates start on 20/06/2011, and that factor is below 1, so field 202 keeps the amount as
    // typed.
    typeAndLeave(field<QWidget>(&dialog, 101), "1000000.05");
    // The same date: June 2011 (100.041) over May 2011 (100.046) is below 1.
    EXPECT_EQ(text(&dialog, 202), QStringLiteral("$    1,000,000.05"));
    // With the referred date at 15/09/2012, field 201 shows the increase and field 203 shows 80 %
    // of the updated value: 1,056,900.05 x 0.8 = 845,520.04.
    typeAndLeave(field<QWidget>(&dialog, 103), "15092012");
    EXPECT_EQ(text(&dialog, 200), QStringLiteral("$    1,000,000.05"));
    EXPECT_EQ(text(&dialog, 201), QStringLiteral("$       56,900.00"));
    EXPECT_EQ(text(&dialog, 202), QStringLiteral("$    1,056,900.05"));
    EXPECT_EQ(text(&dialog, 203), QStringLiteral("$      845,520.04"));
    screenshot(&dialog, "AvaRef_Grales.png");

    const auto pages = printViaPreview(&dialog, dir);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* s :
         {"Avaluos referidos", "Fecha referida:       15/09/2012",
          "Mes mas reciente cumplido: Agosto 2012", "Mes mas antiguo          : Junio 2011",
          "INPC Septiembre 2012", "80%:", "845,520.0400"})
        EXPECT_TRUE(contains(pages, s)) << s << "\n" << pages[0];
    EXPECT_TRUE(t.ui.calls.empty());
}

TEST(CalIsrDialog, TheListIsComputedWhenLeftAndTheAmountWhenLeft) {
    RefTables t;
    // Table 7 is stored before table 3 with the same date, yet the list shows 3 first and
    // preselects it.
    t.addTariff(7, D(2012, 1, 1), {{0.01, 1000, 0, 1}, {1000.01, 999999999.99, 10, 5}});
    t.addTariff(3, D(2012, 1, 1), {{0.01, 1000, 0, 2}, {1000.01, 999999999.99, 20, 10}});
    testpdf::TempDir dir;
    payments::ui::CalIsrDialog dialog(nullptr, t.env, {}, kGradient);
    showActive(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Calculo ISR art. 154"));
    auto* list = field<QComboBox>(&dialog, 100);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("0003  FECHA:01/01/2012"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("0007  FECHA:01/01/2012"));
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(text(&dialog, 200), QStringLiteral("$            0.00"));

    // Nothing to tax: Calcular prints nothing.
    bool shown = true;
    printViaPreview(&dialog, dir, &shown);
    EXPECT_FALSE(shown);

    // 2,000.00 with table 3: 999.99 x 10 % = 99.999 -> 100.00, + 20.00 = 120.00.
    typeAndLeave(field<QWidget>(&dialog, 101), "2000");
    EXPECT_EQ(text(&dialog, 200), QStringLiteral("$          120.00"));
    // Picking table 7 does nothing until the list is left; then 999.99 x 5 % = 50.00
    // + 10.00 = 60.00 with the chosen table, though 3 and 7 share their date.
    list->setFocus();
    QApplication::processEvents();
    QTest::keyClick(list, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(text(&dialog, 200), QStringLiteral("$          120.00"));
    QTest::keyClick(list, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(text(&dialog, 200), QStringLiteral("$           60.00"));
    screenshot(&dialog, "CalISR_Grales.png");

    const auto pages = printViaPreview(&dialog, dir);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* s : {"Calculo del Impuesto", "Base del Impuesto:", "$      2,000.00",
                          "(X) Porcentaje para aplicarse sobre el limite inferior:", "5.00%",
                          "(=) Impuesto:", "$         60.00"})
        EXPECT_TRUE(contains(pages, s)) << s << "\n" << pages[0];
    EXPECT_TRUE(t.ui.calls.empty());
}

TEST(CalIsrDialog, AnEmptyListGivesAZeroTaxAfterTheMessage) {
    RefTables t;
    payments::ui::CalIsrDialog dialog(nullptr, t.env, {}, kGradient);
    showActive(&dialog);
    EXPECT_EQ(field<QComboBox>(&dialog, 100)->count(), 0);
    // With no table chosen, leaving the amount shows one message and leaves the tax at zero.
    typeAndLeave(field<QWidget>(&dialog, 101), "2000");
    EXPECT_EQ(text(&dialog, 200), QStringLiteral("$            0.00"));
    const auto calls = t.takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, "No existe la tabla de isr seleccionada");
}

TEST(PaymentsCommands, TheThreeCalculatorsAreOnTheRibbon) {
    RefTables t;
    paytest::examples(t);
    shell::ProgramState st;
    // The context passes a parent getter that returns nullptr, along with the fixture's database,
    // the state and the recorded ui.
    shell::CommandContext ctx{[] { return nullptr; }, t.db, st, t.ui, {}};
    shell::HandlerMap h;
    payments::ui::registerCommands(h, ctx);
    const struct {
        const char* handler;
        const char* caption;
    } commands[] = {{"PAGOEXT", "Pagos Extemporaneos"},
                    {"AVAREF", "Avaluos referidos"},
                    {"CALCULOISR154", "Calculo ISR art. 154"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.handler);
        ASSERT_EQ(h.count(c.handler), 1u);
        // The handler runs its dialog modal; Salir closes it.
        QString seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            poll.stop();
            seen = modal->windowTitle();
            // Salir is control 51. Clicking it ends the modal handler so the loop can go on.
            QTest::mouseClick(field<QPushButton>(modal, 51), Qt::LeftButton);
        });
        poll.start(20);
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        // As in printViaPreview, any modal still open after 10 seconds is closed, so a handler
        // cannot hang the test.
        safety.start(10000);
        // The handler blocks until its modal dialog closes. seen then holds the caption the poll
        // read.
        h[c.handler]({"/programa", "/programa/datos"});
        EXPECT_EQ(seen, QString::fromUtf8(c.caption));
    }
}
