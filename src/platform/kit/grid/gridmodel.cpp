/*
 * Presents an open work area as a Qt table. refresh walks the area from its top to end of file and
 * keeps each record number in mRecnos, so row r means the r-th record of that walk until the next
 * refresh. Every cell read and write goes through atRow, which moves the area to the row's record,
 * runs the work and puts the area back. kind maps a column to Text, Number, Date or Logical from
 * its field's type letter, and that kind decides how readValue reads, showValue displays and
 * setData parses a cell. A successful edit is committed, every cell is redrawn and stored is
 * emitted.
 */
#include "platform/kit/grid/gridmodel.h"

#include "platform/format/codepage.h"

#include <QDate>

namespace kit {

GridColumn GridColumn::position(int width, Qt::Alignment alignment) {
    GridColumn c;
    c.header = QStringLiteral("#");
    // The value is the 0-based row plus one, as a double. With a picture and no field, kind
    // reports the column as Number, and with no editPicture it is never editable.
    c.value = [](tables::WorkArea&, int row) { return QVariant(double(row + 1)); };
    c.picture = "999";
    c.width = width;
    c.alignment = alignment;
    return c;
}

GridColumn GridColumn::text(const char* header, const char* field, int width) {
    GridColumn c;
    c.header = QString::fromUtf8(header);
    c.field = field;
    // "@" makes the column editable; since it has no '!', the text is stored as typed.
    c.editPicture = "@";
    c.width = width;
    return c;
}

GridModel::GridModel(tables::WorkArea& area, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), mArea(area), mColumns(std::move(columns)) {
    refresh();
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(mRecnos.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(mColumns.size());
}

GridModel::Kind GridModel::kind(int c) const {
    const GridColumn& col = column(c);
    // A computed column has no field type to look at: a picture makes it a number, otherwise it is
    // text. A field the area does not know also counts as text.
    if (col.field.empty()) return col.picture.empty() ? Kind::Text : Kind::Number;
    const int pos = mArea.fieldPos(col.field);
    if (pos < 0) return Kind::Text;
    switch (mArea.fields()[static_cast<std::size_t>(pos)].type) {
    case 'N':
        return Kind::Number;
    case 'D':
        return Kind::Date;
    case 'L':
        return Kind::Logical;
    default:
        return Kind::Text;
    }
}

bool GridModel::editable(int c) const {
    const GridColumn& col = column(c);
    // Editing needs an edit picture and somewhere to put the value: either a bound field or a
    // store callback.
    return !col.editPicture.empty() && (!col.field.empty() || col.store);
}

template <typename Fn> auto GridModel::atRow(int row, Fn fn) const {
    // Reading a row moves the area; it goes back to its record afterwards so that the
    // area keeps standing where the grid's cursor is.
    const std::uint32_t saved = mArea.recno();
    mArea.go(recnoAt(row));
    auto result = fn();
    mArea.go(saved);
    return result;
}

QVariant GridModel::readValue(int c, int row) const {
    const GridColumn& col = column(c);
    if (col.value) return col.value(mArea, row);
    switch (kind(c)) {
    case Kind::Number:
        return mArea.getN(col.field).value();
    case Kind::Date: {
        const format::Date d = mArea.getD(col.field);
        // An empty date becomes an invalid QDate, which the export skips and showValue turns into
        // an empty date.
        if (d.empty()) return QDate();
        return QDate(d.year(), d.month(), d.day());
    }
    case Kind::Logical:
        return mArea.getL(col.field);
    case Kind::Text:
        break;
    }
    return QString::fromStdString(format::RTRIM(mArea.getC(col.field)));
}

QVariant GridModel::rawValue(int row, int c) const {
    // Out-of-range cells answer an invalid QVariant without moving the area.
    if (row < 0 || row >= rowCount() || c < 0 || c >= columnCount()) return {};
    return atRow(row, [&] { return readValue(c, row); });
}

static QString showValue(const QVariant& v, const std::string& picture) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
        v.typeId() == QMetaType::LongLong) {
        const double d = v.toDouble();
        if (picture.empty()) return QString::fromStdString(format::STR(format::Number(d, 10, 2)));
        return QString::fromStdString(format::TRANSFORM(d, picture));
    }
    if (v.typeId() == QMetaType::QDate) {
        const QDate q = v.toDate();
        format::Date d;
        if (q.isValid()) d = format::Date::fromYMD(q.year(), q.month(), q.day());
        return QString::fromStdString(format::DTOC(d));
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    return v.toString();
}

QString GridModel::text(int row, int c) const {
    return showValue(rawValue(row, c), column(c).picture);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const GridColumn& col = column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::EditRole: {
        const QVariant v = rawValue(index.row(), index.column());
        // The QString check is needed because a numeric-looking string also converts to double;
        // only real numbers go through the edit picture.
        if (!col.editPicture.empty() && v.canConvert<double>() && v.typeId() != QMetaType::QString)
            // The picture's form without its blanks: "$0.00", "1,234.50".
            return QString::fromStdString(format::TRANSFORM(v.toDouble(), col.editPicture))
                .remove(QLatin1Char(' '));
        // Dates keep their padding, while other values are trimmed so the editor starts without
        // surrounding blanks.
        if (v.typeId() == QMetaType::QDate) return showValue(v, col.picture);
        return showValue(v, col.picture).trimmed();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col.alignment);
    case Qt::BackgroundRole:
        // Parity is of the 1-based position: row 0 is position 1 and takes mOdd, and row 1 takes
        // mEven.
        return (index.row() + 1) % 2 == 0 ? mEven : mOdd;
    case Qt::ForegroundRole:
        return mText;
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    if (section < 0 || section >= columnCount()) return {};
    const GridColumn& col = column(section);
    switch (role) {
    case Qt::DisplayRole:
        return col.header;
    case Qt::DecorationRole:
        // A bitmap number shows only after its pixmap has been set through setHeaderPixmaps.
        if (col.headerBitmap == 1 && !mActive.isNull()) return mActive;
        if (col.headerBitmap == 2 && !mInactive.isNull()) return mInactive;
        return {};
    case Qt::SizeHintRole:
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (editable(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

format::Number GridModel::parseNumber(const QString& text) {
    std::string clean;
    for (const QChar ch : text) {
        // Everything except digits, '.' and '-' is dropped before VAL, so "$1,234.50" becomes
        // "1234.50". A comma is therefore always removed, never read as a decimal point.
        if (ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char('-'))
            clean.push_back(static_cast<char>(ch.toLatin1()));
    }
    return format::VAL(clean);
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only EditRole writes on columns that editable accepts are taken, and the write runs with the
    // area moved to the row's record.
    if (role != Qt::EditRole || !index.isValid() || !editable(index.column())) return false;
    const int row = index.row();
    const GridColumn& col = column(index.column());
    const Kind k = kind(index.column());
    const bool ok = atRow(row, [&] {
        tables::Status st;
        if (k == Kind::Text) {
            std::string text = value.toString().toStdString();
            // A '!' anywhere in the edit picture turns the text to upper case, as "@!" does.
            if (col.editPicture.find('!') != std::string::npos) text = format::UPPER(text);
            st = mArea.put(col.field, text);
        } else if (k == Kind::Date) {
            st = mArea.put(col.field, format::CTOD(value.toString().trimmed().toStdString()));
        } else {
            const format::Number v = parseNumber(value.toString());
            // A store callback replaces both the put and the commit, and its answer becomes the
            // result as it is.
            if (col.store) return col.store(mArea, v, row);
            st = mArea.put(col.field, v.value());
        }
        if (!st) return false;
        // A failed put stops before the commit; otherwise the commit's status decides the result.
        return static_cast<bool>(mArea.commit());
    });
    if (!ok) return false;
    // Every cell is redrawn, not only the edited one, because computed columns and store callbacks
    // can read or change other values of the record. stored then lets the view choose the next
    // cell.
    redraw();
    emit stored(row, index.column());
    return true;
}

void GridModel::refresh() {
    // The reset brackets the walk so that attached views drop their indexes before mRecnos
    // changes.
    beginResetModel();
    mRecnos.clear();
    const std::uint32_t saved = mArea.recno();
    mArea.goTop();
    // Rows follow the area's own skip order, so its order and scope decide which records the grid
    // shows and in what order.
    while (!mArea.eof()) {
        mRecnos.push_back(mArea.recno());
        mArea.skip(1);
    }
    mArea.go(saved);
    endResetModel();
}

void GridModel::redraw() {
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

std::uint32_t GridModel::recnoAt(int row) const {
    // An out-of-range row gives a record number one past the area's record count.
    if (row < 0 || row >= rowCount()) return mArea.recCount() + 1;
    return mRecnos[static_cast<std::size_t>(row)];
}

int GridModel::rowOfRecno(std::uint32_t recno) const {
    // A linear search over the rows of the last refresh.
    for (std::size_t i = 0; i < mRecnos.size(); ++i)
        if (mRecnos[i] == recno) return static_cast<int>(i);
    return -1;
}

int GridModel::currentRow() const {
    // At end of file there is no current row, even though the area still answers a record number.
    if (mArea.eof()) return -1;
    return rowOfRecno(mArea.recno());
}

void GridModel::goRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    mArea.go(recnoAt(row));
}

void GridModel::setHeaderBitmap(int c, int n) {
    if (c < 0 || c >= columnCount()) return;
    mColumns[static_cast<std::size_t>(c)].headerBitmap = n;
    emit headerDataChanged(Qt::Horizontal, c, c);
}

void GridModel::setHeaderPixmaps(const QPixmap& active, const QPixmap& inactive) {
    mActive = active;
    mInactive = inactive;
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void GridModel::setRowColours(QColor even, QColor odd, QColor text) {
    mEven = even;
    mOdd = odd;
    mText = text;
    redraw();
}

} // namespace kit
