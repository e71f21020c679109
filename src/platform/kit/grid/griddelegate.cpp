#include "platform/kit/grid/griddelegate.h"

#include "platform/kit/grid/gridmodel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace kit {

GridDelegate::GridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("cellEditor"));
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto* model = qobject_cast<const GridModel*>(index.model());
    const GridModel::Kind kind = model ? model->kind(index.column()) : GridModel::Kind::Number;
    if (kind == GridModel::Kind::Number) {
        // Numbers as the edit pictures write them: digits, point, sign, separators.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[-$ 0-9.,%]*")), edit));
    } else {
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const int pos = model ? model->area().fieldPos(model->column(index.column()).field) : -1;
        if (kind == GridModel::Kind::Text && pos >= 0)
            edit->setMaxLength(model->area().fields()[static_cast<std::size_t>(pos)].width);
        if (kind == GridModel::Kind::Date) edit->setInputMask(QStringLiteral("99/99/9999"));
    }
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(index.data(Qt::EditRole).toString());
        edit->selectAll();
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    // Only the Enter key stores; any other way of committing is ignored.
    if (!editor->property(kEnterProperty).toBool()) return;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) model->setData(index, edit->text(), Qt::EditRole);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor) return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            editor->setProperty(kEnterProperty, true);
            emit commitData(editor);
            editor->setProperty(kEnterProperty, false);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        case Qt::Key_Escape:
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        default: break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the cell drops the edit.
        if (editor->isVisible()) emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace kit
