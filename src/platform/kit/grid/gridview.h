#pragma once
// The grid of the screens: a table view over a GridModel with the columns' widths,
// alternating row colours, frozen leading columns, header bitmaps, in-place editing
// stored only by Enter, the cursor moving after a store, double-click actions and an
// incremental search text.
#include "platform/kit/grid/gridmodel.h"

#include <QPointer>
#include <QTableView>

#include <map>

namespace kit {

class GridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::edit;
    // Where the cursor goes after a cell is stored with Enter.
    enum class AfterEnter { Stay, NextRow, NextColumn };

    explicit GridView(QWidget* parent = nullptr);

    // The view does not own the model.
    void setGridModel(GridModel* model);
    GridModel* gridModel() const { return mModel; }

    void setFrozenColumns(int n);
    int frozenColumns() const { return mFrozenCount; }
    QTableView* frozenView() const { return mFrozen; }
    void setAfterEnter(AfterEnter move) { mAfterEnter = move; }
    // A column of its own: where the cursor goes after a cell of `column` is stored.
    void setAfterEnter(int column, AfterEnter move) { mColumnAfterEnter[column] = move; }
    // Whole rows highlighted (a browse) or the current cell (an edited grid).
    void setRowMarquee(bool wholeRow);

    // Typed keys build a search text (Backspace takes the last character off); each
    // change is announced by searchTextChanged. Off by default.
    void setIncrementalSearch(bool on) { mSearchOn = on; }
    QString searchText() const { return mSearchText; }
    void clearSearch() { mSearchText.clear(); }

    // Cursor and area together.
    void goTop();
    void goBottom();
    // Reads the rows again and puts the cursor on the area's record.
    void refresh();
    // Puts the cursor on the row of the area's record.
    void syncToArea();

signals:
    void searchTextChanged(const QString& text);
    void rowActivated(int row);
    void headerClicked(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    void applyColumns();
    void setupFrozen();
    void updateFrozenGeometry();
    void onStored(int row, int column);

    QPointer<GridModel> mModel;
    QTableView* mFrozen = nullptr;
    int mFrozenCount = 0;
    AfterEnter mAfterEnter = AfterEnter::Stay;
    std::map<int, AfterEnter> mColumnAfterEnter;
    bool mSearchOn = false;
    QString mSearchText;
    QModelIndex mPendingMove;
};

} // namespace kit
