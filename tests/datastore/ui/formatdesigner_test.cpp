// Report formats: the table of objects written and read back, the designer's rows, and
// the Forma 15C formats laying out every field of the form table.
#include "../tempfolder.h"
#include "datastore/catalogue.h"
#include "datastore/ui/formatdesigner.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// Makes the one QApplication the widget tests need, at most once per process. The statics keep
// argc and argv alive for the application's whole life.
void ensureApp() {
    if (QApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "datastore_ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

TEST(FormatDesign, TheFormaFormatsHoldEveryFieldWithALabel) {
    // Collects the field names of both Aguascalientes formats together. Each catalogue field must
    // appear in at least one of them, and also in the Guanajuato format.
    std::set<std::string> fields;
    for (const char* f : {"15CAGS.FRX", "15CAGSR.FRX"})
        for (const auto& o : datastore::FORMA15CFORMAT(f))
            if (o.type == 'F') fields.insert(o.expr);
    std::set<std::string> gto;
    const auto gtoFormat = datastore::FORMA15CFORMAT("15CGTO.FRX");
    for (const auto& o : gtoFormat)
        if (o.type == 'F') gto.insert(o.expr);
    for (const auto& f : datastore::CATALOGUEENTRY("F15CAgs").fields) {
        EXPECT_TRUE(fields.count(f.name)) << f.name << " missing from the Aguascalientes form";
        EXPECT_TRUE(gto.count(f.name)) << f.name << " missing from the Guanajuato form";
    }
    // Every field has its label on the same line, and all lie inside Letter at 600 dpi.
    for (std::size_t i = 0; i < gtoFormat.size(); ++i) {
        const auto& o = gtoFormat[i];
        // The page is 11 × 600 = 6600 units high and 8.5 × 600 = 5100 wide. Each object must leave
        // 120 units below its y and end within the width.
        EXPECT_LT(o.y + 120, 6600);
        EXPECT_LE(o.x + o.width, 5100);
        if (o.type == 'F') {
            // A field at index 0 would have no label before it, so that fails outright.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(gtoFormat[i - 1].type, 'L');
            EXPECT_EQ(gtoFormat[i - 1].y, o.y);
        }
    }
}

TEST(FormatDesign, DesignerSavesWhatItShows) {
    ensureApp();
    testing_rv::TempProgramFolder dir(false, false);
    tables::Engine db;
    const auto frx = dir.prog() / "15CAGS.FRX";
    const auto objects = datastore::FORMA15CFORMAT("15CAGS.FRX");
    datastore::ui::FormatDesigner d(nullptr, db, frx, objects);
    d.resize(1000, 600);
    d.show();
    auto* table = d.findChild<QTableWidget*>(QStringLiteral("objects"));
    ASSERT_EQ(table->rowCount(), static_cast<int>(objects.size()));
    // addField appends one row; column 1 of that new row takes the field expression.
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("addField")), Qt::LeftButton);
    table->item(table->rowCount() - 1, 1)->setText(QStringLiteral("Reg"));
    if (!qEnvironmentVariableIsEmpty("RV_SCREENSHOTS"))
        d.grab().save(QString::fromLocal8Bit(qgetenv("RV_SCREENSHOTS")) +
                      QStringLiteral("/FORMATO_DISENO.png"));
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("save")), Qt::LeftButton);
    std::vector<datastore::ReportObject> back;
    // Reading back must give the original objects in order, with the added Reg field last.
    ASSERT_TRUE(datastore::READFORMAT(db, frx, back));
    ASSERT_EQ(back.size(), objects.size() + 1);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(back[i].type, objects[i].type);
        EXPECT_EQ(back[i].expr, objects[i].expr);
        EXPECT_EQ(back[i].x, objects[i].x);
        EXPECT_EQ(back[i].y, objects[i].y);
        EXPECT_EQ(back[i].bold, objects[i].bold);
    }
    EXPECT_EQ(back.back().type, 'F');
    EXPECT_EQ(back.back().expr, "Reg");
}

} // namespace
