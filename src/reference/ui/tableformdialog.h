#pragma once
// The form that adds or edits one tariff or adjustment table: the header fields and
// the in-place grid of its rows.
#include "platform/kit/grid/gridmodel.h"
#include "platform/kit/grid/gridview.h"
#include "reference/editortables.h"
#include "shell/state/programstate.h"

#include <QDialog>

#include <cstdint>
#include <memory>


namespace Ui {
class TABLAS_CATALOGO;
class TABLAS_GRALES;
} // namespace Ui

namespace reference::ui {

class TableFormDialog : public QDialog {
    Q_OBJECT
public:
    TableFormDialog(QWidget* parent, EditorEnv& env, const shell::ProgramState& st, TableKind kind,
                    EditMode mode);
    ~TableFormDialog() override;

    // False when the form cannot open (the edited header is locked elsewhere).
    bool ready() const { return mReady; }
    bool saved() const { return mSaved; }
    kit::GridView* grid() const;
    kit::GridModel* rowModel() const { return mModel.get(); }
    // The buffer as the fields hold it now.
    HeaderBuffer buffer() const;

    // The columns of the row grid of an editor.
    static std::vector<kit::GridColumn> rowColumns(TableKind kind, EditorEnv& env);

    void done(int result) override;

private:
    void leaveNumero();
    void leaveRenglones();
    void aceptar();
    void cancelar();
    void borrar();
    void finish();

    EditorEnv& mEnv;
    const shell::ProgramState& mState;
    TableKind mKind;
    EditMode mMode;
    std::unique_ptr<Ui::TABLAS_CATALOGO> mUi;
    std::unique_ptr<Ui::TABLAS_GRALES> mPage;
    std::unique_ptr<kit::GridModel> mModel;
    std::uint32_t mHeaderRecno = 0;
    double mShownNumber = 0; // the number whose rows the grid shows
    bool mReady = false;
    bool mSaved = false;
    bool mFinished = false;
};

} // namespace reference::ui
