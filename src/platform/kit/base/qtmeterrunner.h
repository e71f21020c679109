#pragma once
// The progress meter of long operations shown in the GUI kit's progress-meter dialog.
#include "platform/kit/meter.h"

#include <QPointer>
#include <QWidget>

namespace kit {

class QtMeterRunner : public MeterRunner {
public:
    explicit QtMeterRunner(QWidget* parent = nullptr) : mParent(parent) {}
    void setParent(QWidget* parent) { mParent = parent; }
    void run(const std::string& text, int total,
             const std::function<void(Meter&)>& action) override;

private:
    QPointer<QWidget> mParent;
};

} // namespace kit
