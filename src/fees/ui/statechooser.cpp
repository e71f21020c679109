/*
 * Shows a modal list of states and returns the one shown. The constructor fills the combo with the
 * given states in order and wires the single button to accept. chooseState runs it and reads the
 * combo text afterwards, whatever way the dialog closed.
 */
#include "fees/ui/statechooser.h"

#include "platform/kit/base/dialogs.h"
#include "ui_Aranceles_Entidad.h"

#include <QAbstractButton>
#include <QComboBox>

namespace fees::ui {

StateChooser::StateChooser(QWidget* parent, const std::filesystem::path& programFolder,
                           const std::string& dialogGradient,
                           const std::vector<std::string>& states)
    : QDialog(parent), mUi(std::make_unique<Ui::Aranceles_Entidad>()) {
    mUi->setupUi(this);
    setWindowTitle(QString());
    setModal(true);
    // Items keep the caller's order, and QComboBox makes the first item added current, so the
    // first entry is preselected.
    for (const std::string& s : states) mUi->c100->addItem(QString::fromStdString(s));
    kit::setBitmapButton(mUi->c51, programFolder, "ok.BMP", QStringLiteral("Aceptar"),
                         QStringLiteral("Acepta Seleccion"));
    connect(mUi->c51, &QAbstractButton::clicked, this, &QDialog::accept);
    kit::prepareDialog(this, dialogGradient, true);
}

StateChooser::~StateChooser() = default;

std::string StateChooser::state() const {
    return mUi->c100->currentText().toStdString();
}

QComboBox* StateChooser::list() const {
    return mUi->c100;
}

std::string chooseState(QWidget* parent, const std::filesystem::path& programFolder,
                        const std::string& dialogGradient, const std::vector<std::string>& states) {
    StateChooser chooser(parent, programFolder, dialogGradient, states);
    // The exec result is discarded: accept, Escape and the close box all lead to the current text
    // being returned.
    chooser.exec();
    return chooser.state();
}

} // namespace fees::ui
