#pragma once
// What the late-payment and referred-appraisal dialogs share: an amount and a period
// bound to the calculator's state, a recomputation every time one of them is left, the
// result labels, "Salir" and the "Calcular" button that prints the explanation.
#include "platform/format/date.h"
#include "platform/format/number.h"

#include <QDialog>

#include <string>
#include <vector>

class QAbstractButton;
class QLabel;

namespace kit {
class DateField;
class FieldForm;
class PictureField;
} // namespace kit

namespace payments::ui {

class PeriodDialog : public QDialog {
    Q_OBJECT
public:
    // The explanation of the last recomputation, as printed.
    virtual std::vector<std::string> printoutLines() const = 0;

protected:
    struct Controls {
        kit::PictureField* amount;
        kit::DateField* from;
        kit::DateField* to;
        std::vector<QLabel*> labels;
        QAbstractButton* salir;
        QAbstractButton* calcular;
    };
    explicit PeriodDialog(QWidget* parent) : QDialog(parent) {}

    // Binds the controls to the state's variables and shows them; called by the
    // dialog's own constructor once its resource is set up.
    void wire(const Controls& c, format::Number& amount, format::Date& from, format::Date& to);

    // The calculator's recomputation, and the texts of the result labels after it.
    virtual void calculate() = 0;
    virtual std::vector<std::string> labels() const = 0;

private:
    void recompute();
    void showLabels();
    void print();

    Controls mControls{};
    format::Number* mAmount = nullptr;
    kit::FieldForm* mForm = nullptr; // owned by the dialog
};

} // namespace payments::ui
