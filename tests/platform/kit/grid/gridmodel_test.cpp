/*
 * Tests which records a GridModel turns into rows and how it shows them. Rows follow the area's
 * tag, its scope, deleted records and natural order, and change only on refresh(). Cells get their
 * display text, edit text, alignment and colours by role. Reading cells must not move the area,
 * edited numbers are stored back into the record, and header pictures follow each column's bitmap
 * index. Where a QAbstractItemModelTester is attached, in Fatal mode, any breach of Qt's
 * item-model rules aborts the test.
 */
#include "gridtable.h"

#include "platform/format/number.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QPixmap>
#include <QSignalSpy>

using gridtest::D;
using gridtest::GridTable;

namespace {

// Reads the raw Numero of every row as an int, so row order can be compared as a plain list.
std::vector<int> numbers(const kit::GridModel& m) {
    std::vector<int> out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.push_back(static_cast<int>(m.rawValue(r, 0).toDouble()));
    return out;
}

} // namespace

TEST(GridModel, FollowsTagScopeAndHidesDeletedRecords) {
    GridTable t({{30, 1.5, D(2012, 3, 5), "treinta"},
                 {10, 2.5, D(2011, 1, 1), "diez"},
                 {20, 3.5, {}, "veinte"},
                 {40, 4.5, {}, "cuarenta"}});
    kit::GridModel m(t.area(), GridTable::columns());
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The rows were added as 30, 10, 20, 40 but come out in the order of the strZero(Numero,3)
    // tag.
    EXPECT_EQ(numbers(m), (std::vector<int>{10, 20, 30, 40}));

    // Scope bounds are tag keys, three-digit strings, and both ends are included: "020" to "030"
    // keeps 20 and 30. The model only picks this up after goTop and refresh.
    t.area().setScopeTop("020");
    t.area().setScopeBottom("030");
    t.area().goTop();
    m.refresh();
    EXPECT_EQ(numbers(m), (std::vector<int>{20, 30}));

    // The deleted and committed record 20 drops out of the rows even though it is still inside the
    // scope.
    ASSERT_TRUE(t.area().seek("020"));
    ASSERT_TRUE(t.area().deleteRecord());
    ASSERT_TRUE(t.area().commit());
    t.area().goTop();
    m.refresh();
    EXPECT_EQ(numbers(m), (std::vector<int>{30}));

    t.area().clearScope();
    t.area().setOrder(0); // natural order: the order of the records in the file
    t.area().goTop();
    m.refresh();
    // With the scope cleared and natural order, the rows follow the file: 30, 10, 40, with 20
    // still hidden as deleted.
    EXPECT_EQ(numbers(m), (std::vector<int>{30, 10, 40}));
}

TEST(GridModel, ShowsPicturesDatesAndColoursByPosition) {
    GridTable t({{7, 1234.5, D(2012, 3, 5), "siete"}, {8, 0, {}, "ocho"}, {9, 2, {}, "nueve"}});
    kit::GridModel m(t.area(), GridTable::columns());
    // The "999" picture pads 7 to three places, "  7". An empty date shows as the blank mask "  /
    // /    ".
    EXPECT_EQ(m.data(m.index(0, 0)).toString().toStdString(), "  7");
    EXPECT_EQ(m.data(m.index(0, 1)).toString().toStdString(),
              format::TRANSFORM(1234.5, "$999,999.99"));
    EXPECT_EQ(m.data(m.index(0, 2)).toString().toStdString(), "05/03/2012");
    EXPECT_EQ(m.data(m.index(1, 2)).toString().toStdString(), "  /  /    ");
    EXPECT_EQ(m.data(m.index(0, 3)).toString(), QStringLiteral("siete"));
    // The edit text follows the edit picture, without the leading blanks.
    EXPECT_EQ(m.data(m.index(0, 1), Qt::EditRole).toString(), QStringLiteral("1,234.50"));
    EXPECT_EQ(m.data(m.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    // Odd positions (1, 3) and even ones (2).
    EXPECT_EQ(m.data(m.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(189, 211, 253));
    EXPECT_EQ(m.data(m.index(1, 3), Qt::BackgroundRole).value<QColor>(), QColor(224, 236, 255));
    EXPECT_EQ(m.data(m.index(2, 0), Qt::BackgroundRole).value<QColor>(), QColor(189, 211, 253));
    EXPECT_EQ(m.data(m.index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

    // Only Monto, the column with an edit picture, is editable.
    EXPECT_TRUE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
}

// Reading cells must leave the area on the record that seek("002") found, and the model reports
// that record's row, 1. goRow(2) then moves the area to the third record.
TEST(GridModel, ReadingCellsLeavesTheAreaOnItsRecord) {
    GridTable t({{1, 1, {}, "a"}, {2, 2, {}, "b"}, {3, 3, {}, "c"}});
    kit::GridModel m(t.area(), GridTable::columns());
    ASSERT_TRUE(t.area().seek("002"));
    const auto recno = t.area().recno();
    for (int r = 0; r < m.rowCount(); ++r) (void)m.data(m.index(r, 3));
    EXPECT_EQ(t.area().recno(), recno);
    EXPECT_EQ(m.currentRow(), 1);
    m.goRow(2);
    // The 'C' field comes back padded to its width, so only the first letter is compared.
    EXPECT_EQ(t.area().getC("Nombre").substr(0, 1), "c");
}

// "$1,234.56" is taken apart into 1234.56 and stored into the record of row 1, and stored is
// emitted once. Row 1 is the last record, so goBottom reads it back.
TEST(GridModel, StoresAnEditedNumberIntoItsRecord) {
    GridTable t({{1, 1, {}, "a"}, {2, 2, {}, "b"}});
    kit::GridModel m(t.area(), GridTable::columns());
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy stored(&m, &kit::GridModel::stored);
    ASSERT_TRUE(m.setData(m.index(1, 1), QStringLiteral("$1,234.56"), Qt::EditRole));
    EXPECT_EQ(stored.count(), 1);
    t.area().goBottom();
    EXPECT_DOUBLE_EQ(t.area().getN("Monto").value(), 1234.56);
    // Columns without an edit picture take nothing.
    EXPECT_FALSE(m.setData(m.index(1, 0), QStringLiteral("9"), Qt::EditRole));
    // parseNumber skips the leading blank and the % sign, drops the grouping comma and keeps the
    // minus sign.
    EXPECT_EQ(kit::GridModel::parseNumber(QStringLiteral(" 16.25%")).value(), 16.25);
    EXPECT_EQ(kit::GridModel::parseNumber(QStringLiteral("-1,000.5")).value(), -1000.5);
}

// From columns(), the per-column values are 1, 0, 0, 2. Column 0 (1) shows the active picture,
// column 3 (2) the inactive one, and column 1 (0) shows none. setHeaderBitmap(0, 2) changes column
// 0 and emits headerDataChanged exactly once.
TEST(GridModel, HeaderBitmapsShowTheActiveAndInactivePictures) {
    GridTable t({{1, 1, {}, "a"}});
    kit::GridModel m(t.area(), GridTable::columns());
    QPixmap active(8, 8), inactive(8, 8);
    active.fill(Qt::red);
    inactive.fill(Qt::blue);
    m.setHeaderPixmaps(active, inactive);
    QSignalSpy changed(&m, &QAbstractItemModel::headerDataChanged);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DecorationRole)
                  .value<QPixmap>()
                  .toImage()
                  .pixelColor(0, 0),
              QColor(Qt::red));
    EXPECT_EQ(m.headerData(3, Qt::Horizontal, Qt::DecorationRole)
                  .value<QPixmap>()
                  .toImage()
                  .pixelColor(0, 0),
              QColor(Qt::blue));
    EXPECT_FALSE(m.headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());
    m.setHeaderBitmap(0, 2);
    EXPECT_EQ(m.headerBitmap(0), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Fecha"));
}
