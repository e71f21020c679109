#pragma once
// Files named without regard to case: the tables, bitmaps and formats of an office's
// folders were named on a system that ignores case, and their names come in any case.
#include <filesystem>
#include <string_view>

namespace format {

// dir/name when it is a regular file; else the regular file of dir whose name equals
// name but for the case of ASCII letters; else an empty path. An empty dir is the
// current folder (and the answer then has no folder part).
std::filesystem::path findFileNoCase(const std::filesystem::path& dir, std::string_view name);

} // namespace format
