/*
 * A table view for a GridModel that keeps the work area and the cursor in step. currentChanged
 * moves the area to the cursor's row, and syncToArea moves the cursor to the area's record after
 * the model is set, refreshed or the area is moved. Leading columns can be frozen by a second
 * QTableView laid over the view, sharing its model, selection model and vertical scroll. Editing
 * starts with Enter or any key; when the model emits stored, the cell to go to is kept in
 * mPendingMove and applied only once closeEditor has closed the editor. With search on, typed
 * characters collect in mSearchText and are reported through searchTextChanged instead of starting
 * an edit.
 */
#include "platform/kit/grid/gridview.h"

#include "platform/kit/grid/griddelegate.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace kit {

GridView::GridView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new GridDelegate(this));
    // AnyKeyPressed lets typing start an edit; keyPressEvent checks keys first for Enter and for
    // the search text.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Row order is the order that refresh read from the area.
    setSortingEnabled(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    setWordWrap(false);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowActivated(index.row()); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit headerClicked(section); });
}

void GridView::setRowMarquee(bool wholeRow) {
    setSelectionBehavior(wholeRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void GridView::setGridModel(GridModel* model) {
    // Only the previous model's connections to this view are dropped.
    if (mModel) disconnect(mModel, nullptr, this, nullptr);
    mModel = model;
    setModel(model);
    if (!model) return;
    connect(model, &GridModel::stored, this, &GridView::onStored);
    // A reset can change the rows and columns, so the frozen view's hidden columns and widths are
    // set again after each one.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (mFrozen) setupFrozen();
    });
    // Widths are applied first because setupFrozen copies them into the frozen view.
    applyColumns();
    setupFrozen();
    syncToArea();
}

void GridView::applyColumns() {
    if (!mModel) return;
    const QFontMetrics fm(font());
    for (int c = 0; c < mModel->columnCount(); ++c) {
        const kit::GridColumn& col = mModel->column(c);
        // The widths are those of the program's screens; a larger font widens a column
        // so that its picture is never cut.
        int width = col.width;
        // For example, a picture measuring 90 pixels in the current font gives max(80, 102) = 102
        // for an 80-pixel column.
        if (!col.picture.empty())
            width = std::max(width, fm.horizontalAdvance(QString::fromStdString(col.picture)) + 12);
        setColumnWidth(c, width);
    }
}

void GridView::setFrozenColumns(int n) {
    mFrozenCount = n;
    setupFrozen();
}

void GridView::setupFrozen() {
    // A count of zero or less, or no model, hides an existing frozen view without deleting it.
    if (mFrozenCount <= 0 || !mModel) {
        if (mFrozen) mFrozen->hide();
        return;
    }
    if (!mFrozen) {
        // A second view over the same model lies on the leading columns and does not
        // scroll sideways; both views share the selection.
        mFrozen = new QTableView(this);
        mFrozen->setObjectName(QStringLiteral("frozen"));
        mFrozen->setFocusPolicy(Qt::NoFocus);
        mFrozen->verticalHeader()->hide();
        mFrozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        mFrozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        mFrozen->horizontalHeader()->setHighlightSections(false);
        mFrozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        mFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        mFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        mFrozen->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        mFrozen->setWordWrap(false);
        // Both views scroll by pixels so that the mirrored vertical scroll values mean the same
        // offset.
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // The viewport goes under the frozen view so the fixed columns are painted over the
        // scrolled ones.
        viewport()->stackUnder(mFrozen);
        connect(mFrozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, mFrozen->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(mFrozen->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this](int section) { emit headerClicked(section); });
        connect(mFrozen, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { emit rowActivated(index.row()); });
        // Resizing a leading column in the main header resizes the same column of the frozen view
        // and refits the overlay.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int section, int, int size) {
                    if (mFrozen && section < mFrozenCount) {
                        mFrozen->setColumnWidth(section, size);
                        updateFrozenGeometry();
                    }
                });
    }
    if (mFrozen->model() != mModel) mFrozen->setModel(mModel);
    // Sharing the selection model makes both views show and change the same current row.
    mFrozen->setSelectionModel(selectionModel());
    mFrozen->setSelectionBehavior(selectionBehavior());
    for (int c = 0; c < mModel->columnCount(); ++c) {
        mFrozen->setColumnHidden(c, c >= mFrozenCount);
        mFrozen->setColumnWidth(c, columnWidth(c));
    }
    mFrozen->show();
    updateFrozenGeometry();
}

void GridView::updateFrozenGeometry() {
    if (!mFrozen) return;
    int width = 0;
    for (int c = 0; c < mFrozenCount && mModel && c < mModel->columnCount(); ++c)
        width += columnWidth(c);
    // The overlay sits after the vertical header and the frame, is as wide as the frozen columns,
    // and is tall enough to cover the horizontal header and the viewport.
    mFrozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                         viewport()->height() + horizontalHeader()->height());
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Moving left onto a scrollable column whose left edge lies under the overlay scrolls sideways
    // so the column starts right after the frozen columns. For example, with frozen columns 100
    // pixels wide, the cell at x 40 and the scroll at 300, the new value is 300 + 40 - 100 = 240.
    if (mFrozen && cursorAction == MoveLeft && current.column() >= mFrozenCount &&
        visualRect(current).topLeft().x() < mFrozen->columnWidth(0) * mFrozenCount) {
        int width = 0;
        for (int c = 0; c < mFrozenCount; ++c) width += columnWidth(c);
        const int newValue =
            horizontalScrollBar()->value() + visualRect(current).topLeft().x() - width;
        horizontalScrollBar()->setValue(newValue);
    }
    return current;
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Indexes in the frozen columns are not scrolled to, since the overlay always shows those
    // columns.
    if (index.column() >= mFrozenCount || !mFrozen) QTableView::scrollTo(index, hint);
}

void GridView::goTop() {
    if (!mModel) return;
    mModel->area().goTop();
    syncToArea();
}

void GridView::goBottom() {
    if (!mModel) return;
    mModel->area().goBottom();
    syncToArea();
}

void GridView::refresh() {
    if (!mModel) return;
    // The column is remembered because the reset drops the current index and syncToArea would fall
    // back to column 0; column 0 itself needs no restoring.
    const int column = currentIndex().isValid() ? currentIndex().column() : -1;
    mModel->refresh();
    syncToArea();
    if (column > 0 && currentIndex().isValid())
        setCurrentIndex(mModel->index(currentIndex().row(), column));
}

void GridView::syncToArea() {
    if (!mModel) return;
    int row = mModel->currentRow();
    if (row < 0) {
        // The area stands on a record the grid does not show (deleted, out of the
        // scope, end of file): the grid and the area go to the first row.
        if (mModel->rowCount() == 0) {
            mModel->area().goTop();
            selectionModel()->clearCurrentIndex();
            clearSelection();
            return;
        }
        row = 0;
        mModel->goRow(0);
    }
    // The current column is kept while it is still valid, so moving between records does not jump
    // back to the first column.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (column < 0 || column >= mModel->columnCount()) column = 0;
    setCurrentIndex(mModel->index(row, column));
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The area follows the cursor, as the browses of the program expect.
    if (mModel && current.isValid()) mModel->goRow(current.row());
    // The frozen view is repainted so that its part of the current row is redrawn too.
    if (mFrozen) mFrozen->viewport()->update();
}

void GridView::onStored(int row, int column) {
    if (!mModel) return;
    const auto own = mColumnAfterEnter.find(column);
    // A column's own entry in mColumnAfterEnter overrides mAfterEnter. NextRow on the last row and
    // NextColumn on the last column both stay on the edited cell.
    switch (own != mColumnAfterEnter.end() ? own->second : mAfterEnter) {
    case AfterEnter::Stay:
        // The move is only noted here, because the editor is still open when setData emits stored.
        mPendingMove = mModel->index(row, column);
        break;
    case AfterEnter::NextRow:
        mPendingMove = mModel->index(row + 1 < mModel->rowCount() ? row + 1 : row, column);
        break;
    case AfterEnter::NextColumn:
        mPendingMove = mModel->index(row, column + 1 < mModel->columnCount() ? column + 1 : column);
        break;
    }
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool opened = QTableView::edit(index, trigger, event);
    // The fixed columns lie over the view, and so over its cell editor: while one of
    // their cells is typed the view shows the columns itself.
    if (opened && mFrozen && index.column() < mFrozenCount && state() == EditingState)
        mFrozen->hide();
    return opened;
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The base class runs first, closing the editor and handling its hint; the pending move then
    // sets the cursor last, so it is the position that stays.
    QTableView::closeEditor(editor, hint);
    if (mFrozen && mFrozenCount > 0 && mModel) mFrozen->show();
    if (mPendingMove.isValid()) {
        const QModelIndex target = mPendingMove;
        mPendingMove = QModelIndex();
        setCurrentIndex(target);
    }
}

void GridView::keyPressEvent(QKeyEvent* event) {
    const bool editing = state() == QAbstractItemView::EditingState;
    // Enter outside editing opens the editor on an editable current cell instead of going to the
    // view's default handling.
    if (!editing && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const QModelIndex index = currentIndex();
        if (index.isValid() && (index.flags() & Qt::ItemIsEditable)) {
            edit(index);
            return;
        }
    }
    // Search keys are consumed before the base class so that, with AnyKeyPressed set, they do not
    // open an editor.
    if (mSearchOn && !editing) {
        if (event->key() == Qt::Key_Backspace) {
            if (!mSearchText.isEmpty()) {
                mSearchText.chop(1);
                emit searchTextChanged(mSearchText);
            }
            // Backspace is swallowed even when the search text is already empty.
            return;
        }
        const QString typed = event->text();
        // Control combinations and non-printing keys pass through to the base class.
        if (!typed.isEmpty() && typed.at(0).isPrint() &&
            !(event->modifiers() & Qt::ControlModifier)) {
            mSearchText += typed;
            emit searchTextChanged(mSearchText);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

} // namespace kit
