/*
 * Writes files by staging each file's bytes in a temporary beside it, named by TEMPBESIDE from the
 * process id. COMMITSTAGED then moves all of them into place in order, keeping each replaced file
 * under a backup name until the last rename succeeds. WRITEFILEREPLACING is the one-file case of
 * WRITEFILESREPLACING. A write failure removes what was staged through DISCARDSTAGED before any
 * final file is touched.
 */
#include "datastore/filewrite.h"

#include <fstream>
#include <system_error>

#include <unistd.h>

namespace datastore {

std::filesystem::path TEMPBESIDE(const std::filesystem::path& path) {
    std::filesystem::path tmp = path;
    // Example: out.csv written by process 4321 is staged as out.csv.4321.tmp.
    tmp += "." + std::to_string(::getpid()) + ".tmp";
    return tmp;
}

tables::Status WRITEFILEREPLACING(const std::filesystem::path& path, std::string_view bytes) {
    return WRITEFILESREPLACING({{path, std::string(bytes)}});
}

tables::Status
WRITEFILESREPLACING(const std::vector<std::pair<std::filesystem::path, std::string>>& files) {
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> staged;
    for (const auto& [path, bytes] : files) {
        const std::filesystem::path tmp = TEMPBESIDE(path);
        bool ok = false;
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            if (out) {
                // Recorded as soon as the stream opens, so a temporary whose write fails is still
                // in staged and gets removed.
                staged.emplace_back(tmp, path);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                out.flush();
                ok = static_cast<bool>(out);
            }
        }
        if (!ok) {
            DISCARDSTAGED(staged);
            return tables::Status::failure("No se pudo escribir el archivo " + path.string());
        }
    }
    return COMMITSTAGED(staged);
}

tables::Status COMMITSTAGED(
    const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& tempToFinal) {
    // The files replaced are set aside until every new one is in place, so a failure
    // halfway puts the old set back instead of leaving a mix of old and new files.
    std::error_code ec;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> setAside; // final, backup
    std::vector<std::filesystem::path> placed;
    // Undoes the commit: files already placed are removed, backups are renamed back to their final
    // names, and every temporary is removed, including those not yet renamed.
    auto rollBack = [&]() {
        for (const auto& p : placed) std::filesystem::remove(p, ec);
        for (const auto& [final, backup] : setAside) std::filesystem::rename(backup, final, ec);
        for (const auto& [tmp, final] : tempToFinal) std::filesystem::remove(tmp, ec);
    };
    for (const auto& [tmp, final] : tempToFinal) {
        std::error_code step;
        if (std::filesystem::exists(final, step)) {
            std::filesystem::path backup = final;
            // Example: report.txt is set aside as report.txt.anterior.tmp until every new file is
            // in place.
            backup += ".anterior.tmp";
            std::filesystem::rename(final, backup, step);
            if (step) {
                rollBack();
                return tables::Status::failure("No se pudo escribir el archivo " + final.string());
            }
            setAside.emplace_back(final, backup);
        }
        std::filesystem::rename(tmp, final, step);
        if (step) {
            rollBack();
            return tables::Status::failure("No se pudo escribir el archivo " + final.string());
        }
        placed.push_back(final);
    }
    // The backups are deleted only after every rename has succeeded.
    for (const auto& [final, backup] : setAside) std::filesystem::remove(backup, ec);
    return tables::Status::success();
}

void DISCARDSTAGED(
    const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& tempToFinal) {
    std::error_code ec;
    for (const auto& [tmp, final] : tempToFinal) std::filesystem::remove(tmp, ec);
}

} // namespace datastore
