#pragma once
// Saved and exported files written so that a crash or a full disk never leaves half a
// file: each through a temporary file beside it, renamed into place.
#include "platform/tables/status.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace datastore {

// A temporary name beside path, unique to this process.
std::filesystem::path TEMPBESIDE(const std::filesystem::path& path);

// Writes bytes to path; a failure names the path and leaves an existing file as it was.
tables::Status WRITEFILEREPLACING(const std::filesystem::path& path, std::string_view bytes);

// Writes several files as one step: all to temporary files first, renamed into place
// only when every one was written. The failure names the failing path; the files that
// were there before are then left as they were.
tables::Status
WRITEFILESREPLACING(const std::vector<std::pair<std::filesystem::path, std::string>>& files);

// Renames staged temporary files into place, in order. On a failure every file
// replaced so far is put back, the temporary files are removed and the failing
// destination is named.
tables::Status COMMITSTAGED(
    const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& tempToFinal);

// Removes temporary files (ignores failures).
void DISCARDSTAGED(
    const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& tempToFinal);

} // namespace datastore
