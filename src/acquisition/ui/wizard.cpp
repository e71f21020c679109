/*
 * Builds and runs the acquisition wizard. The constructor first declares a fresh CalcState for the
 * type. It then either prepares the work tables for a new calculation or reads back the variables
 * of a reopened one, and builds the three pages, binding form fields to the state and grid models
 * to the AuxAdqA and AuxVenA work areas. Edits that change an amount, a share, the equal-shares
 * choice or the number of acquirer rows go through inputChanged, which clears WLYACALCULADO until
 * calculate runs again. Save and the Declaranot export pass a FileEnv over the same tables and
 * prompter to the file routines.
 */
#include "acquisition/ui/wizard.h"

#include "acquisition/calculation.h"
#include "acquisition/rows.h"
#include "platform/kit/base/dialogs.h"
#include "platform/kit/base/qtprompter.h"
#include "platform/kit/fields/fieldform.h"
#include "platform/kit/fields/picturefield.h"
#include "platform/kit/frame/calcframe.h"
#include "platform/kit/grid/gridmodel.h"
#include "platform/kit/grid/gridview.h"
#include "shell/state/programstate.h"
#include "ui_ADQUIRIENTESA_GRALES.h"
#include "ui_AVALUO_GRALES.h"
#include "ui_MONTO_GRALES.h"
#include "ui_VENDEDORESA_GRALES.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QItemSelectionModel>

namespace acquisition::ui {

namespace {

// The share column sits at index 1: setUpGrid and the stored-signal handler in buildAdquirientes
// both rely on that index. The share is shown with a percent sign but edited as a plain number.
std::vector<kit::GridColumn> acquirerColumns() {
    kit::GridColumn prop;
    prop.header = QStringLiteral("Prop.");
    prop.field = "AProp";
    prop.picture = "999.9999%";
    prop.editPicture = "999.9999";
    prop.width = 82;
    prop.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return {kit::GridColumn::position(25, Qt::AlignRight | Qt::AlignVCenter),
            prop,
            kit::GridColumn::text("Nombre", "Nombre", 150),
            kit::GridColumn::text("Domicilio", "Domi", 150),
            kit::GridColumn::text("RFC", "RFC", 82),
            kit::GridColumn::text("CURP", "Curp", 150)};
}

// Sellers have no share column, so setUpGrid is given -1 here, a column no index matches, and
// Enter always moves right.
std::vector<kit::GridColumn> sellerColumns() {
    return {kit::GridColumn::position(25, Qt::AlignRight | Qt::AlignVCenter),
            kit::GridColumn::text("Nombre", "Nombre", 200),
            kit::GridColumn::text("Domicilio", "Domi", 175),
            kit::GridColumn::text("RFC", "RFC", 82), kit::GridColumn::text("CURP", "Curp", 150)};
}

// Both grids: the first three columns frozen, alternating row colours; Enter moves
// down in the share column and right in the text columns.
void setUpGrid(kit::GridView* view, kit::GridModel* model, int shareColumn) {
    view->setGridModel(model);
    view->setFrozenColumns(3);
    view->setRowMarquee(false);
    model->setRowColours(QColor(193, 221, 255), QColor(221, 245, 255));
    // This is the starting behaviour, used until the first change of the current cell lets the
    // handler below choose per column.
    view->setAfterEnter(kit::GridView::AfterEnter::NextColumn);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [view, shareColumn](const QModelIndex& current, const QModelIndex&) {
                         view->setAfterEnter(current.column() == shareColumn
                                                 ? kit::GridView::AfterEnter::NextRow
                                                 : kit::GridView::AfterEnter::NextColumn);
                     });
}

} // namespace

// A cancelled Qt dialog returns an empty QString, which becomes "", the answer the file routines
// take as a cancel.
FileDialog programFileDialog(QWidget* parent) {
    return [parent](const FileQuestion& q, bool open) {
        const QString filter = QString::fromStdString(q.filterName + " (" + q.filterPattern + ")");
        const QString title = QString::fromStdString(q.title);
        const QString start = QString::fromStdString(q.startFolder.string());
        // The save asks itself before anything is replaced.
        const QString name =
            open ? QFileDialog::getOpenFileName(parent, title, start, filter)
                 : QFileDialog::getSaveFileName(parent, title, start, filter, nullptr,
                                                QFileDialog::DontConfirmOverwrite);
        return name.toStdString();
    };
}

// Order matters here. declare resets mState before anything binds to it. Then startRows prepares
// the tables for a new calculation, or reopenVariables reads the stored variables over the
// declared state (the tables were loaded by the reopen). The pages are built only after that, so
// the form shows the final values.
AcquisitionWizard::AcquisitionWizard(const WizardEnv& env, Kind kind,
                                     const std::filesystem::path& base)
    : mEnv(env) {
    declare(mState, kind, env.today);
    const kit::FrameLook look{env.program.programFolder, env.program.WBGRADDLG,
                              env.program.WBGRADFOL};
    mFrame = new kit::CalcFrame(env.parent, look, QString::fromUtf8(kindInfo(kind).title));
    // Without an injected prompter, the frame's own message boxes answer.
    if (env.prompter) mFrame->setPrompter(env.prompter);
    if (base.empty()) {
        show(startRows(env.db));
    } else {
        FileEnv files = fileEnv(true);
        reopenVariables(files, mState, base);
    }
    // These are taken after any reopen, so leaving an amount field unchanged after reopening does
    // not count as a change.
    mLastAvaluo = mState.WM_NAVALUO;
    mLastContra = mState.WM_NCONTRA;
    mForm = new kit::FieldForm(mFrame);
    buildGenerales();
    buildAdquirientes();
    buildVendedores();
    mFrame->setOnCalculate([this] { calculate(); });
    mFrame->setOnSave([this] { return save(); });
    mFrame->setCurrentPage(kGenerales);
}

// mFrame is a QPointer. If the frame was already destroyed elsewhere, data() is null and the
// delete does nothing.
AcquisitionWizard::~AcquisitionWizard() {
    delete mFrame.data();
}

kit::CalcFrame* AcquisitionWizard::frame() const {
    return mFrame.data();
}

int AcquisitionWizard::exec() {
    return mFrame->exec();
}

kit::Prompter& AcquisitionWizard::prompter() {
    return mFrame->prompter();
}

// Only a failed status reaches the user, as a stop message. Success stays silent.
void AcquisitionWizard::show(const tables::Status& st) {
    if (!st) prompter().stop(st.message);
}

// The dialog is copied into the lambda with the open flag fixed. With no dialog set, every
// question answers "", which the file routines treat as cancelled.
FileEnv AcquisitionWizard::fileEnv(bool open) {
    FileDialog dialog = mEnv.fileDialog;
    return FileEnv{mEnv.db, prompter(), mEnv.handover, [dialog, open](const FileQuestion& q) {
                       return dialog ? dialog(q, open) : std::string();
                   }};
}

void AcquisitionWizard::inputChanged() {
    // Results on the screen no longer match the input: a new calculation is due
    // before the calculation is saved or exported.
    mState.WLYACALCULADO = false;
}

// Article kinds get the page with both the contract amount and the appraisal. The other kinds get
// the appraisal page only, so contra stays null and is never bound.
void AcquisitionWizard::buildGenerales() {
    auto* page = new QWidget;
    kit::PictureField* contra = nullptr;
    kit::PictureField* avaluo = nullptr;
    if (isArticle(mState.kind)) {
        mMonto = std::make_unique<Ui::MONTO_GRALES>();
        mMonto->setupUi(page);
        contra = mMonto->c101;
        avaluo = mMonto->c102;
    } else {
        mAvaluo = std::make_unique<Ui::AVALUO_GRALES>();
        mAvaluo->setupUi(page);
        avaluo = mAvaluo->c102;
    }
    mFrame->addPage(page, QStringLiteral("Generales"), {{51, kit::PageButton::Next}});
    if (contra) {
        mForm->bind(contra, mState.WM_NCONTRA);
        // A change is judged against the value when the field was last left. For example, an
        // amount left at 100 and left again at 100 keeps the calculation. Left at 120, it clears
        // it, and 120 becomes the new reference.
        mForm->onLeave(contra, [this] {
            if (mState.WM_NCONTRA != mLastContra) inputChanged();
            mLastContra = mState.WM_NCONTRA;
        });
    }
    mForm->bind(avaluo, mState.WM_NAVALUO);
    mForm->onLeave(avaluo, [this] {
        if (mState.WM_NAVALUO != mLastAvaluo) inputChanged();
        mLastAvaluo = mState.WM_NAVALUO;
    });
}

void AcquisitionWizard::buildAdquirientes() {
    auto* page = new QWidget;
    mAdq = std::make_unique<Ui::ADQUIRIENTESA_GRALES>();
    mAdq->setupUi(page);
    mFrame->addPage(page, QStringLiteral("Adquirientes"),
                    {{51, kit::PageButton::Previous}, {52, kit::PageButton::Calculate}});
    mAdqModel = new kit::GridModel(mEnv.db.area("AuxAdqA"), acquirerColumns(), page);
    mAdqGrid = mAdq->c110;
    setUpGrid(mAdqGrid, mAdqModel, 1);
    // Only edits to the share column (column 1) make the calculation stale. Names, addresses, RFC
    // and CURP edits do not.
    connect(mAdqModel, &kit::GridModel::stored, this, [this](int, int column) {
        if (column == 1) inputChanged();
    });

    mForm->bind(mAdq->c100, mState.WM_NADQGRABADOS);
    // Leaving the count field rebuilds the acquirer rows to match it.
    mForm->onLeave(mAdq->c100, [this] { rebuildAcquirers(); });
    mForm->bind(
        mAdq->c101, [this] { return mState.WM_LPORCIGUALES; },
        [this](bool equal) {
            mState.WM_LPORCIGUALES = equal;
            // Switching equal shares recomputes the shares in AuxAdqA. The calculation is only
            // marked stale when rows exist to be affected.
            show(CALCULAPORCIGUALESA(mEnv.db, equal));
            if (mAdqModel->rowCount() > 0) inputChanged();
            mAdqGrid->refresh();
        });
    QCheckBox* box = mAdq->c101;
    // The equal-shares box is usable only while the acquirer count is not zero.
    mForm->setEnablingRules([this, box] { box->setEnabled(mState.WM_NADQGRABADOS != Number(0)); });
}

void AcquisitionWizard::buildVendedores() {
    auto* page = new QWidget;
    mVen = std::make_unique<Ui::VENDEDORESA_GRALES>();
    mVen->setupUi(page);
    mFrame->addPage(page, QStringLiteral("Vendedores"), {{51, kit::PageButton::Previous}});
    kit::setBitmapButton(mVen->c53, mEnv.program.programFolder, "GENDEC.BMP",
                         QStringLiteral("  Generar Archivos para Declaranot"),
                         QStringLiteral("Genera los archivos de Enajenantes y Adquirientes para "
                                        "Declaranot"));
    // The export runs from the sellers page, the last one.
    connect(mVen->c53, &QAbstractButton::clicked, this, [this] { exportDeclaranot(); });
    mVenModel = new kit::GridModel(mEnv.db.area("AuxVenA"), sellerColumns(), page);
    mVenGrid = mVen->c110;
    // Seller grid edits never clear WLYACALCULADO: no stored-signal handler is connected for this
    // model.
    setUpGrid(mVenGrid, mVenModel, -1);
    mForm->bind(mVen->c100, mState.WM_NVEN);
    mForm->onLeave(mVen->c100, [this] { rebuildSellers(); });
}

// Only a change in the number of rows marks the input as changed. For example, with 3 rows and the
// field at 3, nothing is stale. Entering 5 makes VADQA add rows, and the count goes 3 to 5, so
// inputChanged runs. The field is then overwritten with the rows actually held, and the form is
// reloaded to show it.
void AcquisitionWizard::rebuildAcquirers() {
    tables::WorkArea& a = mEnv.db.area("AuxAdqA");
    const std::uint32_t before = rowCount(a);
    show(VADQA(mEnv.db, mState.WM_NADQGRABADOS, mState.WM_LPORCIGUALES));
    const std::uint32_t after = rowCount(a);
    if (after != before) inputChanged();
    // The field shows the rows there are (a count below 0 made none).
    mState.WM_NADQGRABADOS = Number(static_cast<int>(after));
    mForm->load();
    mAdqGrid->refresh();
}

// Same as rebuildAcquirers, but a change in the number of sellers does not clear WLYACALCULADO.
void AcquisitionWizard::rebuildSellers() {
    tables::WorkArea& a = mEnv.db.area("AuxVenA");
    show(VVENA(mEnv.db, mState.WM_NVEN));
    mState.WM_NVEN = Number(static_cast<int>(rowCount(a)));
    mForm->load();
    mVenGrid->refresh();
}

// The routine gets the state by reference and reports through show. Only the acquirer grid is
// redrawn afterwards.
void AcquisitionWizard::calculate() {
    CalcEnv env{mEnv.db, prompter(), mEnv.program};
    show(acquisition::calculate(env, mState));
    mAdqGrid->refresh();
}

// The frame's save callback receives true only when the three files were written.
bool AcquisitionWizard::save() {
    FileEnv env = fileEnv(false);
    return GRABACALCULOA(env, mState, mEnv.program.programFolder);
}

// The export's result is not used. Whatever the outcome, both grids go back to their first row and
// are redrawn.
void AcquisitionWizard::exportDeclaranot() {
    FileEnv env = fileEnv(false);
    GENDECLARANOTADQUI(env, mState, mEnv.program.programFolder);
    mAdqGrid->goTop();
    mAdqGrid->refresh();
    mVenGrid->goTop();
    mVenGrid->refresh();
}

// The wizard lives on the stack, so its frame is deleted by the destructor as soon as exec
// returns.
void runWizard(const WizardEnv& env, Kind kind, const std::filesystem::path& base) {
    AcquisitionWizard wizard(env, kind, base);
    wizard.exec();
}

void DONACION(const WizardEnv& env, const std::filesystem::path& base) {
    runWizard(env, Kind::Donacion, base);
}
void PRESCRIPCION(const WizardEnv& env, const std::filesystem::path& base) {
    runWizard(env, Kind::Prescripcion, base);
}
void CONSTMEJ(const WizardEnv& env, const std::filesystem::path& base) {
    runWizard(env, Kind::ConstMej, base);
}
void ART153(const WizardEnv& env, const std::filesystem::path& base) {
    runWizard(env, Kind::Art153, base);
}
void ART189(const WizardEnv& env, const std::filesystem::path& base) {
    runWizard(env, Kind::Art189, base);
}
void ART190(const WizardEnv& env, const std::filesystem::path& base) {
    runWizard(env, Kind::Art190, base);
}

// The reopen checks the files and loads the work tables first. Only then is the wizard of the
// stored type opened on base B, and its constructor reads the variables back. When the prompter is
// not injected, message boxes over the parent are used for the reopen. A refusal, or a type
// without a wizard, opens nothing.
void ABRECALCULOA(const WizardEnv& env) {
    kit::QtPrompter boxes(env.parent);
    kit::Prompter& ui = env.prompter ? *env.prompter : boxes;
    FileDialog dialog = env.fileDialog;
    FileEnv files{env.db, ui, env.handover, [dialog](const FileQuestion& q) {
                      return dialog ? dialog(q, true) : std::string();
                  }};
    if (const std::optional<Reopened> r =
            acquisition::ABRECALCULOA(files, env.program.programFolder))
        runWizard(env, r->kind, r->base);
}

} // namespace acquisition::ui
