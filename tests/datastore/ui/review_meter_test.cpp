#include "datastore/meter.h"
#include "datastore/ui/qtmeterrunner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

QApplication& meterApp() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "datastore_ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt tears its own globals down first at exit.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

QDialog* openMeter() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("kitProgressMeter") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// The opening's box stays up until its last table is open: neither Escape nor the
// window's close box takes it away while the tables are still being opened.
TEST(OpeningMeter, StaysUpUntilItsActionReturns) {
    meterApp();
    datastore::ui::QtMeterRunner runner;
    std::vector<bool> visible;
    runner.run("Abriendo Archivos...", 14, [&](datastore::Meter& m) {
        QDialog* d = openMeter();
        ASSERT_NE(d, nullptr);
        for (int i = 1; i <= 14; ++i) {
            if (i == 3)
                QCoreApplication::postEvent(
                    d, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            if (i == 6) QCoreApplication::postEvent(d, new QCloseEvent());
            m.set(i);
            visible.push_back(openMeter() != nullptr);
        }
    });
    ASSERT_EQ(visible.size(), 14u);
    for (std::size_t i = 0; i < visible.size(); ++i)
        EXPECT_TRUE(visible[i]) << "after table " << i + 1;
    EXPECT_EQ(openMeter(), nullptr) << "the box closes when the action returns";
}

} // namespace
