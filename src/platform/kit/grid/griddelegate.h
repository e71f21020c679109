#pragma once
// The in-place editor of a grid cell: a line edit whose value is stored only when
// the edit ends with the Enter key. Escape, Tab and leaving the cell store nothing.
#include <QStyledItemDelegate>

namespace kit {

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // Set on an editor while the commit of its Enter key runs.
    static constexpr const char* kEnterProperty = "rvEnterCommit";

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};

} // namespace kit
