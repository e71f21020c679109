#pragma once
// Helpers of the tests that build their tables in a temporary folder.
#include "platform/format/date.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace rvtest {

inline format::Date D(int y, int m, int d) {
    return format::Date::fromYMD(y, m, d);
}

// The TIndices fields of the twelve months, January first.
inline constexpr const char* kMonths[12] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                            "Mayo",       "Junio",   "Julio",     "Agosto",
                                            "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// A fresh folder below the system's temporary folder, named after the prefix, the
// process and a counter; removed with the object.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        static std::atomic<int> counter{0};
        mPath = std::filesystem::temp_directory_path() /
                (prefix + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

// Copies every file of a folder into another: tables built once per test binary go
// into each test's own folder this way.
inline void copyFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const auto& entry : std::filesystem::directory_iterator(from))
        std::filesystem::copy_file(entry.path(), to / entry.path().filename());
}

} // namespace rvtest
