#pragma once
// The updater's message boxes: the GUI kit's information and stop boxes, and nothing
// of the calculator's screens.
#include "platform/kit/prompter.h"

namespace updater::ui {

class Boxes : public kit::Prompter {
public:
    void info(const std::string& text, const std::string& title = "Information") override;
    void alert(const std::string& text, const std::string& title = "Alert") override;
    void stop(const std::string& text, const std::string& title = "Stop") override;
    bool yesNo(const std::string& text, const std::string& title = "Select an option",
               bool defaultYes = true) override;
    // The updater shows no report.
    void showReport(const std::vector<std::string>&, const std::string&,
                    const std::string&) override {}
};

// The updater's whole run in the current folder; the exit code.
int RUN();

} // namespace updater::ui
