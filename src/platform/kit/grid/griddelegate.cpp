#include "platform/kit/grid/griddelegate.h"

#include "platform/kit/grid/gridmodel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <string>

namespace kit {

namespace {

// What an edit picture lets the user type: as many whole digits as it has digit
// positions before its decimal point ("$" and "*" included) and as many decimals as
// it has after it. Its "$", separators, blanks and "%" may stand in the text.
class PictureNumberValidator : public QValidator {
public:
    PictureNumberValidator(const std::string& picture, QObject* parent) : QValidator(parent) {
        bool digitSeen = false;
        bool point = false;
        for (const char ch : picture) {
            const bool digit = ch == '9' || ch == '#' || ch == '$' || ch == '*';
            if (digit) {
                digitSeen = true;
                ++(point ? mDecimals : mIntegers);
            } else if (ch == '.' && digitSeen && !point) {
                point = true;
            }
        }
    }

    State validate(QString& input, int&) const override {
        int integers = 0;
        int decimals = 0;
        bool point = false;
        bool sign = false;
        for (const QChar ch : input) {
            if (ch.isDigit()) {
                if (point ? ++decimals > mDecimals : ++integers > mIntegers) return Invalid;
            } else if (ch == QLatin1Char('.')) {
                if (point || mDecimals == 0) return Invalid;
                point = true;
            } else if (ch == QLatin1Char('-')) {
                if (sign || integers > 0 || point) return Invalid;
                sign = true;
            } else if (ch != QLatin1Char('$') && ch != QLatin1Char(',') && ch != QLatin1Char(' ') &&
                       ch != QLatin1Char('%')) {
                return Invalid;
            }
        }
        return Acceptable;
    }

private:
    int mIntegers = 0;
    int mDecimals = 0;
};

} // namespace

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
        // Numbers as the edit pictures write them: digits, point, sign, separators,
        // no more digits than the picture has places for.
        const std::string& picture =
            model ? model->column(index.column()).editPicture : std::string();
        if (!picture.empty())
            edit->setValidator(new PictureNumberValidator(picture, edit));
        else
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
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the cell drops the edit.
        if (editor->isVisible()) emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace kit
