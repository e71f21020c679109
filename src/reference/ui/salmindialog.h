#pragma once
// The minimum wages of the three zones and the zone in use.
#include "reference/editorindices.h"
#include "shell/state/programstate.h"

#include <QDialog>

#include <memory>

namespace Ui {
class SALMIN_GRALES;
}

namespace reference::ui {

class SalMinDialog : public QDialog {
    Q_OBJECT
public:
    SalMinDialog(QWidget* parent, EditorEnv& env, shell::ProgramState& st);
    ~SalMinDialog() override;

    // The buffer as the fields hold it now.
    SalMinBuffer buffer() const;
    void done(int result) override;

private:
    void aceptar();

    EditorEnv& mEnv;
    shell::ProgramState& mState;
    std::unique_ptr<Ui::SALMIN_GRALES> mUi;
    SalMinBuffer mLoaded;
};

} // namespace reference::ui
