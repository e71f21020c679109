#pragma once
// What a calculation or a service shows to the user while it runs: message boxes,
// yes/no questions and the report preview. Screens implement it with Qt; tests
// implement it with a recorder. Titles default to the GUI kit's own texts.
#include <string>
#include <vector>

namespace kit {

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void info(const std::string& text, const std::string& title = "Information") = 0;
    virtual void alert(const std::string& text, const std::string& title = "Alert") = 0;
    virtual void stop(const std::string& text, const std::string& title = "Stop") = 0;
    // defaultYes false preselects No, for questions whose yes destroys data.
    virtual bool yesNo(const std::string& text, const std::string& title = "Select an option",
                       bool defaultYes = true) = 0;
    // Shows a line-list report and returns when the preview is closed.
    virtual void showReport(const std::vector<std::string>& lines, const std::string& header,
                            const std::string& title = {}) = 0;
};

// Records every call, answers questions from a queue (default yes). For tests.
class RecordingPrompter : public Prompter {
public:
    struct Call {
        std::string kind; // "info", "alert", "stop", "yesNo", "report"
        std::string text;
        std::string title;
        std::vector<std::string> lines;
        bool defaultYes = true; // for "yesNo": which answer was preselected
    };
    std::vector<Call> calls;
    std::vector<bool> answers;

    void info(const std::string& text, const std::string& title = "Information") override {
        calls.push_back({"info", text, title, {}});
    }
    void alert(const std::string& text, const std::string& title = "Alert") override {
        calls.push_back({"alert", text, title, {}});
    }
    void stop(const std::string& text, const std::string& title = "Stop") override {
        calls.push_back({"stop", text, title, {}});
    }
    bool yesNo(const std::string& text, const std::string& title = "Select an option",
               bool defaultYes = true) override {
        calls.push_back({"yesNo", text, title, {}, defaultYes});
        if (answers.empty()) return true;
        bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void showReport(const std::vector<std::string>& lines, const std::string& header,
                    const std::string& title = {}) override {
        calls.push_back({"report", header, title, lines});
    }
};

} // namespace kit
