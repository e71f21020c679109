#pragma once
// A table model over an open work area: one row per visible record of the area in
// its controlling order and scope (deleted records are hidden by the engine), one
// column per GridColumn. Cells show the field through the column's picture.
#include "platform/format/date.h"
#include "platform/format/number.h"
#include "platform/tables/engine.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit {

struct GridColumn {
    QString header;
    // Bound field; empty for a computed column (see value).
    std::string field;
    // A computed column: its value for the record the area stands on (row is 0-based).
    // Numbers are answered as double, dates as QDate, texts as QString.
    std::function<QVariant(tables::WorkArea& area, int row)> value;
    std::string picture; // display picture of a number; empty: the default text
    // Empty: not editable. Numbers: the edit picture. Texts: "@" as typed, "@!" in upper
    // case. Dates: any text (read as dd/mm/yyyy).
    std::string editPicture;
    int width = 80; // pixels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int headerBitmap = 0; // 0: none; 1: the active-order picture; 2: the inactive one
    // Stores an edited value into the record the area stands on and answers whether it
    // stored it. Without it the value is put into the field and committed.
    std::function<bool(tables::WorkArea& area, format::Number value, int row)> store;

    // The row's position (1, 2, ...), not editable.
    static GridColumn position(int width,
                               Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // A text field edited as typed.
    static GridColumn text(const char* header, const char* field, int width);
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Text, Number, Date, Logical };

    GridModel(tables::WorkArea& area, std::vector<GridColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    tables::WorkArea& area() const { return mArea; }
    const GridColumn& column(int c) const { return mColumns.at(static_cast<std::size_t>(c)); }
    Kind kind(int c) const;
    bool editable(int c) const;

    // Reads the rows again from the area (order, scope and records may have changed).
    // The area keeps its record.
    void refresh();
    // Redraws every cell without reading the rows again.
    void redraw();

    std::uint32_t recnoAt(int row) const;
    int rowOfRecno(std::uint32_t recno) const; // -1 when not shown
    int currentRow() const;                    // row of the area's record, -1 when none
    // Puts the area on the record of a row (nothing when the row is out of range).
    void goRow(int row);

    // Cell contents: the display text, and the raw value (double, QDate or QString).
    QString text(int row, int c) const;
    QVariant rawValue(int row, int c) const;

    // Header bitmaps: the column's number (1 active, 2 inactive) and the two pictures.
    int headerBitmap(int c) const { return column(c).headerBitmap; }
    void setHeaderBitmap(int c, int n);
    void setHeaderPixmaps(const QPixmap& active, const QPixmap& inactive);

    // Rows at an even position (2, 4, ...) get `even`, the others `odd`.
    void setRowColours(QColor even, QColor odd, QColor text = Qt::black);

    // Reads an edited text as a number: keeps digits, the point and the sign.
    static format::Number parseNumber(const QString& text);

signals:
    // A cell's value was stored from an edit.
    void stored(int row, int column);

private:
    template <typename Fn> auto atRow(int row, Fn fn) const;
    QVariant readValue(int c, int row) const;

    tables::WorkArea& mArea;
    std::vector<GridColumn> mColumns;
    std::vector<std::uint32_t> mRecnos;
    QPixmap mActive;
    QPixmap mInactive;
    QColor mEven{224, 236, 255};
    QColor mOdd{189, 211, 253};
    QColor mText{Qt::black};
};

} // namespace kit
