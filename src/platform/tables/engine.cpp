/*
 * Keeps the engine's work areas and the folders that names are resolved against, and creates,
 * opens and closes tables through them. Every file lookup goes through resolve, which matches file
 * names without regard to case; create and open build on it. Open areas live in Impl::areas in
 * opening order and are found by alias without regard to case. Each area gets a pointer to the
 * engine's neterr flag.
 */
#include "platform/tables/engine.h"
#include "platform/format/files.h"
#include "platform/format/text.h"

#include "platform/tables/tableworkarea.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tables {

namespace {

// Backslashes become slashes first, so "datos\Tablas" reads as folder datos and name Tablas. The
// extension is added only when the name has none, so "Tablas" becomes "Tablas.dbf" while
// "Tablas.old" keeps its own.
std::filesystem::path withExtension(const std::string& nameOrPath, std::string_view ext) {
    std::string s = nameOrPath;
    std::replace(s.begin(), s.end(), '\\', '/');
    std::filesystem::path p(s);
    if (!p.has_extension() && !ext.empty()) p += std::string(ext);
    return p;
}

// Whether another open of the file holds it (any mode): ours or another engine's.
bool heldByOthers(const std::filesystem::path& file) {
    // A file that cannot be opened for reading and writing counts as not held.
    int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // flock locks belong to each open of the file, so this exclusive try fails when any other open
    // holds one, even another open made by this same process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return true;
    }
    ::flock(fd, LOCK_UN);
    // Then asks, without taking it, whether any open holds a write lock on the single byte at
    // offset 2^40. F_OFD_GETLK reports a conflicting lock by leaving a type other than F_UNLCK.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(std::uint64_t{1} << 40);
    fl.l_len = 1;
    bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace

struct Engine::Impl {
    std::filesystem::path defaultFolder;
    std::vector<std::filesystem::path> searchPath;
    std::vector<std::unique_ptr<TableWorkArea>> areas;
    bool neterr = false;
};

Engine::Engine() : mImpl(std::make_unique<Impl>()) {}

Engine::~Engine() {
    closeAll();
}

void Engine::setDefaultFolder(const std::filesystem::path& folder) {
    mImpl->defaultFolder = folder;
}
void Engine::setSearchPath(const std::vector<std::filesystem::path>& folders) {
    mImpl->searchPath = folders;
}
const std::filesystem::path& Engine::defaultFolder() const {
    return mImpl->defaultFolder;
}

// A path with a folder is looked for only in that folder. A bare name is looked for in the default
// folder, then in each search folder in order, and the first match wins.
std::filesystem::path Engine::resolve(const std::string& nameOrPath, std::string_view ext) const {
    if (nameOrPath.empty()) return {};
    std::filesystem::path p = withExtension(nameOrPath, ext);
    const std::string name = p.filename().string();
    if (p.has_parent_path()) return format::findFileNoCase(p.parent_path(), name);
    if (std::filesystem::path f = format::findFileNoCase(mImpl->defaultFolder, name); !f.empty())
        return f;
    for (const auto& dir : mImpl->searchPath)
        if (std::filesystem::path f = format::findFileNoCase(dir, name); !f.empty()) return f;
    return {};
}

bool Engine::heldElsewhere(const std::filesystem::path& table) const {
    std::filesystem::path file = resolve(table.string());
    return !file.empty() && heldByOthers(file);
}

bool Engine::exists(const std::string& nameOrPath) const {
    return !resolve(nameOrPath).empty();
}

Status Engine::create(const std::string& nameOrPath, const std::vector<FieldDef>& fields) {
    if (nameOrPath.empty()) return Status::failure("Falta el nombre de la tabla");
    std::filesystem::path target = resolve(nameOrPath);
    // There is no such table yet: a bare name is created in the default folder, a path where it
    // points.
    if (target.empty()) {
        std::filesystem::path p = withExtension(nameOrPath, ".dbf");
        target = p.has_parent_path() ? p : mImpl->defaultFolder / p;
    } else if (heldByOthers(target)) {
        return Status::failure("La tabla " + target.filename().string() +
                               " está abierta por otro usuario");
    }
    // Fields are checked before anything on disk changes.
    if (Status s = TableFile::checkFields(fields); !s) return s;
    // The old index belongs to the old table.
    std::filesystem::path cdx =
        format::findFileNoCase(target.parent_path(), target.stem().string() + ".cdx");
    // The CDX is looked up before the table is recreated and removed only after that succeeds, so
    // a failed create leaves the old index beside the old table. A failure to remove it is
    // ignored.
    if (Status s = TableFile::create(target, fields); !s) return s;
    std::error_code ec;
    if (!cdx.empty()) std::filesystem::remove(cdx, ec);
    return Status::success();
}

Status Engine::open(const std::string& nameOrPath, const std::string& alias, OpenMode mode) {
    // Raised before any step, so every early return below leaves it set. Only a completed open
    // clears it.
    mImpl->neterr = true;
    std::filesystem::path file = resolve(nameOrPath);
    if (file.empty()) return Status::failure("No existe la tabla " + nameOrPath);
    std::string name = alias;
    // Default alias: the base name without folder or extension, e.g. "datos/Clientes" gives
    // "Clientes".
    if (name.empty()) name = withExtension(nameOrPath, ".dbf").stem().string();
    // Aliases compare without regard to case, so "clientes" clashes with an open "CLIENTES".
    if (find(name)) return Status::failure("El alias " + name + " ya está en uso");
    // The area shares the engine's flag through this pointer. It joins areas only after its own
    // open succeeds.
    auto area = std::make_unique<TableWorkArea>(name, &mImpl->neterr);
    if (Status s = area->open(file, mode); !s) return s;
    mImpl->areas.push_back(std::move(area));
    mImpl->neterr = false;
    return Status::success();
}

bool Engine::neterr() const {
    return mImpl->neterr;
}

WorkArea* Engine::find(std::string_view alias) {
    for (auto& a : mImpl->areas)
        if (format::sameTextNoCase(a->alias(), alias)) return a.get();
    return nullptr;
}

WorkArea& Engine::area(std::string_view alias) {
    WorkArea* a = find(alias);
    if (!a) throw std::out_of_range("No está abierto el alias " + std::string(alias));
    return *a;
}

bool Engine::isOpen(std::string_view alias) const {
    // find does not change the engine; the cast only lets this const query reuse it.
    return const_cast<Engine*>(this)->find(alias) != nullptr;
}

std::vector<std::string> Engine::aliases() const {
    std::vector<std::string> out;
    for (const auto& a : mImpl->areas) out.push_back(a->alias());
    return out;
}

void Engine::close(std::string_view alias) {
    auto& v = mImpl->areas;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& a) {
        return format::sameTextNoCase(a->alias(), alias);
    });
    // An alias that is not open is ignored. A found area is closed before it is dropped from the
    // list.
    if (it == v.end()) return;
    (*it)->closeArea();
    v.erase(it);
}

void Engine::closeAll() {
    // The destructor relies on this loop to close every table still open.
    for (auto& a : mImpl->areas) a->closeArea();
    mImpl->areas.clear();
}

} // namespace tables
