/*
 * Holds what every fee screen shares. The constructor creates the frame and a field form parented
 * to it. The bind helpers attach a control to a working value and recalculate on leave or click.
 * showReport asks for the client, reads the header and hands the lines to the preview. Subclasses
 * must call shutDown in their destructors, before their values are destroyed.
 */
#include "fees/ui/feecalculator.h"

#include "fees/printout.h"
#include "platform/kit/base/dialogs.h"
#include "platform/kit/fields/fieldform.h"
#include "platform/kit/fields/picturefield.h"
#include "platform/kit/prompter.h"
#include "shell/state/programstate.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>

namespace fees::ui {

const char* const kNoMinimumWage =
    "No hay salario mínimo registrado para la zona en uso: los aranceles expresados en "
    "salarios mínimos resultarán en 0. Capture el salario mínimo de la zona en la tabla de "
    "salarios mínimos.";

FeeCalculator::FeeCalculator(FeeEnv env, const std::filesystem::path& programFolder,
                             const QString& title)
    : mEnv(env), mFrame(std::make_unique<FeeFrame>(
                     env.parent, FrameLook{programFolder, env.st.WBGRADDLG, env.st.WBGRADFOL},
                     title, env.ui)) {
    // Parented to the frame, so destroying the frame deletes the form and its hooks.
    mForm = new kit::FieldForm(mFrame.get());
    // The kit's one-line input box; after Cancel the client is blank.
    mAskClient = [this] { return mEnv.ui.text("Cliente", "", "", 200).value_or(std::string()); };
}

FeeCalculator::~FeeCalculator() {
    shutDown();
}

// mForm is cleared before the frame goes, so no pointer to the deleted form remains. A second
// call, from the base destructor, resets an empty pointer and does nothing.
void FeeCalculator::shutDown() {
    mForm = nullptr; // owned by the frame
    mFrame.reset();
}

void FeeCalculator::noticeMissingWage() {
    // Only an exact zero counts as missing.
    if (mEnv.st.W_NSALMINZONA == format::Number(0)) mEnv.ui.alert(kNoMinimumWage);
}

int FeeCalculator::exec() {
    // The dialog always opens on the first page.
    mFrame->folder()->setCurrentIndex(0);
    mFrame->centre();
    return mFrame->exec();
}

void FeeCalculator::recalcOnLeave(QWidget* field) {
    if (!field) return;
    // The validator always returns true, so leaving a field is never refused.
    mForm->validate(field, [this] {
        recalc();
        return true;
    });
}

void FeeCalculator::recalcOnClick(QAbstractButton* box) {
    if (!box) return;
    // Connected after the form's own binding, so the value is stored first.
    QObject::connect(box, &QAbstractButton::clicked, mFrame.get(), [this] { recalc(); });
}

void FeeCalculator::bindNumber(QWidget* page, int id, format::Number& var, bool allowNegative) {
    auto* f = kit::control<kit::PictureField>(page, id);
    // Ids with no matching control are skipped silently, as in bindBox.
    if (!f) return;
    f->setAllowNegative(allowNegative);
    mForm->bind(f, var);
    recalcOnLeave(f);
}

void FeeCalculator::bindBox(QWidget* page, int id, bool& var) {
    auto* b = kit::control<QAbstractButton>(page, id);
    if (!b) return;
    mForm->bind(b, var);
    recalcOnClick(b);
}

void FeeCalculator::showReport(const std::string& baseTitle,
                               const std::vector<std::string>& lines) {
    // The client is asked first. The header reads Params at print time, so it reflects the table
    // as it is then.
    const std::string client = mAskClient ? mAskClient() : std::string();
    const std::string header =
        FEEHEADERLINE(mEnv.db, mEnv.st.W_CNOMBRE, mEnv.st.W_NNUMNOTA.value());
    mEnv.ui.showReport(lines, header, feeReportTitle(baseTitle, client));
}

} // namespace fees::ui
