#pragma once
// The acquisition wizard: the three pages of one calculation type on the calculation
// frame ("Generales", "Adquirientes", "Vendedores"), the grids over AuxAdqA and
// AuxVenA, and the buttons that calculate, save and write the Declaranot files. It
// only collects the input and calls the acquisition routines; the rules are theirs.
#include "acquisition/calcstate.h"
#include "acquisition/savedcalc.h"
#include "alienation/handover.h"
#include "platform/format/date.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace Ui {
class AVALUO_GRALES;
class MONTO_GRALES;
class ADQUIRIENTESA_GRALES;
class VENDEDORESA_GRALES;
} // namespace Ui

namespace kit {
class CalcFrame;
class FieldForm;
class GridModel;
class GridView;
} // namespace kit

namespace shell {
struct ProgramState;
}

namespace acquisition::ui {

// The file dialog: the question, and whether it opens an existing file (the reopen)
// or takes a new name (the save and the Declaranot files). Answers "" when cancelled.
using FileDialog = std::function<std::string(const FileQuestion&, bool open)>;

// The dialog of the program: a file dialog over the program's own windows.
FileDialog programFileDialog(QWidget* parent);

// What a wizard works with.
struct WizardEnv {
    QWidget* parent = nullptr;
    tables::Engine& db;
    const shell::ProgramState& program; // program folder, notary, gradients
    alienation::Handover& handover;     // travels with a saved calculation
    FileDialog fileDialog;
    kit::Prompter* prompter = nullptr; // nullptr: the frame's own message boxes
    format::Date today;
};

class AcquisitionWizard : public QObject {
    Q_OBJECT
public:
    // A new calculation of the type (empty base) or the stored calculation B, whose
    // tables were already loaded by the reopen.
    AcquisitionWizard(const WizardEnv& env, Kind kind, const std::filesystem::path& base);
    ~AcquisitionWizard() override;

    kit::CalcFrame* frame() const;
    CalcState& state() { return mState; }
    const kit::GridView* acquirersGrid() const { return mAdqGrid; }
    const kit::GridView* sellersGrid() const { return mVenGrid; }

    // Shows the wizard on its first page and returns when it has closed.
    int exec();

    // The page indexes.
    static constexpr int kGenerales = 0;
    static constexpr int kAdquirientes = 1;
    static constexpr int kVendedores = 2;

private:
    void buildGenerales();
    void buildAdquirientes();
    void buildVendedores();
    FileEnv fileEnv(bool open);
    kit::Prompter& prompter();
    void calculate();
    bool save();
    void exportDeclaranot();
    void rebuildAcquirers();
    void rebuildSellers();
    void inputChanged();
    void show(const tables::Status& st);

    WizardEnv mEnv;
    CalcState mState;
    QPointer<kit::CalcFrame> mFrame;
    kit::FieldForm* mForm = nullptr;
    std::unique_ptr<Ui::AVALUO_GRALES> mAvaluo;
    std::unique_ptr<Ui::MONTO_GRALES> mMonto;
    std::unique_ptr<Ui::ADQUIRIENTESA_GRALES> mAdq;
    std::unique_ptr<Ui::VENDEDORESA_GRALES> mVen;
    kit::GridModel* mAdqModel = nullptr;
    kit::GridModel* mVenModel = nullptr;
    kit::GridView* mAdqGrid = nullptr;
    kit::GridView* mVenGrid = nullptr;
    Number mLastAvaluo, mLastContra; // the amounts as last left, to tell a change
};

// The six wizards: a new calculation (empty base) or the stored one B. They return
// when the wizard has closed.
void DONACION(const WizardEnv& env, const std::filesystem::path& base);
void PRESCRIPCION(const WizardEnv& env, const std::filesystem::path& base);
void CONSTMEJ(const WizardEnv& env, const std::filesystem::path& base);
void ART153(const WizardEnv& env, const std::filesystem::path& base);
void ART189(const WizardEnv& env, const std::filesystem::path& base);
void ART190(const WizardEnv& env, const std::filesystem::path& base);

// The wizard of a type.
void runWizard(const WizardEnv& env, Kind kind, const std::filesystem::path& base);

// "Abrir calculo almacenado": reopens a stored calculation in its wizard.
void ABRECALCULOA(const WizardEnv& env);

} // namespace acquisition::ui
