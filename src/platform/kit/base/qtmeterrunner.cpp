/*
 * Adapts the generic Meter interface to the progress dialog: each set and setText call the action
 * makes is passed on to the dialog, with the strings turned into QString.
 */
#include "platform/kit/base/qtmeterrunner.h"

#include "platform/kit/base/progressmeter.h"

namespace kit {

void QtMeterRunner::run(const std::string& text, int total,
                        const std::function<void(Meter&)>& action) {
    ProgressMeter::run(mParent, QString::fromStdString(text), total, [&](ProgressMeter& pm) {
        struct M : Meter {
            ProgressMeter& pm;
            explicit M(ProgressMeter& p) : pm(p) {}
            void set(int pos) override { pm.setPosition(pos); }
            void setText(const std::string& t) override { pm.setText(QString::fromStdString(t)); }
        } m(pm);
        action(m);
    });
}

} // namespace kit
