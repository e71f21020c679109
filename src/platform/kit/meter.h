#pragma once
// A progress meter that a long operation (a table opening, a reindex, a download)
// moves while it runs. Screens show it in the GUI kit's progress-meter dialog
// (QtMeterRunner); tests and batch runs use NullMeterRunner. No Qt in it.
#include <functional>
#include <string>
#include <vector>

namespace kit {

class Meter {
public:
    virtual ~Meter() = default;
    // Moves the meter to pos (of the total given to the runner) and lets pending
    // window messages run.
    virtual void set(int pos) = 0;
    // Replaces the text line above the meter.
    virtual void setText(const std::string& text) { (void)text; }
};

class MeterRunner {
public:
    virtual ~MeterRunner() = default;
    // Shows text with a meter of `total` steps, runs action, closes when it returns.
    virtual void run(const std::string& text, int total,
                     const std::function<void(Meter&)>& action) = 0;
};

// Runs the action with a meter that shows nothing; records the positions.
class NullMeterRunner : public MeterRunner {
public:
    std::string lastText;
    std::vector<std::string> texts; // every text line shown, the first one included
    int lastTotal = 0;
    int lastPos = 0;
    void run(const std::string& text, int total,
             const std::function<void(Meter&)>& action) override {
        struct M : Meter {
            NullMeterRunner& r;
            explicit M(NullMeterRunner& rr) : r(rr) {}
            void set(int pos) override { r.lastPos = pos; }
            void setText(const std::string& t) override { r.texts.push_back(t); }
        } m(*this);
        lastText = text;
        texts.push_back(text);
        lastTotal = total;
        action(m);
    }
};

} // namespace kit
