#pragma once
// The grid editors of TIndices: one row per year, the year frozen, the twelve months
// of the INPC or of the surcharge rates edited in place.
#include "platform/kit/grid/gridmodel.h"
#include "platform/kit/grid/gridview.h"
#include "reference/editortables.h"
#include "shell/state/programstate.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TINDICES_CATALOGO;
class TINDICES_GRALES;
} // namespace Ui

namespace reference::ui {

class IndicesEditorDialog : public QDialog {
    Q_OBJECT
public:
    enum class Values { Inpc, Rates };

    IndicesEditorDialog(QWidget* parent, EditorEnv& env, const shell::ProgramState& st,
                        Values values);
    ~IndicesEditorDialog() override;

    kit::GridView* grid() const;
    kit::GridModel* model() const { return mModel.get(); }

    static std::vector<kit::GridColumn> columns(Values values, EditorEnv& env);

    void agregar();

private:
    EditorEnv& mEnv;
    std::unique_ptr<Ui::TINDICES_CATALOGO> mUi;
    std::unique_ptr<Ui::TINDICES_GRALES> mPage;
    std::unique_ptr<kit::GridModel> mModel;
};

} // namespace reference::ui
