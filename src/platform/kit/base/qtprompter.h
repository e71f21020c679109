#pragma once
// The message boxes, the yes/no question and the report preview of the GUI kit,
// behind the Prompter interface that calculations use.
#include "platform/kit/prompter.h"

#include <QPointer>
#include <QWidget>

namespace kit {

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : mParent(parent) {}
    void setParent(QWidget* parent) { mParent = parent; }
    QWidget* parent() const { return mParent; }

    void info(const std::string& text, const std::string& title = "Information") override;
    void alert(const std::string& text, const std::string& title = "Alert") override;
    void stop(const std::string& text, const std::string& title = "Stop") override;
    bool yesNo(const std::string& text, const std::string& title = "Select an option",
               bool defaultYes = true) override;
    void showReport(const std::vector<std::string>& lines, const std::string& header,
                    const std::string& title = {}) override;

private:
    QPointer<QWidget> mParent;
};

} // namespace kit
