/*
 * Runs one update in a program folder. It refuses a folder without the startup table and waits for
 * the calculator to give up the lock. It then checks the archive's signature with the configured
 * key, unpacks the archive over the folder, releases the lock, reports success and starts the
 * calculator. Each failure shows a stop message and returns its own Outcome, and no later step
 * runs.
 */
#include "updater/updater.h"

#include "update/handover/extractzip.h"
#include "update/handover/programlock.h"
#include "update/handover/signature.h"

#include <cctype>

namespace updater {

namespace {

namespace fs = std::filesystem;

// Compares each entry name upper-cased byte by byte, so any case of the name matches. A folder
// that cannot be listed, or holds the name only as a non-regular entry, yields false.
bool hasStartupTable(const fs::path& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string n = e.path().filename().string();
        for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (n == "INICIA.DBF" && e.is_regular_file(ec)) return true;
    }
    return false;
}

} // namespace

Outcome RUNUPDATER(const fs::path& folder, kit::Prompter& ui, const Options& options) {
    // Only a program folder is unpacked into: started anywhere else the updater
    // would write the program's files there.
    if (!hasStartupTable(folder)) {
        ui.stop("ActualizaCorvana debe ejecutarse en la carpeta del programa: no se encontro "
                "INICIA.DBF en " + folder.string());
        return Outcome::NotProgramFolder;
    }
    update::ProgramLock lock;
    // Waits up to options.waitForProgram, 60 s unless set. The lock stays held through the
    // unpacking, so files are not swapped while the calculator holds it.
    if (!lock.acquire(folder, options.waitForProgram)) {
        ui.stop("El programa sigue abierto y no pudo actualizarse. Cierrelo e intente de nuevo");
        return Outcome::ProgramStillRunning;
    }
    const fs::path archive = folder / "rerevoru.zip";
    const fs::path sig = folder / "rerevoru.zip.sig";
    std::error_code ec;
    if (fs::exists(archive, ec) && !update::VERIFICAFIRMA(archive, sig, options.programKey)) {
        ui.stop("El archivo de programa no tiene una firma valida. No se instalo la actualizacion");
        return Outcome::BadSignature;
    }
    if (!update::EXTRACTZIP(archive, folder)) {
        ui.stop("No pudo descomprimirse el archivo de programa");
        return Outcome::UnpackFailed;
    }
    // The calculator takes the lock again when it starts.
    lock.release();
    ui.info("La actualizacion ha sido efectuada. El programa se reiniciara automaticamente");
    // Starts the program file inside the folder through options.launch, which is STARTPROGRAM
    // unless a caller supplies another launcher.
    options.launch(folder / update::PROGRAMFILE(), folder);
    return Outcome::Updated;
}

} // namespace updater
