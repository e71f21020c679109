#pragma once
// The referred-appraisal calculator's dialog: it collects the amount and the two dates,
// recomputes every time one of them is left and prints the explanation.
#include "payments/appraisal.h"

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string_view>

namespace Ui {
class AVAREF_GRALES;
}
namespace kit {
class FieldForm;
}

namespace payments::ui {

class AvaRefDialog : public QDialog {
    Q_OBJECT
public:
    AvaRefDialog(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
                 std::string_view gradient, format::Date today);
    ~AvaRefDialog() override;

    const AvaRef& state() const { return mState; }
    // The explanation of the last recomputation, as printed.
    std::vector<std::string> printoutLines() const { return RIMPAVAREF(mState); }

private:
    void recompute();
    void showLabels();
    void print();

    reference::Env& mEnv;
    AvaRef mState;
    std::unique_ptr<Ui::AVAREF_GRALES> mUi;
    kit::FieldForm* mForm = nullptr;
};

// The ribbon's "Avaluos referidos".
void AVAREF(QWidget* parent, reference::Env& env, const std::filesystem::path& programFolder,
            std::string_view gradient);

} // namespace payments::ui
