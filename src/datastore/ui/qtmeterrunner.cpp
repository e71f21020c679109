/*
 * Runs an action under the GUI kit's progress meter, passing it a Meter adapter whose position and
 * text calls go straight to that meter.
 */
#include "datastore/ui/qtmeterrunner.h"

#include "platform/kit/base/progressmeter.h"

namespace datastore::ui {

void QtMeterRunner::run(const std::string& text, int total,
                        const std::function<void(Meter&)>& action) {
    kit::ProgressMeter::run(mParent, QString::fromStdString(text), total,
                            [&](kit::ProgressMeter& pm) {
                                // The adapter is a local of the callback and holds a reference to
                                // the kit's meter, so the action must not keep it beyond its call.
                                struct M : Meter {
                                    kit::ProgressMeter& pm;
                                    explicit M(kit::ProgressMeter& p) : pm(p) {}
                                    void set(int pos) override { pm.setPosition(pos); }
                                    void setText(const std::string& t) override {
                                        pm.setText(QString::fromStdString(t));
                                    }
                                } m(pm);
                                action(m);
                            });
}

} // namespace datastore::ui
