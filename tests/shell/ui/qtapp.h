#pragma once
// The one QApplication of a widget test binary.
#include <QApplication>

namespace testing_rv {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "shell_ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt tears its own globals down first at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace testing_rv
