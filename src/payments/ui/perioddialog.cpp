#include "payments/ui/perioddialog.h"

#include "payments/ui/printouts.h"
#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/fieldform.h"
#include "platform/kit/fields/picturefield.h"

#include <QAbstractButton>
#include <QLabel>

namespace payments::ui {

void PeriodDialog::wire(const Controls& c, format::Number& amount, format::Date& from,
                        format::Date& to) {
    mControls = c;
    mAmount = &amount;
    for (QLabel* label : c.labels) useAmountFont(label);
    mForm = new kit::FieldForm(this);
    mForm->bind(c.amount, amount);
    mForm->bind(c.from, from);
    mForm->bind(c.to, to);
    for (QWidget* field : {static_cast<QWidget*>(c.amount), static_cast<QWidget*>(c.from),
                           static_cast<QWidget*>(c.to)})
        mForm->onLeave(field, [this] { recompute(); });
    for (kit::DateField* d : {c.from, c.to})
        connect(d, &kit::DateField::dateChanged, this, [this] { update(); });
    connect(c.salir, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(c.calcular, &QAbstractButton::clicked, this, &PeriodDialog::print);
    mForm->load();
    showLabels();
}

void PeriodDialog::recompute() {
    const format::Number typed = *mAmount;
    calculate();
    // A refused amount has been set back to 0: show it so.
    if (!(*mAmount == typed)) mForm->load();
    showLabels();
    update();
}

void PeriodDialog::showLabels() {
    const auto texts = labels();
    for (std::size_t i = 0; i < texts.size() && i < mControls.labels.size(); ++i)
        mControls.labels[i]->setText(QString::fromStdString(texts[i]));
}

void PeriodDialog::print() {
    // The button takes the focus as a click gives it, so a field still being typed in
    // is left (and recomputed) before the printout reads the values.
    mControls.calcular->setFocus(Qt::OtherFocusReason);
    showPrintout(this, updatePage(printoutLines()));
}

} // namespace payments::ui
