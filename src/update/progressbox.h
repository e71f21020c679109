#pragma once
// The progress box of a download ("Por favor espere" / "Actualizando..."): a meter
// and a Cancel button that stops the transfer. Screens show it with Qt; tests use
// RecordingProgressBox.
#include <string>
#include <vector>

namespace update {

class ProgressBox {
public:
    virtual ~ProgressBox() = default;
    // Shows the box (once; a second call only changes its texts and total). A total
    // of 0 shows a wait of unknown length.
    virtual void open(const std::string& title, const std::string& text, int total) = 0;
    virtual void setPosition(int pos) = 0;
    // Lets pending window messages run; false once the user has pressed Cancel.
    virtual bool poll() = 0;
    virtual void close() = 0;
};

// Records what the box showed; presses Cancel at the given poll (0: never).
class RecordingProgressBox : public ProgressBox {
public:
    int cancelAtPoll = 0;
    int polls = 0;
    int opens = 0;
    bool shown = false;
    std::string title, text;
    int total = 0;
    std::vector<int> positions;

    void open(const std::string& t, const std::string& x, int n) override {
        ++opens;
        shown = true;
        title = t;
        text = x;
        total = n;
    }
    void setPosition(int pos) override { positions.push_back(pos); }
    bool poll() override { return !(cancelAtPoll > 0 && ++polls >= cancelAtPoll); }
    void close() override { shown = false; }
};

} // namespace update
