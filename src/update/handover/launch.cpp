/*
 * Gives the file names of the calculator and the updater, with ".exe" on Windows and no suffix
 * elsewhere, and starts either program detached through QProcess.
 */
#include "update/handover/launch.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace update {

namespace {
#ifdef _WIN32
const char* const kExe = ".exe";
#else
const char* const kExe = "";
#endif
} // namespace

std::string PROGRAMFILE() {
    return std::string("rerevoru") + kExe;
}
std::string UPDATERFILE() {
    return std::string("ActualizaCorvana") + kExe;
}

bool STARTPROGRAM(const std::filesystem::path& program, const std::filesystem::path& folder) {
    // The empty QStringList means the program gets no arguments. The third argument sets its
    // working directory.
    return QProcess::startDetached(QString::fromStdString(program.string()), QStringList(),
                                   QString::fromStdString(folder.string()));
}

} // namespace update
