// The FoxPro compound index file, as its published layout describes it.
//
// A file is a sequence of 512-byte pages. Page 0 and 1 hold the file header and its
// (empty) expression pool; the header's root points at the tag directory, a compact
// index whose keys are the tag names (10 bytes) and whose record numbers are the file
// offsets of each tag's header. Every tag has a header page, an expression pool page
// and a B-tree of nodes:
//   - leaf (exterior) nodes: a 24-byte head, then one packed descriptor per key
//     (record number, count of bytes shared with the previous key, count of trailing
//     fill bytes left out) growing forward, and the remaining key bytes growing
//     backward from the end of the node;
//   - interior nodes: a 12-byte head and full keys, each followed by the record
//     number and the child offset (both high byte first); each key is the last key of
//     its child.
// Numbers in heads are little-endian. Sibling pointers are -1 where there is none.
#include "platform/tables/cdx.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace tables::cdx {
namespace {

constexpr std::uint32_t kNodeSize = 512;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr int kLeafHead = 24;
constexpr int kLeafSpace = static_cast<int>(kNodeSize) - kLeafHead; // 488
constexpr int kInteriorHead = 12;
constexpr int kInteriorSpace = static_cast<int>(kNodeSize) - kInteriorHead; // 500
constexpr int kPoolSize = 512;
constexpr int kMaxDepth = 64;
// Offsets are 32-bit; keep the whole file below 4 GB.
constexpr std::uint64_t kMaxFileSize = 0xFFFFFE00u;
// Bounds on what one file may make us hold in memory, whatever its counts claim.
constexpr std::uint64_t kMaxEntries = 16'000'000;
constexpr std::uint64_t kMaxKeyBytes = 512ull << 20;

constexpr std::uint8_t kAttrRoot = 1;
constexpr std::uint8_t kAttrLeaf = 2;
constexpr std::uint8_t kOptUnique = 0x01;
constexpr std::uint8_t kOptFor = 0x08;
constexpr std::uint8_t kOptCompact = 0x20;
constexpr std::uint8_t kOptCompound = 0x40;
constexpr std::uint8_t kOptStructural = 0x80;
constexpr std::uint8_t kSignature = 0x01;

using Node = std::array<char, kNodeSize>;

void putLE16(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
}
void putLE32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putBE32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}
std::uint32_t getLE16(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8);
}
std::uint32_t getLE32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}
std::uint32_t getBE32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}
std::uint64_t lowMask(int bits) {
    return bits >= 64 ? ~0ull : ((1ull << bits) - 1);
}

// How a leaf packs its descriptors: the record number in the low bits, the
// duplicate count above it and the trailing count in the top bits, all the bits of
// `bytes` bytes used (readers take the trailing count from the top of the last byte).
struct LeafLayout {
    int recBits = 0;
    int dupBits = 0;
    int trailBits = 0;
    int bytes = 0;
};

LeafLayout layoutFor(int keyLength, int recBitsNeeded) {
    const int countBits = std::bit_width(static_cast<unsigned>(keyLength));
    LeafLayout l;
    l.dupBits = l.trailBits = countBits;
    // Never fewer than three bytes, the size FoxPro gives small tables.
    l.bytes = std::max(3, (std::max(recBitsNeeded, 1) + 2 * countBits + 7) / 8);
    l.recBits = l.bytes * 8 - 2 * countBits;
    if (l.recBits > 32) { // the record mask is four bytes: spare bits go to the counts
        int extra = l.recBits - 32;
        l.recBits = 32;
        const int toDup = std::min(extra, 8 - l.dupBits);
        l.dupBits += toDup;
        l.trailBits += extra - toDup;
    }
    return l;
}

using NodeSink = std::function<bool(std::uint64_t offset, const Node& node)>;

// Builds one B-tree bottom-up from keys in tree order: one node per level is open at a
// time; a node is written once, when its right sibling has been placed.
class TreeBuilder {
public:
    TreeBuilder(int keyLength, char fill, LeafLayout layout, std::uint64_t& next, NodeSink sink)
        : mKeyLength(keyLength), mFill(fill), mLayout(layout), mNext(next), mSink(std::move(sink)),
          mInteriorCapacity(kInteriorSpace / (keyLength + 8)) {}

    bool add(std::string_view key, std::uint32_t recno) {
        if (mLevels.empty() && !openLevel()) return false;
        const int len = mKeyLength;
        int trail = 0;
        while (trail < len && key[len - 1 - trail] == mFill) ++trail;
        Level* leaf = &mLevels[0];
        int dup = leaf->count > 0 ? sharedPrefix(*leaf, key, trail) : 0;
        int need = mLayout.bytes + (len - dup - trail);
        if (need > leaf->freeSpace) {
            if (!closeNode(0)) return false;
            leaf = &mLevels[0];
            dup = 0;
            need = mLayout.bytes + (len - trail);
        }
        const std::uint64_t packed =
            static_cast<std::uint64_t>(recno) |
            (static_cast<std::uint64_t>(dup) << mLayout.recBits) |
            (static_cast<std::uint64_t>(trail) << (mLayout.recBits + mLayout.dupBits));
        char* info = leaf->node.data() + kLeafHead + leaf->count * mLayout.bytes;
        for (int i = 0; i < mLayout.bytes; ++i)
            info[i] = static_cast<char>((packed >> (8 * i)) & 0xFF);
        const int stored = len - dup - trail;
        leaf->keyPos -= stored;
        std::memcpy(leaf->node.data() + leaf->keyPos, key.data() + dup,
                    static_cast<std::size_t>(stored));
        leaf->freeSpace -= need;
        ++leaf->count;
        leaf->lastKey.assign(key.data(), static_cast<std::size_t>(len));
        leaf->lastTrail = trail;
        leaf->lastRecno = recno;
        return true;
    }

    // Writes what is still open; the root's offset comes back in root.
    bool finish(std::uint32_t& root) {
        if (mLevels.empty() && !openLevel()) return false;
        for (std::size_t i = 0;; ++i) {
            if (i + 1 == mLevels.size() && mLevels[i].left == kNone) {
                if (!emit(i, kNone, true)) return false;
                root = static_cast<std::uint32_t>(mLevels[i].offset);
                return true;
            }
            if (!emit(i, kNone, false)) return false;
            const Level& done = mLevels[i];
            if (!push(i + 1, done.lastKey, done.lastRecno, done.offset)) return false;
        }
    }

    const std::string& error() const { return mError; }

private:
    struct Level {
        Node node{};
        std::uint64_t offset = 0;
        std::uint64_t left = kNone;
        int count = 0;
        int freeSpace = 0;
        int keyPos = kNodeSize;
        std::string lastKey;
        int lastTrail = 0;
        std::uint32_t lastRecno = 0;
    };

    int sharedPrefix(const Level& leaf, std::string_view key, int trail) const {
        // Bytes shared with the previous key, never reaching into that key's left-out
        // trailing bytes (some readers rebuild those with zeros) nor into this key's.
        const int limit = std::min(mKeyLength - leaf.lastTrail, mKeyLength - trail);
        int d = 0;
        while (d < limit &&
               leaf.lastKey[static_cast<std::size_t>(d)] == key[static_cast<std::size_t>(d)])
            ++d;
        return d;
    }

    bool allocate(std::uint64_t& offset) {
        if (mNext + kNodeSize > kMaxFileSize) {
            mError = "el índice excede el tamaño máximo del formato";
            return false;
        }
        offset = mNext;
        mNext += kNodeSize;
        return true;
    }

    void reset(Level& l, bool leaf, std::uint64_t offset, std::uint64_t left) {
        l.node.fill(0);
        l.offset = offset;
        l.left = left;
        l.count = 0;
        l.freeSpace = leaf ? kLeafSpace : kInteriorSpace;
        l.keyPos = kNodeSize;
        l.lastKey.clear();
        l.lastTrail = 0;
        l.lastRecno = 0;
    }

    bool openLevel() {
        std::uint64_t off = 0;
        if (!allocate(off)) return false;
        mLevels.emplace_back();
        reset(mLevels.back(), mLevels.size() == 1, off, kNone);
        return true;
    }

    // Closes the open node of a level, opens its right sibling and hands the closed
    // node's last key to the level above.
    bool closeNode(std::size_t level) {
        std::uint64_t off = 0;
        if (!allocate(off)) return false;
        if (!emit(level, off, false)) return false;
        std::string key = std::move(mLevels[level].lastKey);
        const std::uint32_t recno = mLevels[level].lastRecno;
        const std::uint64_t child = mLevels[level].offset;
        reset(mLevels[level], level == 0, off, child);
        return push(level + 1, key, recno, child);
    }

    bool push(std::size_t level, std::string_view keyView, std::uint32_t recno,
              std::uint64_t child) {
        // The key may live in a level below, and opening a level moves the levels.
        const std::string key(keyView);
        if (level == mLevels.size() && !openLevel()) return false;
        if (mLevels[level].count == mInteriorCapacity && !closeNode(level)) return false;
        Level& l = mLevels[level];
        char* p = l.node.data() + kInteriorHead + l.count * (mKeyLength + 8);
        std::memcpy(p, key.data(), static_cast<std::size_t>(mKeyLength));
        putBE32(p + mKeyLength, recno);
        putBE32(p + mKeyLength + 4, static_cast<std::uint32_t>(child));
        ++l.count;
        l.freeSpace -= mKeyLength + 8;
        l.lastKey.assign(key.data(), static_cast<std::size_t>(mKeyLength));
        l.lastRecno = recno;
        return true;
    }

    bool emit(std::size_t level, std::uint64_t right, bool root) {
        Level& l = mLevels[level];
        char* n = l.node.data();
        const bool leaf = level == 0;
        putLE16(n, (leaf ? kAttrLeaf : 0) | (root ? kAttrRoot : 0));
        putLE16(n + 2, static_cast<std::uint32_t>(l.count));
        putLE32(n + 4, static_cast<std::uint32_t>(l.left));
        putLE32(n + 8, static_cast<std::uint32_t>(right));
        if (leaf) {
            putLE16(n + 12, static_cast<std::uint32_t>(l.freeSpace));
            putLE32(n + 14, static_cast<std::uint32_t>(lowMask(mLayout.recBits)));
            n[18] = static_cast<char>(lowMask(mLayout.dupBits));
            n[19] = static_cast<char>(lowMask(mLayout.trailBits));
            n[20] = static_cast<char>(mLayout.recBits);
            n[21] = static_cast<char>(mLayout.dupBits);
            n[22] = static_cast<char>(mLayout.trailBits);
            n[23] = static_cast<char>(mLayout.bytes);
        }
        if (!mSink(l.offset, l.node)) {
            mError = "no se pudo escribir un nodo";
            return false;
        }
        return true;
    }

    int mKeyLength;
    char mFill;
    LeafLayout mLayout;
    std::uint64_t& mNext;
    NodeSink mSink;
    int mInteriorCapacity;
    std::vector<Level> mLevels;
    std::string mError;
};

// A tag header page and its expression pool.
std::array<char, 2 * kNodeSize> tagHeader(std::uint32_t root, int keyLength, std::uint8_t options,
                                          bool descending, std::string_view keyExpr,
                                          std::string_view forExpr) {
    std::array<char, 2 * kNodeSize> h{};
    char* p = h.data();
    putLE32(p, root);
    putLE32(p + 4, 0); // no free nodes
    putLE32(p + 8, 0);
    putLE16(p + 12, static_cast<std::uint32_t>(keyLength));
    p[14] = static_cast<char>(options);
    p[15] = static_cast<char>(kSignature);
    if (!keyExpr.empty() || !forExpr.empty()) {
        // Pool: the key expression, a zero byte, the FOR expression, a zero byte. The
        // lengths count the zero bytes; the FOR expression sits right after the key's.
        const auto keyLen = static_cast<std::uint32_t>(keyExpr.size() + 1);
        const auto forLen = static_cast<std::uint32_t>(forExpr.size() + 1);
        putLE16(p + 500, keyLen + forLen);
        putLE16(p + 504, keyLen);
        putLE16(p + 506, forLen);
        putLE16(p + 508, 0);
        putLE16(p + 510, keyLen);
        std::memcpy(p + kNodeSize, keyExpr.data(), keyExpr.size());
        std::memcpy(p + kNodeSize + keyLen, forExpr.data(), forExpr.size());
    }
    putLE16(p + 502, descending ? 1 : 0);
    return h;
}

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string pathText(const std::filesystem::path& p) {
    const auto u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

Status validate(const std::vector<TagData>& tags) {
    std::vector<std::string> names;
    for (const TagData& t : tags) {
        const std::string name = upperAscii(t.name);
        if (name.empty() || name.size() > static_cast<std::size_t>(kMaxTagName) ||
            name.find_first_of(std::string_view(" \0", 2)) != std::string::npos)
            return Status::failure("Nombre de etiqueta inválido: \"" + t.name + "\"");
        if (std::find(names.begin(), names.end(), name) != names.end())
            return Status::failure("Etiqueta repetida en el índice: " + name);
        names.push_back(name);
        if (t.keyLength < 1 || t.keyLength > kMaxKeyLength)
            return Status::failure("Longitud de clave inválida en la etiqueta " + name);
        if (t.keyExpr.empty() || t.keyExpr.find('\0') != std::string::npos ||
            t.forExpr.find('\0') != std::string::npos ||
            t.keyExpr.size() + t.forExpr.size() + 2 > static_cast<std::size_t>(kPoolSize))
            return Status::failure("Expresión inválida en la etiqueta " + name);
    }
    return Status::success();
}

// The file is laid out in memory first and written in one go: to a temporary file
// renamed into place, or into the file itself (see WriteMode).
class MemoryImage {
public:
    bool write(std::uint64_t offset, const char* data, std::size_t n) {
        if (offset + n > mBytes.size()) mBytes.resize(static_cast<std::size_t>(offset + n), '\0');
        std::memcpy(mBytes.data() + offset, data, n);
        return true;
    }
    const std::string& bytes() const { return mBytes; }

private:
    std::string mBytes;
};

std::string writeFailure(const std::string& where, int err) {
    if (err == ENOSPC || err == EDQUOT)
        return "El disco está lleno: no se pudo escribir el índice " + where;
    return "No se pudo escribir el índice " + where + ": " + std::strerror(err);
}

bool writeAllAt(int fd, const char* data, std::size_t n, std::uint64_t off) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, data, n, static_cast<off_t>(off));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
        off += static_cast<std::uint64_t>(w);
    }
    return true;
}

// While an index is written in place, its writer holds the header byte of the
// FoxPro-style lock scheme (0x7FFFFFFE) for writing and each reader holds it for
// reading, so that no reader sees a file half written. Open-file-description
// locks: they are the file's own, whatever else the process has open.
bool lockIndex(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0x7FFFFFFE;
    fl.l_len = 1;
    for (int i = 0; i < 2000; ++i) { // the holders hold it only while they read or write
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
        ::usleep(1000);
    }
    return false;
}

void syncFolder(const std::filesystem::path& file) {
    const std::filesystem::path dir =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string uniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%08x%04x", rd(), (counter++) & 0xFFFFu);
    return buf;
}

int keyOrder(std::string_view a, std::uint32_t ra, std::string_view b, std::uint32_t rb) {
    const int c = a.compare(b);
    if (c != 0) return c;
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

} // namespace

std::string encodeNumericKey(double v) {
    if (v == 0.0) v = 0.0; // -0 sorts with +0
    const auto bits = std::bit_cast<std::uint64_t>(v);
    std::string out(8, '\0');
    for (int i = 0; i < 8; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * (7 - i))) & 0xFF);
    if (bits >> 63) {
        for (char& c : out) c = static_cast<char>(~static_cast<unsigned char>(c));
    } else {
        out[0] = static_cast<char>(static_cast<unsigned char>(out[0]) | 0x80);
    }
    return out;
}

double decodeNumericKey(std::string_view key) {
    if (key.size() != 8) return 0.0;
    unsigned char b[8];
    std::memcpy(b, key.data(), 8);
    if (b[0] & 0x80) {
        b[0] &= 0x7F;
    } else {
        for (unsigned char& c : b) c = static_cast<unsigned char>(~c);
    }
    std::uint64_t bits = 0;
    for (unsigned char c : b) bits = (bits << 8) | c;
    return std::bit_cast<double>(bits);
}

WriteLock::WriteLock(const std::filesystem::path& file) {
    mFd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (mFd >= 0 && !lockIndex(mFd, F_WRLCK)) {
        ::close(mFd);
        mFd = -1;
        mStatus = Status::failure("El índice " + pathText(file) + " está ocupado por otro usuario");
    }
}

WriteLock::~WriteLock() {
    if (mFd >= 0) ::close(mFd); // drops the lock
}

Status writeCdx(const std::filesystem::path& file, const std::vector<TagData>& tags, WriteMode mode,
                const WriteLock* held) {
    if (Status s = validate(tags); !s) return s;
    const std::string where = pathText(file);

    // The tag directory, sorted by name. Its record numbers (the header offsets) are
    // packed with all 32 bits so that its size is known before the offsets are.
    std::vector<std::pair<std::string, std::size_t>> directory;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        std::string name = upperAscii(tags[i].name);
        name.resize(kMaxTagName, ' ');
        directory.emplace_back(std::move(name), i);
    }
    std::sort(directory.begin(), directory.end());
    const LeafLayout dirLayout = layoutFor(kMaxTagName, 32);
    std::uint64_t dirEnd = 2 * kNodeSize;
    {
        TreeBuilder dry(kMaxTagName, ' ', dirLayout, dirEnd,
                        [](std::uint64_t, const Node&) { return true; });
        std::uint32_t root = 0;
        for (const auto& d : directory)
            if (!dry.add(d.first, 0)) return Status::failure("No se pudo crear el índice " + where);
        if (!dry.finish(root)) return Status::failure("No se pudo crear el índice " + where);
    }

    std::string failure;
    MemoryImage out;
    {
        const std::string writeError = "No se pudo escribir el índice " + where;
        const NodeSink sink = [&out](std::uint64_t off, const Node& n) {
            return out.write(off, n.data(), n.size());
        };
        std::uint64_t next = dirEnd;
        std::vector<std::uint32_t> headerAt(tags.size(), 0);
        std::string padded;
        for (std::size_t ti = 0; ti < tags.size() && failure.empty(); ++ti) {
            const TagData& t = tags[ti];
            const std::string name = upperAscii(t.name);
            headerAt[ti] = static_cast<std::uint32_t>(next);
            next += 2 * kNodeSize;
            std::uint32_t maxRecno = t.feed ? t.maxRecno : 0;
            for (const Entry& e : t.entries) maxRecno = std::max(maxRecno, e.recno);
            const char fill = t.numericKeys ? '\0' : ' ';
            TreeBuilder tree(t.keyLength, fill, layoutFor(t.keyLength, std::bit_width(maxRecno)),
                             next, sink);
            bool havePrev = false;
            std::string prevKey;
            std::uint32_t prevRecno = 0;
            auto addOne = [&](std::string_view key, std::uint32_t recno) {
                if (!failure.empty()) return;
                if (key.size() != static_cast<std::size_t>(t.keyLength)) {
                    if (t.numericKeys || key.size() > static_cast<std::size_t>(t.keyLength)) {
                        failure = "Clave de longitud inválida en la etiqueta " + name;
                        return;
                    }
                    padded.assign(key);
                    padded.resize(static_cast<std::size_t>(t.keyLength), ' ');
                    key = padded;
                }
                if (!t.descending && havePrev && keyOrder(prevKey, prevRecno, key, recno) > 0) {
                    failure = "Claves fuera de orden en la etiqueta " + name;
                    return;
                }
                if (!tree.add(key, recno)) {
                    failure = writeError + ": " + tree.error();
                    return;
                }
                prevKey.assign(key);
                prevRecno = recno;
                havePrev = true;
            };
            if (t.feed)
                t.feed(addOne);
            else
                for (const Entry& e : t.entries) addOne(e.key, e.recno);
            if (!failure.empty()) break;
            std::uint32_t root = 0;
            if (!tree.finish(root)) {
                failure = writeError + ": " + tree.error();
                break;
            }
            std::uint8_t options = kOptCompact | kOptCompound;
            if (!t.forExpr.empty()) options |= kOptFor;
            if (t.unique) options |= kOptUnique;
            const auto h =
                tagHeader(root, t.keyLength, options, t.descending, t.keyExpr, t.forExpr);
            if (!out.write(headerAt[ti], h.data(), h.size())) failure = writeError;
        }
        if (failure.empty()) {
            std::uint64_t dirNext = 2 * kNodeSize;
            TreeBuilder dir(kMaxTagName, ' ', dirLayout, dirNext, sink);
            std::uint32_t root = 0;
            bool good = true;
            for (const auto& d : directory) good = good && dir.add(d.first, headerAt[d.second]);
            good = good && dir.finish(root) && dirNext == dirEnd;
            if (good) {
                const auto h = tagHeader(
                    root, kMaxTagName, kOptCompact | kOptCompound | kOptStructural, false, {}, {});
                good = out.write(0, h.data(), h.size());
            }
            if (!good) failure = writeError;
        }
    }
    if (!failure.empty()) return Status::failure(failure);
    const std::string& bytes = out.bytes();

    if (mode == WriteMode::InPlace) {
        // Other programs keep the file open: its own inode takes the new contents. The
        // room is taken first, so that a full disk leaves the old contents whole.
        const bool through = held && held->fd() >= 0;
        const int fd = through ? held->fd() : ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            if (!through && !lockIndex(fd, F_WRLCK)) {
                ::close(fd);
                return Status::failure("El índice " + where + " está ocupado por otro usuario");
            }
            int err = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
            if (err == EOPNOTSUPP || err == EINVAL) err = 0; // no reservation here: write on
            if (err == 0 && !writeAllAt(fd, bytes.data(), bytes.size(), 0)) err = errno;
            if (err == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) err = errno;
            if (err == 0 && ::fdatasync(fd) != 0) err = errno;
            if (!through) ::close(fd);
            if (err != 0) return Status::failure(writeFailure(where, err));
            return Status::success();
        }
    }
    // A name of its own, so that two writers of one index never share a half-written file.
    std::filesystem::path temp = file;
    temp += "." + uniqueSuffix() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Status::failure(writeFailure(where, errno));
    int err = 0;
    if (!writeAllAt(fd, bytes.data(), bytes.size(), 0)) err = errno;
    // On the disk before it takes the index's name: a crash never exposes a file
    // still being written.
    if (err == 0 && ::fdatasync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    std::error_code ec;
    if (err != 0) {
        std::filesystem::remove(temp, ec);
        return Status::failure(writeFailure(where, err));
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return Status::failure("No se pudo reemplazar el índice " + where);
    }
    syncFolder(file);
    return Status::success();
}

// ---------------------------------------------------------------------------------
// Reading

namespace {

class Source {
public:
    virtual ~Source() = default;
    virtual std::uint64_t size() const = 0;
    virtual bool read(std::uint64_t offset, char* out, std::size_t n) = 0;
};

class MemorySource final : public Source {
public:
    explicit MemorySource(std::string_view bytes) : mBytes(bytes) {}
    std::uint64_t size() const override { return mBytes.size(); }
    bool read(std::uint64_t offset, char* out, std::size_t n) override {
        if (offset > mBytes.size() || n > mBytes.size() - offset) return false;
        std::memcpy(out, mBytes.data() + offset, n);
        return true;
    }

private:
    std::string_view mBytes;
};

// Reads through a window of 1 MB: a tree's nodes mostly lie one after the other, so
// a walk reads the file in a few large reads rather than one call per node.
class FileSource final : public Source {
public:
    FileSource(const std::filesystem::path& p, std::uint64_t size)
        : mFd(::open(p.c_str(), O_RDONLY | O_CLOEXEC)), mSize(size) {}
    ~FileSource() override {
        if (mFd >= 0) ::close(mFd);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool ok() const { return mFd >= 0; }
    std::uint64_t size() const override { return mSize; }
    bool read(std::uint64_t offset, char* out, std::size_t n) override {
        if (offset > mSize || n > mSize - offset) return false;
        if (offset < mStart || offset + n > mStart + mWindow.size()) {
            if (n > kWindow) return readAt(offset, out, n);
            mStart = offset;
            mWindow.resize(
                static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, mSize - offset)));
            if (!readAt(mStart, mWindow.data(), mWindow.size())) {
                mWindow.clear();
                return false;
            }
        }
        std::memcpy(out, mWindow.data() + (offset - mStart), n);
        return true;
    }

private:
    static constexpr std::size_t kWindow = 1u << 20;
    bool readAt(std::uint64_t offset, char* out, std::size_t n) const {
        while (n > 0) {
            const ssize_t r = ::pread(mFd, out, n, static_cast<off_t>(offset));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            out += r;
            n -= static_cast<std::size_t>(r);
            offset += static_cast<std::uint64_t>(r);
        }
        return true;
    }
    int mFd;
    std::uint64_t mSize;
    std::uint64_t mStart = 0;
    std::string mWindow;
};

struct Header {
    std::uint32_t root = 0;
    int keyLength = 0;
    std::uint8_t options = 0;
    bool descending = false;
    std::string keyExpr;
    std::string forExpr;
    std::string collation;
    bool ignoreCase = false;
};

// A tag header page, as the engines that write CDX files lay it out (numbers
// little-endian):
//     0   root node offset             4   free list (-1 or 0 when none)
//     8   change counter              12   key length
//    14   options (unique, FOR, compact, compound, structural)
//    15   signature: 0x01 (0x21 for files with large pages)
//    16   reserved; engines of their own put page sizes and locale data here
//   494   collation name, 8 bytes, zero-filled ("MACHINE", "GENERAL", "SPANISH"...);
//         all zero when the writer keeps no collation (FoxPro 2, Clipper-style
//         engines, this one), which is byte order
//   499   within that same area, for a tag with no collation name: 1 when the
//         engine upper-cased every key itself ("ignore case"), whatever the
//         expression says
//   502   0 ascending, 1 descending
//   504   FOR expression: position and length in the pool (with its zero byte)
//   508   key expression: position and length in the pool (with its zero byte)
// The expression pool is the page that follows.
constexpr std::size_t kCollationAt = 494;
constexpr std::size_t kCollationSize = 8;
constexpr std::size_t kIgnoreCaseAt = 499;

// The collation name of a tag header; empty for none. Blanks after the name are
// dropped; any byte that cannot be part of a name is kept, so that such a tag is
// never taken for one in byte order.
std::string collationOf(const Node& page) {
    std::string name(page.data() + kCollationAt, kCollationSize);
    const std::size_t end = name.find('\0');
    if (end != std::string::npos) name.resize(end);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// Whether an engine upper-cased the keys of a tag on its own: only tags without a
// collation name, in files of the usual signature, say so.
bool ignoresCase(const Node& page) {
    const auto sig = static_cast<unsigned char>(page[15]);
    return page[kCollationAt] == '\0' && (sig == 0x01 || sig == 0x21) && page[kIgnoreCaseAt] == 1;
}

class Reader {
public:
    explicit Reader(Source& src)
        : mSrc(src), mSize(std::min<std::uint64_t>(src.size(), kMaxFileSize + kNodeSize)),
          mSeen(static_cast<std::size_t>(mSize / kNodeSize) + 1, false) {}

    const std::string& error() const { return mError; }

    bool fail(std::string why) {
        if (mError.empty()) mError = std::move(why);
        return false;
    }

    // Takes a page for one use only: a page reached twice is a loop or a damaged file.
    bool claim(std::uint64_t offset) {
        if (offset % kNodeSize != 0 || offset + kNodeSize > mSize)
            return fail("puntero de nodo fuera del archivo");
        const auto page = static_cast<std::size_t>(offset / kNodeSize);
        if (mSeen[page]) return fail("nodo referido dos veces (ciclo)");
        mSeen[page] = true;
        return true;
    }

    bool readNode(std::uint64_t offset, Node& node) {
        if (!claim(offset)) return false;
        if (!mSrc.read(offset, node.data(), node.size())) return fail("archivo truncado");
        return true;
    }

    bool readHeader(std::uint64_t offset, Header& h) {
        Node page;
        Node pool;
        if (!readNode(offset, page) || !readNode(offset + kNodeSize, pool)) return false;
        h.root = getLE32(page.data());
        h.keyLength = static_cast<int>(getLE16(page.data() + 12));
        if (h.keyLength < 1 || h.keyLength > kMaxKeyLength)
            return fail("longitud de clave fuera de rango");
        h.options = static_cast<std::uint8_t>(page[14]);
        const std::uint32_t order = getLE16(page.data() + 502);
        if (order > 1) return fail("orden de etiqueta desconocido");
        h.descending = order == 1;
        h.collation = collationOf(page);
        h.ignoreCase = ignoresCase(page);
        const std::uint32_t keyPos = getLE16(page.data() + 508);
        const std::uint32_t forLen = getLE16(page.data() + 506);
        if (keyPos >= static_cast<std::uint32_t>(kPoolSize))
            return fail("expresión fuera de su página");
        auto text = [&pool](std::size_t from) {
            std::size_t end = from;
            while (end < pool.size() && pool[end] != '\0') ++end;
            return std::string(pool.data() + from, end - from);
        };
        h.keyExpr = text(keyPos);
        // The FOR expression follows the key expression and its zero byte.
        const std::size_t forPos = keyPos + h.keyExpr.size() + 1;
        if ((forLen > 1 || (h.options & kOptFor)) && forPos < pool.size()) h.forExpr = text(forPos);
        return true;
    }

    // Walks a tag's tree in order, checking its shape; keys go to out.
    bool readTree(std::uint32_t root, int keyLength, char fill, bool checkOrder,
                  std::vector<Entry>& out) {
        struct Frame {
            Node node;
            int count = 0;
            int next = 0;
        };
        std::vector<Frame> stack;
        stack.reserve(8);
        stack.emplace_back();
        if (!readNode(root, stack.back().node)) return false;
        int leafDepth = -1;
        std::string prev(static_cast<std::size_t>(keyLength), '\0');
        std::string last;
        bool haveLast = false;
        while (!stack.empty()) {
            Frame& f = stack.back();
            const auto attr = getLE16(f.node.data());
            if (attr > 3) return fail("atributos de nodo inválidos");
            const int count = static_cast<int>(getLE16(f.node.data() + 2));
            if (attr & kAttrLeaf) {
                const int depth = static_cast<int>(stack.size());
                if (leafDepth >= 0 && depth != leafDepth)
                    return fail("hojas a distinta profundidad");
                leafDepth = depth;
                if (!readLeaf(f.node, count, keyLength, fill, checkOrder, prev, last, haveLast,
                              out))
                    return false;
                stack.pop_back();
                continue;
            }
            if (f.next == 0) {
                if (count < 1 || count * (keyLength + 8) > kInteriorSpace)
                    return fail("cuenta de claves fuera de rango");
                f.count = count;
            }
            if (f.next == f.count) {
                stack.pop_back();
                continue;
            }
            const char* entry = f.node.data() + kInteriorHead + f.next * (keyLength + 8);
            const std::uint32_t child = getBE32(entry + keyLength + 4);
            ++f.next;
            if (static_cast<int>(stack.size()) >= kMaxDepth)
                return fail("árbol demasiado profundo");
            stack.emplace_back();
            if (!readNode(child, stack.back().node)) return false;
        }
        return true;
    }

private:
    bool readLeaf(const Node& node, int count, int keyLength, char fill, bool checkOrder,
                  std::string& prev, std::string& last, bool& haveLast, std::vector<Entry>& out) {
        if (count == 0) return true;
        const int recBits = static_cast<unsigned char>(node[20]);
        const int dupBits = static_cast<unsigned char>(node[21]);
        const int trailBits = static_cast<unsigned char>(node[22]);
        const int bytes = static_cast<unsigned char>(node[23]);
        if (bytes < 1 || bytes > 8 || recBits > 32 || dupBits > 16 || trailBits > 16 ||
            recBits + dupBits + trailBits > bytes * 8)
            return fail("descriptores de hoja inválidos");
        if (count > kLeafSpace / bytes) return fail("cuenta de claves fuera de rango");
        mEntries += static_cast<std::uint64_t>(count);
        mKeyBytes += static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(keyLength);
        if (mEntries > kMaxEntries || mKeyBytes > kMaxKeyBytes) return fail("demasiadas claves");
        const int infoEnd = kLeafHead + count * bytes;
        int keyPos = kNodeSize;
        const std::size_t len = static_cast<std::size_t>(keyLength);
        for (int i = 0; i < count; ++i) {
            std::uint64_t v = 0;
            const char* info = node.data() + kLeafHead + i * bytes;
            for (int b = bytes - 1; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(info[b]);
            const auto recno = static_cast<std::uint32_t>(v & lowMask(recBits));
            // The first key of a node shares nothing; writers that remove keys in
            // place may leave a stale count there, which readers ignore.
            const auto dup = i == 0 ? 0 : static_cast<int>((v >> recBits) & lowMask(dupBits));
            const auto trail = static_cast<int>((v >> (recBits + dupBits)) & lowMask(trailBits));
            if (dup + trail > keyLength) return fail("clave comprimida fuera de rango");
            const int stored = keyLength - dup - trail;
            if (keyPos - stored < infoEnd) return fail("claves encimadas en una hoja");
            keyPos -= stored;
            std::memcpy(prev.data() + dup, node.data() + keyPos, static_cast<std::size_t>(stored));
            std::fill(prev.begin() + dup + stored, prev.end(), fill);
            if (checkOrder) {
                const std::string_view key(prev), before(last);
                if (haveLast && (mDescending ? before < key : key < before)) mOutOfOrder = true;
                last.assign(prev.data(), len);
                haveLast = true;
            }
            out.push_back(Entry{prev, recno});
        }
        return true;
    }

    Source& mSrc;
    std::uint64_t mSize;
    std::vector<bool> mSeen;
    std::uint64_t mEntries = 0;
    std::uint64_t mKeyBytes = 0;
    std::string mError;

public:
    // Set by a tree walk that checked the order and found keys out of byte order
    // (descending byte order when mDescending).
    bool mOutOfOrder = false;
    bool mDescending = false;
};

std::string trimName(std::string_view key) {
    std::size_t n = key.size();
    while (n > 0 && (key[n - 1] == ' ' || key[n - 1] == '\0')) --n;
    return std::string(key.substr(0, n));
}

ReadResult readFrom(Source& src, const std::string& where, bool withEntries,
                    const NumericKeysFn& numericKeys) {
    ReadResult result;
    Reader r(src);
    auto damaged = [&]() {
        result.tags.clear();
        std::string msg = "El índice ";
        if (!where.empty()) msg += where + " ";
        msg += "está dañado: " + r.error();
        result.status = Status::failure(std::move(msg));
        return result;
    };
    Header file;
    if (src.size() < 3 * kNodeSize) {
        r.fail("archivo truncado");
        return damaged();
    }
    if (!r.readHeader(0, file)) return damaged();
    std::vector<Entry> directory;
    if (!r.readTree(file.root, file.keyLength, ' ', false, directory)) return damaged();
    std::sort(directory.begin(), directory.end(),
              [](const Entry& a, const Entry& b) { return a.recno < b.recno; });
    std::set<std::string> names;
    for (const Entry& d : directory) {
        TagData t;
        t.name = trimName(d.key);
        if (t.name.empty()) {
            r.fail("etiqueta sin nombre");
            return damaged();
        }
        if (!names.insert(upperAscii(t.name)).second) {
            r.fail("etiqueta repetida");
            return damaged();
        }
        Header h;
        if (!r.readHeader(d.recno, h)) return damaged();
        t.keyExpr = h.keyExpr;
        t.forExpr = h.forExpr;
        t.keyLength = h.keyLength;
        t.descending = h.descending;
        t.unique = (h.options & kOptUnique) != 0;
        t.collation = h.collation.empty() ? "MACHINE" : upperAscii(h.collation);
        t.ignoreCase = h.ignoreCase;
        t.numericKeys = numericKeys ? numericKeys(t) : guessNumericKeys(t);
        // Keys of another collation are in its order, not in that of their bytes.
        const bool machine = t.collation == "MACHINE" && !t.ignoreCase;
        r.mOutOfOrder = false;
        r.mDescending = t.descending;
        if (withEntries &&
            !r.readTree(h.root, h.keyLength, t.numericKeys ? '\0' : ' ', machine, t.entries))
            return damaged();
        // A sound tree whose keys are not in byte order was built in a collation
        // its engine does not name.
        t.outOfOrder = r.mOutOfOrder;
        result.tags.push_back(std::move(t));
    }
    return result;
}

} // namespace

bool guessNumericKeys(const TagData& tag) {
    if (tag.keyLength != 8) return false;
    std::string_view e = tag.keyExpr;
    while (!e.empty() && e.front() == ' ') e.remove_prefix(1);
    while (!e.empty() && e.back() == ' ') e.remove_suffix(1);
    if (e.empty()) return false;
    const auto isAlpha = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (!isAlpha(e.front())) return false;
    return std::all_of(e.begin(), e.end(),
                       [&](char c) { return isAlpha(c) || (c >= '0' && c <= '9'); });
}

ReadResult readCdx(const std::filesystem::path& file, bool withEntries) {
    return readCdx(file, withEntries, {});
}

ReadResult readCdx(const std::filesystem::path& file, bool withEntries,
                   const NumericKeysFn& numericKeys) {
    const std::string where = pathText(file);
    const int lockFd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (lockFd >= 0 && !lockIndex(lockFd, F_RDLCK)) {
        ::close(lockFd);
        return {Status::failure("El índice " + where + " está ocupado por otro usuario"), {}};
    }
    struct Unlock {
        int fd;
        ~Unlock() {
            if (fd >= 0) ::close(fd); // drops the read lock
        }
    } unlock{lockFd};
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return {Status::failure("No se pudo abrir el índice " + where), {}};
    FileSource src(file, size);
    if (!src.ok()) return {Status::failure("No se pudo abrir el índice " + where), {}};
    return readFrom(src, where, withEntries, numericKeys);
}

ReadResult readCdxBytes(std::string_view bytes, bool withEntries,
                        const NumericKeysFn& numericKeys) {
    MemorySource src(bytes);
    return readFrom(src, {}, withEntries, numericKeys);
}

} // namespace tables::cdx
