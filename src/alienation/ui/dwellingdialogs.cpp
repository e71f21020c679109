/*
 * Shows the modal dialogs of the dwelling-exemption check and of improvements 2 to kSlots.
 * CHECAUDISEXC gets a UdiNotice and shows it, and when the notice asks for areas it opens the
 * areas dialog. That dialog's Aceptar refuses areas that cannot be prorated. Otherwise it runs
 * CALCULAEXCEDENTE on the state and hand-over, shows the excess notice, and closes. The
 * improvement dialogs bind three controls per slot straight to the state's arrays through a
 * FieldBinder. Every dialog is prepared with the program's WBGRADDLG setting and gets the same
 * bitmap Aceptar button.
 */
#include "alienation/ui/dwellingdialogs.h"

#include "alienation/dwelling.h"
#include "alienation/screens.h"
#include "alienation/ui/fieldbinder.h"
#include "platform/kit/base/dialogs.h"
#include "shell/state/programstate.h"
#include "ui_MEJORAS_GRALES.h"
#include "ui_Metros_Aviso.h"
#include "ui_Metros_Grales.h"
#include "ui_Udis_Aviso.h"

#include <QCheckBox>
#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/picturefield.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace alienation::ui {

namespace {

// A number through a picture, without the picture's padding.
QString shown(Number v, const char* picture) {
    // Every space is removed, inner ones included, not just the leading padding of the picture.
    return QString::fromStdString(format::TRANSFORM(v.value(), picture)).remove(QLatin1Char(' '));
}

QString money(Number v) {
    return shown(v, "$999,999,999.99");
}

void okButton(QAbstractButton* b, const ScreenEnv& env) {
    kit::setBitmapButton(b, env.program.programFolder, "ok.BMP", QStringLiteral("Aceptar"),
                         QStringLiteral("Acepta Seleccion"));
}

void showUdiNotice(QWidget* parent, ScreenEnv& env, const UdiNotice& n) {
    kit::FormDialog<Ui::Udis_Aviso> d(parent);
    kit::prepareDialog(&d, env.program.WBGRADDLG, true);
    d.ui.c100->setText(money(n.price));
    d.ui.c101->setText(money(n.limit));
    d.ui.c102->setText(money(n.difference));
    d.ui.c103->setText(QString::fromStdString(n.message));
    okButton(d.ui.c51, env);
    QObject::connect(d.ui.c51, &QAbstractButton::clicked, &d, &QDialog::accept);
    d.exec();
}

void showExcessNotice(QWidget* parent, ScreenEnv& env, const ExcessNotice& n) {
    kit::FormDialog<Ui::Metros_Aviso> d(parent);
    kit::prepareDialog(&d, env.program.WBGRADDLG, true);
    // Metres are shown as whole numbers of up to six digits.
    auto metres = [](Number v) { return shown(v, "999999"); };
    d.ui.c100->setText(metres(n.land));
    d.ui.c101->setText(metres(n.builtTimes3));
    d.ui.c102->setText(metres(n.difference));
    d.ui.c103->setText(QString::fromStdString(n.message));
    // The cost and price texts arrive padded, so they are trimmed at both ends.
    d.ui.c104->setText(QString::fromStdString(n.costText).trimmed());
    d.ui.c105->setText(QString::fromStdString(n.priceText).trimmed());
    okButton(d.ui.c51, env);
    QObject::connect(d.ui.c51, &QAbstractButton::clicked, &d, &QDialog::accept);
    d.exec();
}

// "Superficie": the square metres and the land values of the proration.
void askAreas(QWidget* parent, ScreenEnv& env, CalcState& s, CaseKind kind) {
    kit::FormDialog<Ui::Metros_Grales> d(parent);
    kit::prepareDialog(&d, env.program.WBGRADDLG, true);
    FieldBinder b(&d);
    const std::string picture = "9999999999.99";
    b.number(d.ui.c100, s.WM_NSUPTERR, picture);
    // The field accepts negatives so that areasRefusal, not the field, rejects them and can
    // explain why.
    d.ui.c101->setAllowNegative(true); // refused on Aceptar, with its reason
    b.number(d.ui.c101, s.WM_NSUPCONS, picture);
    b.number(d.ui.c102, s.WNCOMPRA, picture);
    b.number(d.ui.c103, s.WNVENTA, picture);
    b.refresh();
    okButton(d.ui.c51, env);
    // Capturing by reference is sound because d.exec() blocks until the dialog closes.
    QObject::connect(d.ui.c51, &QAbstractButton::clicked, &d, [&] {
        // An area that cannot be prorated keeps the dialog open to be typed again.
        if (auto refusal = areasRefusal(s.WM_NSUPTERR, s.WM_NSUPCONS)) {
            env.ui.alert(*refusal);
            d.ui.c100->setFocus();
            return;
        }
        // Works out the excess only after both areas passed the check, writing into the state and
        // the hand-over.
        const ExcessNotice n = CALCULAEXCEDENTE(s, env.handover, kind);
        // Parented to the areas dialog, which is accepted only after the notice is closed.
        showExcessNotice(&d, env, n);
        d.accept();
    });
    d.exec();
}

void otrasMejoras(QWidget* parent, ScreenEnv& env, CalcState& s, Part part) {
    kit::FormDialog<Ui::MEJORAS_GRALES> d(parent);
    kit::prepareDialog(&d, env.program.WBGRADDLG, true);
    FieldBinder b(&d);
    ImprovementRef m = improvements(s, part);
    // Slot k uses control ids from 100 + 3(k-2). For example, k = 2 uses 100, 101 and 102, and k =
    // 3 uses 103, 104 and 105.
    for (int k = 2; k <= kSlots; ++k) {
        const int id = 100 + 3 * (k - 2);
        // Array index k-1, so improvement 2 is element 1; element 0 is never touched here.
        const auto i = static_cast<std::size_t>(k - 1);
        b.date(kit::control<kit::DateField>(&d, id), m.DFEMEJ[i]);
        b.number(kit::control<kit::PictureField>(&d, id + 1), m.NIAMEJ[i], "$99999,999,999.99");
        b.check(kit::control<QCheckBox>(&d, id + 2), m.LDEMEJ[i]);
    }
    b.refresh();
    okButton(d.ui.c51, env);
    QObject::connect(d.ui.c51, &QAbstractButton::clicked, &d, &QDialog::accept);
    d.exec();
}

} // namespace

bool CHECAUDISEXC(QWidget* parent, ScreenEnv& env, CalcState& s, CaseKind kind) {
    const UdiNotice n = udiNotice(s, env.handover, kind);
    showUdiNotice(parent, env, n);
    if (n.asksAreas) askAreas(parent, env, s, kind);
    // The answer does not depend on the notice or on how either dialog was closed.
    return true;
}

void CAPTURAOTRASMEJORASTERRENO(QWidget* parent, ScreenEnv& env, CalcState& s) {
    otrasMejoras(parent, env, s, Part::Land);
}

void CAPTURAOTRASMEJORASCONSTRUCCION(QWidget* parent, ScreenEnv& env, CalcState& s) {
    otrasMejoras(parent, env, s, Part::Construction);
}

} // namespace alienation::ui
