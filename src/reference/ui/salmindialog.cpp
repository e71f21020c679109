/*
 * Edits the minimum-wage record. The constructor loads the SalMin buffer and fills the three wage
 * fields and the zone buttons. buffer reads the fields back over the loaded copy. aceptar closes
 * the form only when saveSalMin succeeds. done reloads the zone's wage into the program state on
 * every close.
 */
#include "reference/ui/salmindialog.h"

#include "platform/kit/base/dialogs.h"
#include "shell/state/salario.h"
#include "ui_SALMIN_GRALES.h"

#include "platform/kit/fields/fieldform.h"

namespace reference::ui {

SalMinDialog::SalMinDialog(QWidget* parent, EditorEnv& env, shell::ProgramState& st)
    : QDialog(parent), mEnv(env), mState(st), mUi(std::make_unique<Ui::SALMIN_GRALES>()) {
    // The loaded buffer is kept so that values the form does not show reach saveSalMin unchanged.
    mLoaded = loadSalMin(env.db.area("SalMin"));
    mUi->setupUi(this);
    kit::prepareDialog(this, st.WBGRADDLG, true);
    mUi->c100->setValue(mLoaded.A);
    mUi->c101->setValue(mLoaded.B);
    mUi->c102->setValue(mLoaded.C);
    if (mLoaded.Zona == 1) mUi->c103->setChecked(true);
    if (mLoaded.Zona == 2) mUi->c104->setChecked(true);
    if (mLoaded.Zona == 3) mUi->c105->setChecked(true);
    // Enter moves from field to field and on to Aceptar, which takes it.
    auto* form = new kit::FieldForm(this);
    for (QWidget* w : std::initializer_list<QWidget*>{mUi->c100, mUi->c101, mUi->c102, mUi->c103,
                                                      mUi->c104, mUi->c105})
        form->add(w);
    kit::setBitmapButton(mUi->c51, st.programFolder, "ok.BMP", QStringLiteral("Aceptar"),
                         QStringLiteral("Acepta Seleccion"));
    kit::setBitmapButton(mUi->c52, st.programFolder, "Cancela.BMP", QStringLiteral("Cancelar"),
                         QStringLiteral("Cancela cambios"));
    connect(mUi->c51, &QAbstractButton::clicked, this, &SalMinDialog::aceptar);
    connect(mUi->c52, &QAbstractButton::clicked, this, &QDialog::reject);
}

SalMinDialog::~SalMinDialog() = default;

SalMinBuffer SalMinDialog::buffer() const {
    SalMinBuffer b = mLoaded;
    b.A = format::Number(mUi->c100->value().value(), 3, 2);
    b.B = format::Number(mUi->c101->value().value(), 3, 2);
    b.C = format::Number(mUi->c102->value().value(), 3, 2);
    // The checks run in order, so zone 3 wins if several are checked, and with none checked the
    // loaded zone stays.
    if (mUi->c103->isChecked()) b.Zona = 1;
    if (mUi->c104->isChecked()) b.Zona = 2;
    if (mUi->c105->isChecked()) b.Zona = 3;
    return b;
}

void SalMinDialog::aceptar() {
    // A record held elsewhere keeps the form open with its values, to try again.
    if (saveSalMin(mEnv, buffer())) accept();
}

void SalMinDialog::done(int result) {
    // However the form closes, the zone's wage is read again.
    mState.W_NSALMINZONA = shell::CARGASALARIODEF(mEnv.db);
    QDialog::done(result);
}

} // namespace reference::ui
