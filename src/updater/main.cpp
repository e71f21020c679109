// ActualizaCorvana: installs a downloaded program update in the folder it is started
// in and starts the calculator again. It takes no arguments.
#include "updater/ui/boxes.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ActualizaCorvana"));
    return updater::ui::RUN();
}
