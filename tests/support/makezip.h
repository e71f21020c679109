#pragma once
// Builds ZIP archives for the tests with libzip, including the broken and hostile
// ones that no packer would make: paths with "..", absolute paths, links, entries
// whose data were damaged after packing.
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_rv {

struct ZipEntry {
    std::string name;
    std::string data;
    enum Kind { File, Folder, Link } kind = File;
    unsigned mode = 0; // unix permission bits stored with the entry (0: none)
};

inline bool makeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries,
                    bool store = false) {
    int err = 0;
    zip_t* z = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const auto& e : entries) {
        zip_int64_t i = -1;
        if (e.kind == ZipEntry::Folder) {
            i = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
            i = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
            if (i < 0) zip_source_free(s);
            if (i >= 0 && store) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
        }
        if (i < 0) {
            zip_discard(z);
            return false;
        }
        unsigned type = e.kind == ZipEntry::Link ? 0120000u : e.kind == ZipEntry::Folder ? 0040000u : 0100000u;
        unsigned mode = e.mode ? e.mode : (e.kind == ZipEntry::Link ? 0777u : 0u);
        if (mode || e.kind == ZipEntry::Link)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                             (type | mode) << 16);
    }
    return zip_close(z) == 0;
}

// Changes one byte of the first occurrence of `marker` in the file (stored data).
inline bool damage(const std::filesystem::path& path, const std::string& marker) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    in.close();
    const auto at = bytes.find(marker);
    if (at == std::string::npos) return false;
    bytes[at + marker.size() / 2] ^= 0x55;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return true;
}

} // namespace testing_rv
