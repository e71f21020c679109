#include "reference/ui/salmindialog.h"

#include "platform/kit/base/dialogs.h"
#include "shell/state/salario.h"
#include "ui_SALMIN_GRALES.h"

#include <QRegularExpressionValidator>

namespace reference::ui {

namespace {
QString wageText(format::Number v) {
    return QString::fromStdString(format::TRANSFORM(v.value(), "999.99")).trimmed();
}
format::Number wage(const QString& text) {
    return format::Number(format::VAL(text.toStdString()).value(), 3, 2);
}
} // namespace

SalMinDialog::SalMinDialog(QWidget* parent, EditorEnv& env, shell::ProgramState& st)
    : QDialog(parent), mEnv(env), mState(st), mUi(std::make_unique<Ui::SALMIN_GRALES>()) {
    mLoaded = loadSalMin(env.db.area("SalMin"));
    mUi->setupUi(this);
    kit::prepareDialog(this, st.WBGRADDLG, true);
    for (QLineEdit* e : {mUi->c100, mUi->c101, mUi->c102})
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,3}([.][0-9]{0,2})?")), e));
    mUi->c100->setText(wageText(mLoaded.A));
    mUi->c101->setText(wageText(mLoaded.B));
    mUi->c102->setText(wageText(mLoaded.C));
    if (mLoaded.Zona == 1) mUi->c103->setChecked(true);
    if (mLoaded.Zona == 2) mUi->c104->setChecked(true);
    if (mLoaded.Zona == 3) mUi->c105->setChecked(true);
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
    b.A = wage(mUi->c100->text());
    b.B = wage(mUi->c101->text());
    b.C = wage(mUi->c102->text());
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
