/*
 * Looks for a file by its exact name, then scans the folder for a case-insensitive match. A
 * missing or unreadable folder gives an empty path and raises no exception.
 */
#include "platform/format/files.h"

#include "platform/format/text.h"

#include <string>
#include <system_error>

namespace format {

std::filesystem::path findFileNoCase(const std::filesystem::path& dir, std::string_view name) {
    std::error_code ec;
    const std::filesystem::path d = dir.empty() ? std::filesystem::path(".") : dir;
    const std::string wanted(name);
    // The answer is built on dir, not d, so an empty dir yields a bare file name.
    if (std::filesystem::is_regular_file(d / wanted, ec)) return dir / wanted;
    for (std::filesystem::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec)) {
        if (sameTextNoCase(it->path().filename().string(), wanted) && it->is_regular_file(ec))
            return dir / it->path().filename();
    }
    return {};
}

} // namespace format
