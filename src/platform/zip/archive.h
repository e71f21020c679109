#pragma once
// Extraction of a ZIP archive into a folder, all or nothing. Every entry is checked
// before anything is written: a stored path that is absolute, carries a drive letter
// or a ".." step, a link, an encrypted entry or one that leads through a link of the
// target folder refuses the whole archive. Entries are unpacked into a staging folder
// inside the target (CRC checked); only when all of them are there do they replace
// the target's files, the replaced files being kept aside until the last one is in
// place and put back when a replacement fails. "\" separators count as "/", and a
// stored name matches an existing file or folder of the target without regard to
// case, so an archive made elsewhere replaces the files it means. No Qt here.
#include <filesystem>
#include <string>
#include <vector>

namespace ziparchive {

struct Extraction {
    bool ok = false;
    std::string error;                         // why nothing was changed, in Spanish
    std::vector<std::filesystem::path> files;  // the files written, as placed
    bool restoreFailed = false;                // a replaced file could not be put back
};

// The names of the archive's entries as stored; empty when it cannot be read.
std::vector<std::string> entryNames(const std::filesystem::path& archive);

Extraction extractAll(const std::filesystem::path& archive, const std::filesystem::path& target);

} // namespace ziparchive
