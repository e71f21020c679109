#pragma once
// The message boxes, the yes/no question, the report preview, the file dialog and the
// one-line input box of the GUI kit, behind the Prompter interface that calculations use.
#include "platform/kit/prompter.h"

#include <QPointer>
#include <QWidget>

namespace kit {

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : mParent(parent) {}
    void setParent(QWidget* parent) { mParent = parent; }
    QWidget* parent() const { return mParent; }

protected:
    void showInfo(const std::string& text, const std::string& title) override;
    void showAlert(const std::string& text, const std::string& title) override;
    void showStop(const std::string& text, const std::string& title) override;
    bool askYesNo(const std::string& text, const std::string& title, bool defaultYes) override;
    void previewReport(const std::vector<std::string>& lines, const std::string& header,
                       const std::string& title) override;
    // The program's file dialog (not the desktop's), so it looks the same everywhere.
    std::string askFile(const FileRequest& request) override;
    std::optional<std::string> askText(const std::string& prompt, const std::string& title,
                                       const std::string& initial, int maxLength) override;

private:
    QPointer<QWidget> mParent;
};

} // namespace kit
