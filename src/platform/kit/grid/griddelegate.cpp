/*
 * Supplies grid cell editors chosen by a GridModel column's kind: a compact PictureField for
 * number columns with an edit picture, a DateField for dates, and otherwise a plain QLineEdit,
 * either filtered to numbers or capped to the field width. setEditorData loads picture and date
 * editors from the model's raw values. setModelData writes an editor's text back only while the
 * Enter flag is on, and eventFilter sets that flag around the commit it emits. eventFilter also
 * turns Escape, Tab and focus loss into closes without storing.
 */
#include "platform/kit/grid/griddelegate.h"

#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/picturefield.h"
#include "platform/kit/grid/gridmodel.h"

#include <QDate>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <string>

namespace kit {

GridDelegate::GridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    const auto* model = qobject_cast<const GridModel*>(index.model());
    // Without a GridModel the cell is treated as a number column with no picture, which gives a
    // filtered line edit.
    const GridModel::Kind kind = model ? model->kind(index.column()) : GridModel::Kind::Number;
    const std::string picture = model ? model->column(index.column()).editPicture : std::string();
    QLineEdit* edit = nullptr;
    if (kind == GridModel::Kind::Number && !picture.empty()) {
        // A cell takes only what its edit picture can hold: digits in its places, one
        // point where it has decimals; no sign, no separators typed.
        auto* field = new PictureField(QString::fromStdString(picture), parent);
        field->setCompact(true);
        // Stored decimals come from the area field the column shows; a column without such a field
        // keeps the picture's decimals.
        const int pos = model->area().fieldPos(model->column(index.column()).field);
        if (pos >= 0)
            field->setStoredDecimals(
                model->area().fields()[static_cast<std::size_t>(pos)].decimals);
        edit = field;
    } else if (kind == GridModel::Kind::Date) {
        auto* field = new DateField(parent);
        // Its minimum width is cleared so it can shrink to the cell.
        field->setMinimumWidth(0);
        edit = field;
    } else {
        edit = new QLineEdit(parent);
        if (kind == GridModel::Kind::Number) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Accepts an optional '-', digits, at most one point and more digits; an empty text
            // also passes.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("-?[0-9]*[.]?[0-9]*")), edit));
        } else {
            edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            const int pos =
                model ? model->area().fieldPos(model->column(index.column()).field) : -1;
            // Only text columns with a known field get a length limit, taken from that field's
            // width.
            if (kind == GridModel::Kind::Text && pos >= 0)
                edit->setMaxLength(model->area().fields()[static_cast<std::size_t>(pos)].width);
        }
    }
    edit->setObjectName(QStringLiteral("cellEditor"));
    edit->setFrame(false);
    // Ignored size policies let the view set the editor to the cell's size.
    edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const auto* model = qobject_cast<const GridModel*>(index.model());
    if (auto* field = qobject_cast<PictureField*>(editor); field && model) {
        // From the stored value, not its text: a value the picture shows as asterisks
        // must not come back as 0.
        const QVariant v = model->rawValue(index.row(), index.column());
        const double d = v.toDouble();
        // The value gets the field's own decimal count, and the whole text is selected so typing
        // replaces it.
        field->setValue(format::Number(d, format::resultInts(d), field->decimals()));
        field->selectAll();
        return;
    }
    if (auto* field = qobject_cast<DateField*>(editor)) {
        // A missing model or an invalid date shows an empty Date.
        const QDate q = model ? model->rawValue(index.row(), index.column()).toDate() : QDate();
        field->setDate(q.isValid() ? format::Date::fromYMD(q.year(), q.month(), q.day())
                                   : format::Date());
        field->selectAll();
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(index.data(Qt::EditRole).toString());
        edit->selectAll();
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    // Only the Enter key stores; any other way of committing is ignored.
    if (!editor->property(kEnterProperty).toBool()) return;
    // The editor's text goes to the model in the edit role; for a picture field this is its
    // compact text.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor) return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The flag is raised only around this commitData, so setModelData stores for this emit
            // and no other.
            editor->setProperty(kEnterProperty, true);
            emit commitData(editor);
            editor->setProperty(kEnterProperty, false);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        case Qt::Key_Escape:
            // Escape closes with no commit, so the cell keeps its stored value.
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab closes without committing, so whatever was typed is dropped.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the cell drops the edit; the editor's own calendar does not leave it.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
        // Returning false still lets the editor itself receive the focus-out.
        if (editor->isVisible()) emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace kit
