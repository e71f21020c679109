#pragma once
// The start of the other program of a program update.
#include <filesystem>
#include <functional>
#include <string>

namespace update {

// The file names of the two programs in the program folder on this system.
std::string PROGRAMFILE();  // "rerevoru"
std::string UPDATERFILE();  // "ActualizaCorvana"

// Starts a program with no arguments in the given current folder, detached from
// this process; true when it was started.
bool STARTPROGRAM(const std::filesystem::path& program, const std::filesystem::path& folder);

using Launcher = std::function<bool(const std::filesystem::path& program,
                                    const std::filesystem::path& folder)>;

} // namespace update
