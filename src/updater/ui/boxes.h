#pragma once
// The updater's message boxes: the GUI kit's information and stop boxes, and nothing
// of the calculator's screens.
#include "platform/kit/prompter.h"

namespace updater::ui {

class Boxes : public kit::Prompter {
protected:
    void showInfo(const std::string& text, const std::string& title) override;
    void showAlert(const std::string& text, const std::string& title) override;
    void showStop(const std::string& text, const std::string& title) override;
    bool askYesNo(const std::string& text, const std::string& title, bool defaultYes) override;
    // The updater shows no report and asks for no file or text.
    void previewReport(const std::vector<std::string>&, const std::string&,
                       const std::string&) override {}
    std::string askFile(const kit::FileRequest&) override { return {}; }
    std::optional<std::string> askText(const std::string&, const std::string&,
                                       const std::string&, int) override {
        return std::nullopt;
    }
};

// The updater's whole run in the current folder; the exit code.
int RUN();

} // namespace updater::ui
