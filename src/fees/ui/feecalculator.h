#pragma once
// What the three calculator screens share: the frame, the form that binds the working
// values to the controls and runs the engine on every leave and click, the minimum-wage
// notice and the printout (client prompt, title, header, preview). A screen only wires
// its controls; the engines and the line lists are the calculations'.
#include "fees/frame.h"
#include "fees/ui/feeframe.h"
#include "fees/ui/fees.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;

namespace kit {
class FieldForm;
class PictureField;
} // namespace kit

namespace fees::ui {

class FeeCalculator {
public:
    FeeCalculator(FeeEnv env, const std::filesystem::path& programFolder, const QString& title);
    virtual ~FeeCalculator();
    FeeCalculator(const FeeCalculator&) = delete;
    FeeCalculator& operator=(const FeeCalculator&) = delete;

    FeeFrame& frame() { return *mFrame; }
    kit::FieldForm& form() { return *mForm; }

    // Recomputes every fee from the current values and shows the totals.
    virtual void recalc() = 0;
    // Asks the client's name and shows the printout in the preview.
    virtual void print() = 0;

    // Tells the user, before the dialog shows, that the zone has no minimum wage
    // (every fee in minimum wages is then 0). For the notary-fee calculators.
    void noticeMissingWage();
    // Runs the dialog modally, centred, and returns when the closing was confirmed.
    int exec();

    // How the printout asks for the client's name (blank after Cancel). By default the
    // one-line input box over the frame; tests put their own.
    void setClientPrompt(std::function<std::string()> ask) { mAskClient = std::move(ask); }

protected:
    // Closes the dialog without its leave and click hooks; the screens call it first in
    // their destructors, while the working values the hooks store into still exist.
    void shutDown();

    // The engine runs whenever the field is left or the box clicked.
    void recalcOnLeave(QWidget* field);
    void recalcOnClick(QAbstractButton* box);
    void bindNumber(QWidget* page, int id, format::Number& var, bool allowNegative = false);
    void bindBox(QWidget* page, int id, bool& var);
    void showReport(const std::string& baseTitle, const std::vector<std::string>& lines);

    FeeEnv mEnv;
    std::unique_ptr<FeeFrame> mFrame;
    kit::FieldForm* mForm = nullptr; // owned by the frame
    std::function<std::string()> mAskClient;
};

} // namespace fees::ui
