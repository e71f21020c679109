#pragma once
// The one QApplication of a widget test binary.
#include "platform/kit/base/errordialog.h"

namespace testing_rv {

// The program's own application object, so faults of event handlers are reported
// as in the program.
inline kit::GuardedApplication& qtApp() {
    static int argc = 1;
    static char name[] = "shell_ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt tears its own globals down first at exit.
    static auto* app = new kit::GuardedApplication(argc, argv, ".");
    return *app;
}

} // namespace testing_rv
