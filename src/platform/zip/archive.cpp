/*
 * Extracts a ZIP archive into a folder in three passes over its entries. First each entry's stored
 * name is split into steps, its Unix type and encryption are checked and its destination is
 * resolved below the target without regard to case, so one refused entry ends the call before
 * anything is written. Then each file entry is unpacked into a new staging folder inside the
 * target. Last, entries are moved into place one by one, with the files they replace renamed into
 * the staging folder; a failure undoes the moves in reverse order, and every return after the
 * staging folder exists removes it.
 */
#include "platform/zip/archive.h"

#include <zip.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ziparchive {

namespace {

namespace fs = std::filesystem;

// Lets a unique_ptr own a libzip archive; zip_discard closes it without writing anything back to
// the file.
struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Lowercases ASCII letters only, so other bytes of a name must match exactly.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Filled in by the check pass, given staged by the unpack pass and consumed by the placement pass.
struct Planned {
    zip_uint64_t index = 0;
    std::string name;        // as stored
    bool dir = false;
    fs::path dest;           // where it goes
    std::optional<fs::perms> mode; // from the archive, when it carries one
    fs::path staged;         // file entries: the unpacked copy
};

// The stored name split into its steps; an empty optional (and why) when the
// entry must not be written.
std::optional<std::vector<std::string>> steps(std::string name, bool& dir, std::string& why) {
    // Backslashes become slashes before any check, so "a\..\b" is refused for its ".." step just
    // like "a/../b".
    for (char& c : name)
        if (c == '\\') c = '/';
    // A trailing slash marks a folder entry: "docs/" gives dir true and the steps {"docs"}.
    dir = !name.empty() && name.back() == '/';
    if (name.empty()) {
        why = "una entrada sin nombre";
        return std::nullopt;
    }
    if (name.front() == '/') {
        why = "una ruta absoluta";
        return std::nullopt;
    }
    // A colon as the second character, as in "C:x", is refused before the name is split.
    if (name.size() >= 2 && name[1] == ':') {
        why = "una letra de unidad";
        return std::nullopt;
    }
    std::vector<std::string> out;
    std::size_t pos = 0;
    // pos runs up to size inclusive so the part after the last slash is read; empty and "." steps
    // are dropped, so "a//./b/" gives {"a", "b"}.
    while (pos <= name.size()) {
        auto end = name.find('/', pos);
        if (end == std::string::npos) end = name.size();
        std::string step = name.substr(pos, end - pos);
        pos = end + 1;
        if (step.empty() || step == ".") continue;
        if (step == "..") {
            why = "un paso \"..\"";
            return std::nullopt;
        }
        if (step.find(':') != std::string::npos || step.find('\0') != std::string::npos) {
            why = "un nombre no valido";
            return std::nullopt;
        }
        out.push_back(step);
    }
    // "./" is a folder with no steps and passes, to be dropped from the plan later; a plain "." is
    // refused.
    if (out.empty() && !dir) {
        why = "una entrada sin nombre";
        return std::nullopt;
    }
    return out;
}

// Where the steps lead below target: each step takes the name of an existing file or
// folder that matches it without regard to case, or of one an earlier entry makes.
std::optional<fs::path> place(const fs::path& target, const std::vector<std::string>& parts,
                              std::map<std::string, fs::path>& planned, std::string& why) {
    fs::path cur = target;
    std::string key;
    // key grows as the lowercased path so far ("/a/b"), so later entries that differ only in case
    // reach the destination chosen for the first.
    for (std::size_t k = 0; k < parts.size(); ++k) {
        key += "/" + lower(parts[k]);
        std::error_code ec;
        fs::path next = cur / parts[k];
        // symlink_status, not status, so a link at this step is seen rather than followed.
        auto st = fs::symlink_status(next, ec);
        // When the stored spelling does not exist, an earlier entry's choice for the key is used,
        // then a case-insensitive match among cur's entries; with neither, next keeps the stored
        // spelling.
        if (!fs::exists(st)) {
            if (auto it = planned.find(key); it != planned.end()) {
                next = it->second;
            } else if (fs::is_directory(cur, ec)) {
                for (const auto& e : fs::directory_iterator(cur, ec)) {
                    if (lower(e.path().filename().string()) == lower(parts[k])) {
                        next = e.path();
                        break;
                    }
                }
            }
            st = fs::symlink_status(next, ec);
        }
        // A link at any step, the final name included, refuses the entry.
        if (fs::is_symlink(st)) {
            why = "una ruta que pasa por un enlace (" + next.string() + ")";
            return std::nullopt;
        }
        // Existing intermediate steps must be folders; only the last step may be an existing file,
        // which is then replaced.
        if (k + 1 < parts.size() && fs::exists(st) && !fs::is_directory(st)) {
            why = "una carpeta que es un archivo (" + next.string() + ")";
            return std::nullopt;
        }
        // emplace keeps the first destination recorded for a key.
        planned.emplace(key, next);
        cur = next;
    }
    return cur;
}

// Copies the entry's decompressed bytes to p.staged in 64 KiB chunks and fsyncs the file before
// closing it; a partial staged file is left for the caller's removal of the staging folder.
bool unpack(zip_t* za, const Planned& p, std::string& why) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, p.index, 0, &st) != 0) {
        why = zip_strerror(za);
        return false;
    }
    std::unique_ptr<zip_file_t, FileCloser> in(zip_fopen_index(za, p.index, 0));
    if (!in) {
        why = zip_strerror(za);
        return false;
    }
    std::FILE* out = std::fopen(p.staged.string().c_str(), "wb");
    if (!out) {
        why = "no pudo crearse " + p.staged.string();
        return false;
    }
    char buf[65536];
    zip_uint64_t total = 0;
    bool good = true;
    while (true) {
        const zip_int64_t n = zip_fread(in.get(), buf, sizeof buf);
        if (n < 0) {
            why = zip_file_strerror(in.get());
            good = false;
            break;
        }
        if (n == 0) break;
        if (std::fwrite(buf, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
            why = "no pudo escribirse " + p.staged.string();
            good = false;
            break;
        }
        total += static_cast<zip_uint64_t>(n);
    }
    // The byte count is checked only when libzip reports a size for the entry.
    if (good && (st.valid & ZIP_STAT_SIZE) && total != st.size) {
        why = "el tamaño no corresponde";
        good = false;
    }
    // The stream is always closed, even after a read or write error; a flush, sync or close
    // failure keeps the earlier reason, or gets a generic one.
    if (std::fflush(out) != 0 || fsync(fileno(out)) != 0) good = false;
    if (std::fclose(out) != 0) good = false;
    if (!good && why.empty()) why = "no pudo escribirse " + p.staged.string();
    return good;
}

// Names join the process id with a counter shared by all calls; create_directory is false for a
// name that already exists, so the next number is tried, and after 100 tries an empty path reports
// failure.
fs::path stagingFolder(const fs::path& target) {
    static std::atomic<int> counter{0};
    for (int tries = 0; tries < 100; ++tries) {
        fs::path p = target / (".rv-descomprime-" + std::to_string(static_cast<long>(getpid())) +
                               "-" + std::to_string(counter++));
        std::error_code ec;
        if (fs::create_directory(p, ec)) return p;
    }
    return {};
}

} // namespace

// An unreadable name becomes an empty string, so the list keeps one element per entry.
std::vector<std::string> entryNames(const std::filesystem::path& archive) {
    std::vector<std::string> out;
    int err = 0;
    std::unique_ptr<zip_t, ArchiveCloser> za(
        zip_open(archive.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!za) return out;
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(za.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        out.emplace_back(name ? name : "");
    }
    return out;
}

Extraction extractAll(const std::filesystem::path& archive, const std::filesystem::path& target) {
    Extraction x;
    std::error_code ec;
    if (!fs::is_directory(target, ec)) {
        x.error = "La carpeta " + target.string() + " no existe";
        return x;
    }
    int err = 0;
    std::unique_ptr<zip_t, ArchiveCloser> za(
        zip_open(archive.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!za) {
        zip_error_t ze;
        // The open error code is turned into text through a temporary zip_error_t, released
        // afterwards.
        zip_error_init_with_code(&ze, err);
        x.error = "No pudo leerse el archivo " + archive.string() + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return x;
    }

    // Check every entry before anything is written.
    std::vector<Planned> plan;
    std::map<std::string, fs::path> planned;
    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        Planned p;
        p.index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(za.get(), p.index, ZIP_FL_ENC_RAW);
        p.name = name ? name : "";
        std::string why;
        const auto parts = steps(p.name, p.dir, why);
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        // Unix attributes keep the mode in the high 16 bits; the permission bits are given owner
        // read and write and lose group and other write, so 0666 becomes 0644 and 0400 becomes
        // 0600; a mode of 0 leaves p.mode empty.
        if (parts && zip_file_get_external_attributes(za.get(), p.index, 0, &opsys, &attr) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            const mode_t mode = static_cast<mode_t>(attr >> 16);
            const mode_t type = mode & S_IFMT;
            if (S_ISLNK(mode)) why = "un enlace";
            else if (type != 0 && type != S_IFREG && type != S_IFDIR) why = "un archivo especial";
            else if ((mode & 0777) != 0)
                p.mode = static_cast<fs::perms>(((mode & 0777) | 0600) & ~0022);
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // Encryption is checked only when no earlier reason was found.
        if (why.empty() && zip_stat_index(za.get(), p.index, 0, &st) == 0 &&
            (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            why = "una entrada cifrada";
        std::optional<fs::path> dest;
        if (why.empty() && parts) dest = place(target, *parts, planned, why);
        // Any refusal, place's included, returns before the staging folder exists, so nothing has
        // been written.
        if (!why.empty() || !dest) {
            x.error = "El archivo " + archive.filename().string() + " tiene " + why + ": \"" +
                      p.name + "\"; no se escribio nada";
            return x;
        }
        p.dest = *dest;
        // An entry with no steps resolves to the target itself and is left out of the plan.
        if (!parts->empty()) plan.push_back(std::move(p));
    }

    const fs::path staging = stagingFolder(target);
    if (staging.empty()) {
        x.error = "No pudo crearse una carpeta temporal en " + target.string();
        return x;
    }
    // Removes the staging folder with its staged files and the backups of replaced files.
    auto cleanup = [&] { fs::remove_all(staging, ec); };

    // Unpack every file entry into the staging folder.
    for (auto& p : plan) {
        if (p.dir) continue;
        // The entry index keeps staged names distinct within the folder.
        p.staged = staging / ("n" + std::to_string(p.index));
        std::string why;
        if (!unpack(za.get(), p, why)) {
            x.error = "No pudo descomprimirse \"" + p.name + "\": " + why;
            cleanup();
            return x;
        }
    }

    // Put them in place, keeping what they replace until the last one is there.
    struct Done {
        fs::path dest;
        fs::path backup; // empty: there was no file before
    };
    std::vector<Done> done;
    std::vector<fs::path> madeDirs;
    // Walks up from dir to the first path that exists, then creates the missing folders from the
    // top down, recording each for rollback; an existing dir that is not a folder fails the final
    // check.
    auto makeDirs = [&](const fs::path& dir) {
        std::vector<fs::path> missing;
        for (fs::path d = dir; !d.empty() && !fs::exists(fs::symlink_status(d, ec)); d = d.parent_path()) {
            missing.push_back(d);
            if (d == d.parent_path()) break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (!fs::create_directory(*it, ec) || ec) return false;
            madeDirs.push_back(*it);
        }
        return fs::is_directory(dir, ec);
    };
    // Undoes the placed files newest first, putting each backup back; a failed restore sets
    // restoreFailed, and files is cleared so the result lists nothing as written.
    auto rollback = [&] {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            std::error_code e2;
            fs::remove(it->dest, e2);
            if (!it->backup.empty()) {
                fs::rename(it->backup, it->dest, e2);
                if (e2) x.restoreFailed = true;
            }
        }
        // Created folders are removed deepest first.
        for (auto it = madeDirs.rbegin(); it != madeDirs.rend(); ++it) fs::remove(*it, ec);
        x.files.clear();
    };
    for (auto& p : plan) {
        const fs::path dir = p.dir ? p.dest : p.dest.parent_path();
        if (!makeDirs(dir)) {
            x.error = "No pudo crearse la carpeta " + dir.string();
            rollback();
            cleanup();
            return x;
        }
        if (p.dir) continue;
        Done d{p.dest, {}};
        const auto old = fs::symlink_status(p.dest, ec);
        // Permissions go on the staged copy before it moves: the archive's mode when present,
        // otherwise those of the file it replaces.
        if (p.mode) fs::permissions(p.staged, *p.mode, ec);
        else if (fs::is_regular_file(old)) fs::permissions(p.staged, old.permissions(), ec);
        // Only an existing regular file is backed up; with no file there, rollback just removes
        // the new one.
        if (fs::is_regular_file(old)) {
            d.backup = staging / ("o" + std::to_string(p.index));
            fs::rename(p.dest, d.backup, ec);
            if (ec) {
                x.error = "No pudo reemplazarse " + p.dest.string() + ": " + ec.message();
                rollback();
                cleanup();
                return x;
            }
        }
        // d is not in done yet, so a failed move restores this entry's backup here before rollback
        // handles the earlier ones.
        fs::rename(p.staged, p.dest, ec);
        if (ec) {
            x.error = "No pudo reemplazarse " + p.dest.string() + ": " + ec.message();
            if (!d.backup.empty()) {
                std::error_code e2;
                fs::rename(d.backup, d.dest, e2);
                if (e2) x.restoreFailed = true;
            }
            rollback();
            cleanup();
            return x;
        }
        done.push_back(d);
        x.files.push_back(p.dest);
    }
    // Only here, on success, are the backups of the replaced files removed along with the staging
    // folder.
    cleanup();
    x.ok = true;
    return x;
}

} // namespace ziparchive
