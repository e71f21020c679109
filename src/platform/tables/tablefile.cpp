#include "platform/tables/tablefile.h"
#include "platform/format/text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <set>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tables {

namespace {

// Locks, as FoxPro-style engines take them on Linux, so that theirs and ours exclude
// each other: flock() on the whole file for the open mode (shared or exclusive);
// byte locks counted down from 0x7FFFFFFE: that byte itself for the header (held
// while a record is appended), 0x7FFFFFFE - n for record n, and the range below
// 0x7FFFFFFE for a lock of the whole file. That is their scheme for a table whose
// index they opened; for one without, they lock upwards from 0x40000000 instead:
// that byte for the header, 0x40000000 plus the record's offset in the file for a
// record, and the 0x3FFFFFFD bytes above it for the whole file. Which of the two
// another program takes we cannot know, so we take a header or record lock in both.
// We take byte locks on the open file description, so that two opens in one
// process conflict as two processes do; they conflict with the other engines'
// process locks as well. The byte at 2^40 keeps the open mode of the copies of this
// program that locked there.
constexpr std::uint64_t kOpenLock = std::uint64_t{1} << 40;
constexpr std::uint64_t kHeaderLock = 0x7FFFFFFEu;
constexpr std::uint64_t kLockPool = 0x07FFFFFFu;          // records the file lock range covers
constexpr std::uint64_t kRecordLockBase = kOpenLock + 16; // records beyond the pool
constexpr std::uint64_t kPlainHeaderLock = 0x40000000u;   // the scheme without an index

// Header byte 12 is reserved in the dBase III and FoxPro layouts; we mark in it
// that index upkeep is under way, so a crash in between is seen at the next open.
constexpr int kPendingByte = 12;
// Bytes 16-19 (reserved for multi-user use in both layouts): a mark that every
// copy sharing the table changes at each record write, so that the others see
// that their tags must follow even when the file's time does not move.
constexpr int kChangeMark = 16;
constexpr int kFlagsByte = 28;
constexpr int kCodePageByte = 29;
constexpr std::uint8_t kCodePage1252 = 0x03;

std::uint32_t le32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
int le16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(std::string& s, std::size_t at, int v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void stampDate(std::string& head) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    head[1] = static_cast<char>(tm.tm_year % 256); // years since 1900
    head[2] = static_cast<char>(tm.tm_mon + 1);
    head[3] = static_cast<char>(tm.tm_mday);
}

bool knownVersion(std::uint8_t v) {
    switch (v) {
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x43:
    case 0x63:
    case 0x83:
    case 0x8B:
    case 0x8E:
    case 0xCB:
    case 0xE5:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return false;
    }
}

std::string fileName(const std::filesystem::path& p) {
    return p.filename().string();
}

bool diskFull(int err) {
    return err == ENOSPC || err == EDQUOT;
}

// Removes what a writer of this table stopped half-way may have left beside it: its
// index's temporary copies ("Tablas.cdx.<hex>.tmp") and its own ("Tablas.dbf.tmpXXXXXX").
void removeStaleTemps(const std::filesystem::path& table) {
    const std::string dbf = format::upperAscii(table.filename().string());
    const std::string cdx = format::upperAscii(table.stem().string()) + ".CDX.";
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    const std::filesystem::path dir =
        table.has_parent_path() ? table.parent_path() : std::filesystem::path(".");
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = format::upperAscii(it->path().filename().string());
        const bool cdxTemp = n.size() > cdx.size() + 4 && n.compare(0, cdx.size(), cdx) == 0 &&
                             n.compare(n.size() - 4, 4, ".TMP") == 0;
        const bool dbfTemp = n.size() == dbf.size() + 10 && n.compare(0, dbf.size(), dbf) == 0 &&
                             n.compare(dbf.size(), 4, ".TMP") == 0;
        if ((cdxTemp || dbfTemp) && it->is_regular_file(ec)) stale.push_back(it->path());
    }
    for (const auto& p : stale) std::filesystem::remove(p, ec);
}

bool writeAll(int fd, const char* data, std::size_t n, std::uint64_t off) {
    while (n > 0) {
        ssize_t w = ::pwrite(fd, data, n, static_cast<off_t>(off));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
        off += static_cast<std::uint64_t>(w);
    }
    return true;
}

bool readAll(int fd, char* data, std::size_t n, std::uint64_t off) {
    while (n > 0) {
        ssize_t r = ::pread(fd, data, n, static_cast<off_t>(off));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) return false;
        data += r;
        n -= static_cast<std::size_t>(r);
        off += static_cast<std::uint64_t>(r);
    }
    return true;
}

// A temporary file beside target, opened for writing.
int makeTemp(const std::filesystem::path& target, std::filesystem::path& tmp) {
    std::string templ = target.string() + ".tmpXXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd >= 0) tmp = std::filesystem::path(buf.data());
    return fd;
}

} // namespace

TableFile::~TableFile() {
    close();
}

Status TableFile::checkFields(const std::vector<FieldDef>& fields) {
    if (fields.empty()) return Status::failure("La tabla no tiene campos");
    if (fields.size() > 255) return Status::failure("La tabla tiene más de 255 campos");
    std::set<std::string> seen;
    long recLen = 1;
    for (const FieldDef& f : fields) {
        const std::string& n = f.name;
        bool nameOk =
            !n.empty() && n.size() <= 10 && std::isalpha(static_cast<unsigned char>(n[0]));
        for (char c : n)
            nameOk = nameOk && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (!nameOk) return Status::failure("Nombre de campo no válido: \"" + n + "\"");
        if (!seen.insert(format::upperAscii(n)).second)
            return Status::failure("Campo repetido: " + n);
        switch (f.type) {
        case 'C':
            if (f.width < 1 || f.width > 255 || f.decimals != 0)
                return Status::failure("Ancho no válido en el campo " + n);
            break;
        case 'N':
        case 'F':
            if (f.width < 1 || f.width > 20 || f.decimals < 0 ||
                (f.decimals > 0 && f.decimals > f.width - 2))
                return Status::failure("Ancho o decimales no válidos en el campo " + n);
            break;
        case 'D':
            if (f.width != 8 && f.width != 0)
                return Status::failure("Un campo fecha ocupa 8 posiciones: " + n);
            break;
        case 'L':
            if (f.width != 1 && f.width != 0)
                return Status::failure("Un campo lógico ocupa 1 posición: " + n);
            break;
        default:
            return Status::failure(std::string("Tipo de campo no admitido (") + f.type + ") en " +
                                   n);
        }
        recLen += f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.width;
    }
    if (recLen > 65535) return Status::failure("El registro excede 65535 posiciones");
    return Status::success();
}

std::string TableFile::buildHeader(const std::vector<FieldDef>& fields, std::uint32_t count,
                                   bool structuralIndex) {
    const int headerLen = 32 + 32 * static_cast<int>(fields.size()) + 1;
    std::string head(static_cast<std::size_t>(headerLen), '\0');
    head[0] = 0x03;
    stampDate(head);
    put32(head, 4, count);
    put16(head, 8, headerLen);
    int offset = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        int width = f.type == 'D' ? 8 : f.type == 'L' ? 1 : f.width;
        std::size_t at = 32 + 32 * i;
        std::string name = format::upperAscii(f.name);
        std::memcpy(&head[at], name.data(), std::min<std::size_t>(name.size(), 10));
        head[at + 11] = f.type;
        put32(head, at + 12, static_cast<std::uint32_t>(offset));
        head[at + 16] = static_cast<char>(width & 0xFF);
        // Character fields wider than 255 (Clipper, FoxPro) keep the high byte in the decimals.
        head[at + 17] = static_cast<char>(f.type == 'N' || f.type == 'F' ? f.decimals
                                          : f.type == 'C'                ? (width >> 8) & 0xFF
                                                                         : f.decimals);
        offset += width;
    }
    put16(head, 10, offset);
    head[kFlagsByte] = structuralIndex ? 0x01 : 0x00;
    head[kCodePageByte] = static_cast<char>(kCodePage1252);
    head[static_cast<std::size_t>(headerLen - 1)] = 0x0D;
    return head;
}

Status TableFile::create(const std::filesystem::path& file, const std::vector<FieldDef>& fields) {
    if (Status s = checkFields(fields); !s) return s;
    std::string data = buildHeader(fields, 0, false);
    data.push_back(0x1A);
    std::filesystem::path tmp;
    int fd = makeTemp(file, tmp);
    if (fd < 0)
        return Status::failure("No se puede crear la tabla " + file.string() + ": " +
                               std::strerror(errno));
    bool ok = writeAll(fd, data.data(), data.size(), 0);
    ::fchmod(fd, 0644);
    ok = (::close(fd) == 0) && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return Status::failure("No se puede crear la tabla " + file.string());
    }
    return Status::success();
}

Status TableFile::parseHeader(const std::string& head, std::uint64_t fileSize) {
    const std::string name = fileName(mPath);
    auto bad = [&](const std::string& why) {
        return Status::failure("El archivo " + name + " no es una tabla DBF válida: " + why);
    };
    mVersion = static_cast<std::uint8_t>(head[0]);
    if (!knownVersion(mVersion)) return bad("tipo de archivo desconocido");
    mCount = le32(head, 4);
    mHeaderLen = le16(head, 8);
    mRecLen = le16(head, 10);
    mFlags = static_cast<std::uint8_t>(head[kFlagsByte]);
    mPending = head[kPendingByte] == 0x01;
    if (mHeaderLen < 32 + 32 + 1) return bad("encabezado demasiado corto");
    if (static_cast<std::uint64_t>(mHeaderLen) > fileSize) return bad("el archivo está truncado");
    if (mRecLen < 2) return bad("longitud de registro no válida");
    std::size_t pos = 32;
    const std::size_t hl = static_cast<std::size_t>(mHeaderLen);
    bool terminated = false;
    mLayout.clear();
    mFields.clear();
    std::vector<std::pair<int, int>> widths; // plain width, FoxPro/Clipper long character width
    while (pos < hl) {
        if (head[pos] == 0x0D) {
            terminated = true;
            break;
        }
        if (pos + 32 > hl) break;
        FieldLayout fl;
        std::size_t n = 0;
        while (n < 11 && head[pos + n] != '\0') ++n;
        fl.def.name.assign(head, pos, std::min<std::size_t>(n, 10));
        if (fl.def.name.empty()) return bad("campo sin nombre");
        for (char c : fl.def.name)
            if (static_cast<unsigned char>(c) < 0x20) return bad("nombre de campo no válido");
        fl.def.type = static_cast<char>(std::toupper(static_cast<unsigned char>(head[pos + 11])));
        if (static_cast<unsigned char>(fl.def.type) < 0x21 ||
            static_cast<unsigned char>(fl.def.type) > 0x7E)
            return bad("tipo de campo no válido en " + fl.def.name);
        int w = static_cast<unsigned char>(head[pos + 16]);
        int d = static_cast<unsigned char>(head[pos + 17]);
        fl.def.width = w;
        fl.def.decimals = d;
        widths.emplace_back(w, fl.def.type == 'C' ? w + 256 * d : w);
        mLayout.push_back(fl);
        pos += 32;
    }
    if (!terminated) return bad("falta el fin de la descripción de campos");
    if (mLayout.empty()) return bad("la tabla no tiene campos");
    long plain = 1, wide = 1;
    for (auto [w, lw] : widths) {
        plain += w;
        wide += lw;
    }
    const bool useWide = plain != mRecLen && wide == mRecLen;
    int offset = 1;
    for (std::size_t i = 0; i < mLayout.size(); ++i) {
        FieldDef& f = mLayout[i].def;
        if (f.type == 'C') {
            f.width = useWide ? widths[i].second : widths[i].first;
            f.decimals = 0;
        }
        if (f.width == 0) return bad("campo de ancho 0: " + f.name);
        if (f.type == 'D' && f.width != 8)
            return bad("campo fecha de ancho distinto de 8: " + f.name);
        if (f.type == 'L' && f.width != 1)
            return bad("campo lógico de ancho distinto de 1: " + f.name);
        if ((f.type == 'N' || f.type == 'F') && f.decimals > 0 && f.decimals >= f.width)
            return bad("decimales no válidos en " + f.name);
        mLayout[i].offset = offset;
        offset += f.width;
        mFields.push_back(f);
    }
    if (offset != mRecLen) return bad("la longitud de registro no corresponde a los campos");
    const bool visualFoxPro = mVersion == 0x30 || mVersion == 0x31 || mVersion == 0x32;
    mBlank = blankRecord(mRecLen);
    for (const FieldLayout& l : mLayout) {
        const char t = l.def.type;
        const bool binary =
            t == 'I' || t == 'B' || t == 'Y' || t == 'T' || t == '0' ||
            (visualFoxPro && l.def.width == 4 && (t == 'M' || t == 'G' || t == 'W'));
        if (binary) std::fill_n(mBlank.begin() + l.offset, l.def.width, '\0');
    }
    const std::uint64_t need =
        static_cast<std::uint64_t>(mHeaderLen) +
        static_cast<std::uint64_t>(mCount) * static_cast<std::uint64_t>(mRecLen);
    if (need > fileSize) return bad("el número de registros no corresponde al tamaño del archivo");
    return Status::success();
}

Status TableFile::open(const std::filesystem::path& file, OpenMode mode, bool forRead) {
    close();
    mPath = file;
    mExclusive = mode == OpenMode::Exclusive && !forRead;
    const std::string name = fileName(file);
    int fd = -1;
    mWritable = false;
    if (!forRead) {
        fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        mWritable = fd >= 0;
        if (fd < 0 && errno != EACCES && errno != EROFS && errno != EPERM)
            return Status::failure("No se puede abrir la tabla " + name + ": " +
                                   std::strerror(errno));
    }
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Status::failure("No se puede abrir la tabla " + name + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::failure("El archivo " + name +
                               " no es una tabla DBF válida: no es un archivo");
    }
    if (!forRead) {
        if (mExclusive && !mWritable) {
            ::close(fd);
            return Status::failure(
                "No se puede abrir en forma exclusiva la tabla de sólo lectura " + name);
        }
        if (::flock(fd, (mExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 ||
            !lockByte(fd, kOpenLock, mExclusive ? F_WRLCK : F_RDLCK)) {
            ::close(fd);
            return Status::failure(mExclusive
                                       ? "La tabla " + name + " está abierta por otro usuario"
                                       : "La tabla " + name +
                                             " está abierta en forma exclusiva por otro usuario");
        }
        mLocked = true;
    }
    mFd = fd;
    std::string head(32, '\0');
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    if (size < 32 || !readAll(fd, head.data(), 32, 0)) {
        close();
        return Status::failure("El archivo " + name +
                               " no es una tabla DBF válida: el archivo está truncado");
    }
    int hl = le16(head, 8);
    if (hl > 32 && static_cast<std::uint64_t>(hl) <= size) {
        head.resize(static_cast<std::size_t>(hl));
        if (!readAll(fd, head.data() + 32, static_cast<std::size_t>(hl - 32), 32)) {
            close();
            return Status::failure("El archivo " + name +
                                   " no es una tabla DBF válida: no se puede leer");
        }
    }
    // The size is taken after the header: a copy sharing the table may have
    // appended meanwhile, and it writes the record before the count.
    struct stat now {};
    const std::uint64_t sizeNow =
        ::fstat(fd, &now) == 0 ? static_cast<std::uint64_t>(now.st_size) : size;
    if (Status s = parseHeader(head, sizeNow); !s) {
        close();
        return s;
    }
    noteStamp();
    mChange = le32(head, kChangeMark);
    // Nobody else has the table now: what a writer stopped half-way left beside it goes.
    if (mExclusive && mWritable) removeStaleTemps(mPath);
    return Status::success();
}

void TableFile::close() {
    if (mFd >= 0) writeTail();
    mHasTail = false;
    if (mFd >= 0) ::close(mFd); // closing the description drops all its locks
    mFd = -1;
    mLocked = false;
}

bool TableFile::read(std::uint32_t recno, char* buf) const {
    if (mFd < 0 || recno == 0 || recno > mCount) return false;
    if (inTail(recno)) {
        std::memcpy(buf, tailRecord(recno), static_cast<std::size_t>(mRecLen));
        return true;
    }
    const std::uint64_t off =
        static_cast<std::uint64_t>(mHeaderLen) +
        static_cast<std::uint64_t>(recno - 1) * static_cast<std::uint64_t>(mRecLen);
    return readAll(mFd, buf, static_cast<std::size_t>(mRecLen), off);
}

bool TableFile::readMany(std::uint32_t first, std::uint32_t n, char* buf) const {
    if (mFd < 0 || first == 0 || n == 0 || first - 1 + static_cast<std::uint64_t>(n) > mCount)
        return false;
    const std::uint64_t off =
        static_cast<std::uint64_t>(mHeaderLen) +
        static_cast<std::uint64_t>(first - 1) * static_cast<std::uint64_t>(mRecLen);
    // Records from the first one kept back (appendLater) come from memory.
    const std::uint32_t last = first - 1 + n;
    const std::uint32_t onDisk =
        mHasTail && last >= mTailFirst ? (first >= mTailFirst ? 0 : mTailFirst - first) : n;
    const std::size_t recLen = static_cast<std::size_t>(mRecLen);
    if (onDisk > 0 && !readAll(mFd, buf, static_cast<std::size_t>(onDisk) * recLen, off))
        return false;
    if (onDisk < n)
        std::memcpy(buf + static_cast<std::size_t>(onDisk) * recLen, tailRecord(first + onDisk),
                    static_cast<std::size_t>(n - onDisk) * recLen);
    return true;
}

Status TableFile::appendLater(const char* buf) {
    if (!mExclusive) return append(buf, true);
    // Appended records gather in memory and go to the file together, in one write
    // per batch (and before anything else needs them on the disk: a commit, the
    // header's count, a rewrite, the close).
    if (mHasTail && mTail.size() + static_cast<std::size_t>(mRecLen) > kTailBytes)
        if (Status s = writeTail(); !s) return s;
    if (mCount == 0xFFFFFFFFu) return Status::failure("La tabla está llena");
    if (mFd < 0 || !mWritable)
        return Status::failure("La tabla " + fileName(mPath) + " es de sólo lectura");
    if (!mHasTail) {
        mTail.clear();
        mTail.reserve(kTailBytes + 1);
        mTailFirst = mCount + 1;
        mHasTail = true;
    }
    mTail.append(buf, static_cast<std::size_t>(mRecLen));
    ++mCount;
    return Status::success();
}

Status TableFile::writeTail() {
    if (!mHasTail) return Status::success();
    const std::uint64_t off =
        static_cast<std::uint64_t>(mHeaderLen) +
        static_cast<std::uint64_t>(mTailFirst - 1) * static_cast<std::uint64_t>(mRecLen);
    mTail.push_back(0x1A);
    Status s = writeAt(off, mTail.data(), mTail.size());
    mTail.pop_back();
    if (!s) {
        cutAt(off); // a write cut short (a full disk) leaves the file as it was
        return s;
    }
    mHasTail = false;
    mTail.clear();
    return Status::success();
}

Status TableFile::writeFailure(int err) const {
    if (diskFull(err))
        return Status::failure("El disco está lleno: no se pudo escribir en la tabla " +
                               fileName(mPath));
    return Status::failure("No se puede escribir en la tabla " + fileName(mPath) + ": " +
                           std::strerror(err));
}

Status TableFile::writeAt(std::uint64_t off, const void* data, std::size_t n) {
    if (mFd < 0 || !mWritable)
        return Status::failure("La tabla " + fileName(mPath) + " es de sólo lectura");
    if (!writeAll(mFd, static_cast<const char*>(data), n, off)) return writeFailure(errno);
    if (!mExclusive) noteStamp();
    return Status::success();
}

Status TableFile::write(std::uint32_t recno, const char* buf) {
    if (recno == 0 || recno > mCount)
        return Status::failure("Número de registro fuera de la tabla");
    if (inTail(recno)) {
        std::memcpy(tailRecord(recno), buf, static_cast<std::size_t>(mRecLen));
        return Status::success();
    }
    const std::uint64_t off =
        static_cast<std::uint64_t>(mHeaderLen) +
        static_cast<std::uint64_t>(recno - 1) * static_cast<std::uint64_t>(mRecLen);
    if (Status s = writeAt(off, buf, static_cast<std::size_t>(mRecLen)); !s) return s;
    if (!mExclusive) markChange();
    return Status::success();
}

void TableFile::markChange() {
    std::uint32_t mark = mChange;
    while (mark == mChange) mark = static_cast<std::uint32_t>(std::random_device{}());
    std::string b(4, '\0');
    put32(b, 0, mark);
    if (writeAt(kChangeMark, b.data(), 4)) mChange = mark;
}

Status TableFile::append(const char* buf, bool writeCount) {
    if (Status s = writeTail(); !s) return s;
    if (mCount == 0xFFFFFFFFu) return Status::failure("La tabla está llena");
    const std::uint64_t off =
        static_cast<std::uint64_t>(mHeaderLen) +
        static_cast<std::uint64_t>(mCount) * static_cast<std::uint64_t>(mRecLen);
    std::string data(buf, static_cast<std::size_t>(mRecLen));
    data.push_back(0x1A);
    // The record goes in before the count that makes it part of the table. A write
    // cut short (a full disk) is taken back, so the file ends where it ended.
    if (Status s = writeAt(off, data.data(), data.size()); !s) {
        cutAt(off);
        return s;
    }
    ++mCount;
    if (writeCount) {
        std::string c(4, '\0');
        put32(c, 0, mCount);
        if (Status s = writeAt(4, c.data(), 4); !s) return s;
    }
    if (!mExclusive) markChange();
    return Status::success();
}

void TableFile::cutAt(std::uint64_t end) {
    // Shrinking never needs room on the disk; the end-of-file mark goes back in place.
    if (::ftruncate(mFd, static_cast<off_t>(end + 1)) == 0) {
        const char eof = 0x1A;
        writeAll(mFd, &eof, 1, end);
    }
}

Status TableFile::truncateTo(std::uint32_t count) {
    if (count > mCount) return Status::failure("Número de registro fuera de la tabla");
    if (mHasTail && count < mCount) {
        if (count + 1 >= mTailFirst) {
            // The records taken back never reached the file.
            mTail.resize(static_cast<std::size_t>(count + 1 - mTailFirst) *
                         static_cast<std::size_t>(mRecLen));
            mHasTail = !mTail.empty();
            mCount = count;
            if (mExclusive) return Status::success();
        }
        mHasTail = false;
        mTail.clear();
    }
    const std::uint64_t end =
        static_cast<std::uint64_t>(mHeaderLen) +
        static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(mRecLen);
    std::string c(4, '\0');
    put32(c, 0, count);
    if (Status s = writeAt(4, c.data(), 4); !s) return s;
    mCount = count;
    cutAt(end);
    if (!mExclusive) markChange();
    return Status::success();
}

Status TableFile::sync() {
    if (mFd < 0 || !mWritable) return Status::success();
    if (Status s = writeTail(); !s) return s;
    if (::fdatasync(mFd) != 0) return writeFailure(errno);
    return Status::success();
}

Status TableFile::writeHeader() {
    // The count never claims a record that is not in the file.
    if (Status s = writeTail(); !s) return s;
    // Field by field, so that a shared table's count, which moves only under the
    // append lock (see append), is never written back stale.
    std::string head(32, '\0');
    stampDate(head);
    if (Status s = writeAt(1, head.data() + 1, 3); !s) return s;
    if (mExclusive) {
        put32(head, 4, mCount);
        if (Status s = writeAt(4, head.data() + 4, 4); !s) return s;
    }
    const char flags = static_cast<char>(mFlags);
    if (Status s = writeAt(kFlagsByte, &flags, 1); !s) return s;
    const char pending = mPending ? 0x01 : 0x00;
    return writeAt(kPendingByte, &pending, 1);
}

void TableFile::setStructuralIndex(bool on) {
    mFlags = static_cast<std::uint8_t>(on ? (mFlags | 0x01) : (mFlags & ~0x01));
}

Status TableFile::setIndexPending(bool on) {
    if (mPending == on) return Status::success();
    char b = on ? 0x01 : 0x00;
    if (Status s = writeAt(kPendingByte, &b, 1); !s) return s;
    mPending = on;
    return Status::success();
}

bool TableFile::refreshCount() {
    std::string c(4, '\0');
    if (mFd < 0 || !readAll(mFd, c.data(), 4, 4)) return false;
    std::uint32_t n = le32(c, 0);
    struct stat st {};
    if (::fstat(mFd, &st) != 0) return false;
    const std::uint64_t need = static_cast<std::uint64_t>(mHeaderLen) +
                               static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(mRecLen);
    if (need > static_cast<std::uint64_t>(st.st_size) || n == mCount) return false;
    mCount = n;
    return true;
}

Status TableFile::beginRewrite(Rewrite& rw) {
    if (mFd < 0 || !mWritable)
        return Status::failure("La tabla " + fileName(mPath) + " es de sólo lectura");
    if (Status s = writeTail(); !s) return s;
    rw.fd = makeTemp(mPath, rw.tmp);
    if (rw.fd < 0)
        return Status::failure("No se puede crear el archivo temporal de " + fileName(mPath));
    struct stat st {};
    if (::fstat(mFd, &st) == 0) ::fchmod(rw.fd, st.st_mode & 07777);
    rw.written = 0;
    return Status::success();
}

Status TableFile::appendRewrite(Rewrite& rw, const char* records, std::size_t bytes) {
    if (!writeAll(rw.fd, records, bytes, static_cast<std::uint64_t>(mHeaderLen) + rw.written)) {
        abortRewrite(rw);
        return Status::failure("No se puede escribir el archivo temporal de " + fileName(mPath));
    }
    rw.written += bytes;
    return Status::success();
}

void TableFile::abortRewrite(Rewrite& rw) {
    if (rw.fd >= 0) ::close(rw.fd);
    rw.fd = -1;
    std::error_code ec;
    if (!rw.tmp.empty()) std::filesystem::remove(rw.tmp, ec);
    rw.tmp.clear();
}

Status TableFile::finishRewrite(Rewrite& rw, std::uint32_t count) {
    std::string head(static_cast<std::size_t>(mHeaderLen), '\0');
    bool ok = readAll(mFd, head.data(), head.size(), 0);
    stampDate(head);
    put32(head, 4, count);
    head[kFlagsByte] = static_cast<char>(mFlags);
    head[kPendingByte] = mPending ? 0x01 : 0x00;
    ok = ok && writeAll(rw.fd, head.data(), head.size(), 0);
    const char eof = 0x1A;
    ok = ok && writeAll(rw.fd, &eof, 1, head.size() + rw.written);
    ok = ok && ::fsync(rw.fd) == 0;
    // The new file carries our open lock before it takes the table's name, so no
    // other open slips in between.
    ok = ok && ::flock(rw.fd, (mExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 &&
         lockByte(rw.fd, kOpenLock, mExclusive ? F_WRLCK : F_RDLCK);
    std::error_code ec;
    if (ok) std::filesystem::rename(rw.tmp, mPath, ec);
    if (!ok || ec) {
        abortRewrite(rw);
        return Status::failure("No se puede reescribir la tabla " + fileName(mPath));
    }
    ::close(mFd);
    mFd = rw.fd;
    rw.fd = -1;
    rw.tmp.clear();
    mCount = count;
    return Status::success();
}

Status TableFile::truncateRecords() {
    mHasTail = false;
    mCount = 0;
    if (Status s = writeHeader(); !s) return s;
    if (::ftruncate(mFd, mHeaderLen) != 0)
        return Status::failure("No se puede vaciar la tabla " + fileName(mPath));
    const char eof = 0x1A;
    return writeAt(static_cast<std::uint64_t>(mHeaderLen), &eof, 1);
}

bool TableFile::lockByte(int fd, std::uint64_t offset, short type) const {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    fl.l_pid = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void TableFile::unlockByte(int fd, std::uint64_t offset) const {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    fl.l_pid = 0;
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

std::uint64_t TableFile::recordLockAt(std::uint32_t recno) {
    return recno <= kLockPool ? kHeaderLock - recno : kRecordLockBase + recno;
}

std::uint64_t TableFile::plainRecordLockAt(std::uint32_t recno) const {
    const std::uint64_t offset =
        static_cast<std::uint64_t>(mHeaderLen) +
        static_cast<std::uint64_t>(recno - 1) * static_cast<std::uint64_t>(mRecLen);
    // Only below the bytes of the other scheme (files up to 896 MB): beyond them, a
    // record's byte in one scheme would be another record's in the other.
    return kPlainHeaderLock + offset < kHeaderLock - kLockPool ? kPlainHeaderLock + offset : 0;
}

bool TableFile::lockBoth(std::uint64_t first, std::uint64_t second) {
    if (!lockByte(mFd, first, F_WRLCK)) return false;
    if (second != 0 && !lockByte(mFd, second, F_WRLCK)) {
        unlockByte(mFd, first);
        return false;
    }
    return true;
}

bool TableFile::lockRecord(std::uint32_t recno) {
    if (mFd < 0 || !mWritable) return false;
    return lockBoth(recordLockAt(recno), plainRecordLockAt(recno));
}
void TableFile::unlockRecord(std::uint32_t recno) {
    if (mFd < 0 || !mWritable) return;
    unlockByte(mFd, recordLockAt(recno));
    if (const std::uint64_t plain = plainRecordLockAt(recno); plain != 0) unlockByte(mFd, plain);
}
bool TableFile::lockAppend() {
    if (mFd < 0 || !mWritable) return false;
    // Others hold the header only for the few writes of one append.
    for (int i = 0; i < 1000; ++i) {
        if (lockBoth(kHeaderLock, kPlainHeaderLock)) return true;
        ::usleep(1000);
    }
    return false;
}
void TableFile::unlockAppend() {
    if (mFd < 0 || !mWritable) return;
    unlockByte(mFd, kHeaderLock);
    unlockByte(mFd, kPlainHeaderLock);
}

void TableFile::noteStamp() {
    mStamp = modifiedNs();
}

bool TableFile::changedByOthers() {
    std::string b(4, '\0');
    const std::uint32_t mark =
        mFd >= 0 && readAll(mFd, b.data(), 4, kChangeMark) ? le32(b, 0) : mChange;
    const std::int64_t now = modifiedNs();
    if (now == mStamp && mark == mChange) return false;
    mStamp = now;
    mChange = mark;
    return true;
}

std::int64_t TableFile::modifiedNs() const {
    struct stat st {};
    if (mFd < 0 || ::fstat(mFd, &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

} // namespace tables
