#pragma once
// The GUI kit's boxes with one change: the yes/no question has No preselected, for
// questions whose yes destroys data.
#include "platform/kit/base/qtprompter.h"

namespace reference::ui {

class NoDefaultPrompter : public kit::Prompter {
public:
    explicit NoDefaultPrompter(kit::QtPrompter& inner) : mInner(inner) {}
    void info(const std::string& text, const std::string& title) override {
        mInner.info(text, title);
    }
    void alert(const std::string& text, const std::string& title) override {
        mInner.alert(text, title);
    }
    void stop(const std::string& text, const std::string& title) override {
        mInner.stop(text, title);
    }
    bool yesNo(const std::string& text, const std::string& title) override;
    void showReport(const std::vector<std::string>& lines, const std::string& header,
                    const std::string& title) override {
        mInner.showReport(lines, header, title);
    }

private:
    kit::QtPrompter& mInner;
};

} // namespace reference::ui
