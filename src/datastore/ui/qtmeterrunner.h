#pragma once
// The table operations' meter shown in the GUI kit's progress-meter dialog.
#include "datastore/meter.h"

#include <QPointer>
#include <QWidget>

namespace datastore::ui {

class QtMeterRunner : public MeterRunner {
public:
    explicit QtMeterRunner(QWidget* parent = nullptr) : mParent(parent) {}
    void run(const std::string& text, int total,
             const std::function<void(Meter&)>& action) override;

private:
    QPointer<QWidget> mParent;
};

} // namespace datastore::ui
