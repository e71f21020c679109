#pragma once
// What a calculation or a service shows to the user while it runs: message boxes,
// yes/no questions, the report preview, the file dialog and the one-line input box.
// Screens implement it with Qt; tests implement it with a recorder. Callers use the
// public functions, whose defaults (the GUI kit's own titles) are stated here once;
// an implementation overrides the protected ones, which take every argument.
#include <optional>
#include <string>
#include <vector>

namespace kit {

// What the file dialog asks for.
struct FileRequest {
    std::string title;
    // One filter: its name and its pattern ("Calculos", "*.MEC").
    std::string filterName;
    std::string pattern;
    std::string folder;   // where the dialog starts; empty: the current folder
    bool newName = false; // a name that does not exist yet may be given (a save)
};

class Prompter {
public:
    virtual ~Prompter() = default;

    void info(const std::string& text, const std::string& title = "Information") {
        showInfo(text, title);
    }
    void alert(const std::string& text, const std::string& title = "Alert") {
        showAlert(text, title);
    }
    void stop(const std::string& text, const std::string& title = "Stop") { showStop(text, title); }
    // defaultYes false preselects No, for questions whose yes destroys data.
    bool yesNo(const std::string& text, const std::string& title = "Select an option",
               bool defaultYes = true) {
        return askYesNo(text, title, defaultYes);
    }
    // Shows a line-list report and returns when the preview is closed.
    void showReport(const std::vector<std::string>& lines, const std::string& header,
                    const std::string& title = {}) {
        previewReport(lines, header, title);
    }
    // The file the user picked or typed, as a full path; empty when cancelled.
    std::string file(const FileRequest& request) { return askFile(request); }
    // One line typed by the user, at most maxLength characters (0: any length);
    // nothing when cancelled.
    std::optional<std::string> text(const std::string& prompt, const std::string& title = {},
                                    const std::string& initial = {}, int maxLength = 0) {
        return askText(prompt, title, initial, maxLength);
    }

protected:
    virtual void showInfo(const std::string& text, const std::string& title) = 0;
    virtual void showAlert(const std::string& text, const std::string& title) = 0;
    virtual void showStop(const std::string& text, const std::string& title) = 0;
    virtual bool askYesNo(const std::string& text, const std::string& title, bool defaultYes) = 0;
    virtual void previewReport(const std::vector<std::string>& lines, const std::string& header,
                               const std::string& title) = 0;
    virtual std::string askFile(const FileRequest& request) = 0;
    virtual std::optional<std::string> askText(const std::string& prompt, const std::string& title,
                                               const std::string& initial, int maxLength) = 0;
};

// Records every call and answers from queues. For tests.
class RecordingPrompter : public Prompter {
public:
    struct Call {
        std::string kind; // "info", "alert", "stop", "yesNo", "report", "file", "text"
        std::string text; // the message, the report's header, the file title, the prompt
        std::string title;
        std::vector<std::string> lines;
        bool defaultYes = true; // for "yesNo": which answer was preselected
        FileRequest file;       // for "file"
        std::string initial;    // for "text"
        int maxLength = 0;      // for "text"
    };
    std::vector<Call> calls;
    std::vector<bool> answers;                     // yes/no answers; empty: yes
    std::vector<std::string> files;                // file answers; empty: cancelled ("")
    std::vector<std::optional<std::string>> texts; // text answers; empty: cancelled

protected:
    static Call call(const char* kind, const std::string& text, const std::string& title) {
        Call c;
        c.kind = kind;
        c.text = text;
        c.title = title;
        return c;
    }
    void showInfo(const std::string& text, const std::string& title) override {
        calls.push_back(call("info", text, title));
    }
    void showAlert(const std::string& text, const std::string& title) override {
        calls.push_back(call("alert", text, title));
    }
    void showStop(const std::string& text, const std::string& title) override {
        calls.push_back(call("stop", text, title));
    }
    bool askYesNo(const std::string& text, const std::string& title, bool defaultYes) override {
        Call c = call("yesNo", text, title);
        c.defaultYes = defaultYes;
        calls.push_back(c);
        if (answers.empty()) return true;
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void previewReport(const std::vector<std::string>& lines, const std::string& header,
                       const std::string& title) override {
        Call c = call("report", header, title);
        c.lines = lines;
        calls.push_back(c);
    }
    std::string askFile(const FileRequest& request) override {
        Call c = call("file", request.title, request.title);
        c.file = request;
        calls.push_back(c);
        if (files.empty()) return {};
        std::string a = files.front();
        files.erase(files.begin());
        return a;
    }
    std::optional<std::string> askText(const std::string& prompt, const std::string& title,
                                       const std::string& initial, int maxLength) override {
        Call c = call("text", prompt, title);
        c.initial = initial;
        c.maxLength = maxLength;
        calls.push_back(c);
        if (texts.empty()) return std::nullopt;
        std::optional<std::string> a = texts.front();
        texts.erase(texts.begin());
        return a;
    }
};

} // namespace kit
