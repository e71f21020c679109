#include "datastore/filewrite.h"

#include <fstream>
#include <system_error>

#include <unistd.h>

namespace datastore {

std::filesystem::path TEMPBESIDE(const std::filesystem::path& path) {
    std::filesystem::path tmp = path;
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
    std::error_code ec;
    for (std::size_t i = 0; i < tempToFinal.size(); ++i) {
        std::filesystem::rename(tempToFinal[i].first, tempToFinal[i].second, ec);
        if (ec) {
            for (std::size_t j = i; j < tempToFinal.size(); ++j)
                std::filesystem::remove(tempToFinal[j].first, ec);
            return tables::Status::failure("No se pudo escribir el archivo " +
                                           tempToFinal[i].second.string());
        }
    }
    return tables::Status::success();
}

void DISCARDSTAGED(
    const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& tempToFinal) {
    std::error_code ec;
    for (const auto& [tmp, final] : tempToFinal) std::filesystem::remove(tmp, ec);
}

} // namespace datastore
