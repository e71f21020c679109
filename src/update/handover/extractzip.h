#pragma once
// The archive extraction of the table update and of the updater program.
#include "platform/zip/archive.h"

#include <filesystem>

namespace update {

// Unpacks every entry of the archive below the target folder at its stored path,
// replacing existing files; true only when every entry was written. Nothing is
// changed unless all of them can be (see ziparchive::extractAll).
bool EXTRACTZIP(const std::filesystem::path& archive, const std::filesystem::path& target);

// The same, with the reason of a failure.
ziparchive::Extraction EXTRACTZIPDETAIL(const std::filesystem::path& archive,
                                        const std::filesystem::path& target);

} // namespace update
