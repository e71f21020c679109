/*
 * Encodes named values into the saved-variables byte layout and decodes such bytes back, refusing
 * the whole file at its first fault. Encoding keeps the variables that pass the prefix and length
 * filters, sorts them, and writes each as a 32-byte header from header() followed by its value
 * bytes. Decoding walks the headers in turn and checks each value against the bytes left. It
 * converts the value into the SavedValue variant and asks the caller's SavedDeclared whether that
 * name and type are expected. READSAVEDVARS bounds the size, reads the file whole and hands the
 * bytes to the decoder.
 */
#include "datastore/savedvars.h"
#include "platform/format/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace datastore {

namespace {

constexpr std::size_t kHeader = 32;
// Each type byte is the letter with its high bit set: 'C' is 0x43, plus 128 gives 0xC3.
constexpr unsigned char kText = 'C' + 128;
constexpr unsigned char kDate = 'D' + 128;
constexpr unsigned char kLogical = 'L' + 128;
constexpr unsigned char kNumber = 'N' + 128;
// The single byte that must follow the last record.
constexpr unsigned char kEnd = 0x1A;
// The highest Julian day of a date text "dd/mm/yyyy" (31/12/9999).
constexpr double kLastDay = 5373484.0;
// 16 * 1024 * 1024 = 16777216 bytes; a larger file is refused before any buffer is allocated for
// it.
constexpr std::uintmax_t kFileMax = 16u * 1024u * 1024u;

// Copies the double's bits into an integer and emits them lowest byte first, so the output is
// little-endian whatever order the host uses.
void putDouble(std::string& out, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// The inverse of putDouble: rebuilds the 64 bits from eight little-endian bytes, then copies them
// into a double. The caller guarantees eight readable bytes at p.
double getDouble(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string header(std::string_view name, unsigned char type, unsigned lo, unsigned hi) {
    std::string h(kHeader, '\0');
    const std::string stored = format::upperAscii(name.substr(0, 10));
    std::memcpy(h.data(), stored.data(), stored.size());
    h[11] = static_cast<char>(type);
    h[16] = static_cast<char>(lo & 0xFF);
    h[17] = static_cast<char>(hi & 0xFF);
    return h;
}

void encodeOne(std::string& out, const SavedVariable& v) {
    if (const auto* t = std::get_if<std::string>(&v.value)) {
        // The length field counts the terminating zero. A 300-byte text gives n = 301 = 1 * 256 +
        // 45, so byte 16 is 45 and byte 17 is 1; kSavedTextMax keeps n within two bytes.
        const std::size_t n = t->size() + 1;
        out += header(v.name, kText, n & 0xFF, (n >> 8) & 0xFF);
        out += *t;
        out.push_back('\0');
    } else if (const auto* d = std::get_if<format::Date>(&v.value)) {
        out += header(v.name, kDate, 1, 0);
        putDouble(out, static_cast<double>(d->dayNumber()));
    } else if (const auto* n = std::get_if<format::Number>(&v.value)) {
        // Width and decimals are clamped to one byte each. The width is at least 1 because the
        // decoder refuses a zero width.
        const int width = std::clamp(n->width(), 1, 255);
        out += header(v.name, kNumber, static_cast<unsigned>(width),
                      static_cast<unsigned>(std::clamp(n->decs(), 0, 255)));
        putDouble(out, n->value());
    } else {
        out += header(v.name, kLogical, 1, 0);
        out.push_back(std::get<bool>(v.value) ? '\1' : '\0');
    }
}

// A refused result has ok false and no variables, so a faulty file yields no values at all.
SavedRead refuse(std::string message) {
    SavedRead r;
    r.message = std::move(message);
    return r;
}

// Type names for the refusal messages; the empty result is reached only by a value outside the
// four enumerators.
const char* typeName(SavedType t) {
    switch (t) {
    case SavedType::Text:
        return "texto";
    case SavedType::Date:
        return "fecha";
    case SavedType::Logical:
        return "lógico";
    case SavedType::Number:
        return "número";
    }
    return "";
}

} // namespace

// The index order follows SavedValue's alternatives: string, Number, Date, bool.
SavedType savedTypeOf(const SavedValue& v) {
    switch (v.index()) {
    case 0:
        return SavedType::Text;
    case 1:
        return SavedType::Number;
    case 2:
        return SavedType::Date;
    default:
        return SavedType::Logical;
    }
}

std::string ENCODESAVEDVARS(const std::vector<SavedVariable>& vars, std::string_view prefix) {
    const std::string wanted = format::upperAscii(prefix);
    std::vector<std::pair<std::string, const SavedVariable*>> kept;
    for (const SavedVariable& v : vars) {
        std::string full = format::upperAscii(v.name);
        // A name shorter than the prefix compares unequal and is dropped. An empty prefix keeps
        // every non-empty name, and an empty name is never written.
        if (full.empty() || full.compare(0, wanted.size(), wanted) != 0) continue;
        if (const auto* t = std::get_if<std::string>(&v.value); t && t->size() > kSavedTextMax)
            continue;
        kept.emplace_back(std::move(full), &v);
    }
    // Descending byte order of the full names (not of the stored 10 characters).
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        // stable_sort keeps equal full names in input order. Two names that share their first 10
        // characters are both written, and when read back the later record wins.
        return std::string_view(a.first).compare(b.first) > 0;
    });
    std::string out;
    for (const auto& [full, v] : kept) encodeOne(out, *v);
    // The marker is written even when nothing is kept, so an empty set encodes as the single byte
    // 0x1A, which decodes as zero records.
    out.push_back(static_cast<char>(kEnd));
    return out;
}

SavedRead DECODESAVEDVARS(std::string_view bytes, const SavedDeclared& declared) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    SavedRead r;
    int record = 0;
    // at never passes size, so the subtraction cannot wrap. The loop stops when fewer than 32
    // bytes remain.
    while (size - at >= kHeader) {
        ++record;
        const unsigned char* h = p + at;
        const std::string where = "el registro " + std::to_string(record);
        std::size_t nameLen = 0;
        while (nameLen < 10 && h[nameLen] != 0) ++nameLen;
        // The name ends at its first zero byte or after 10 bytes; a header whose first byte is
        // zero has no name and refuses the file.
        if (nameLen == 0) return refuse(where + " no tiene nombre");
        // Names are stored upper case; one written otherwise by another tool is read as
        // its upper-case name, so that it is checked, and written back, as the same name.
        const std::string name =
            format::upperAscii(std::string_view(reinterpret_cast<const char*>(h), nameLen));
        at += kHeader;
        const std::size_t left = size - at;
        SavedVariable v{name, {}};
        switch (h[11]) {
        case kText: {
            // Bytes 16 (low) and 17 (high) give the length plus one: 45 and 1 give 301, a 300-byte
            // text. Zero is refused because the terminator needs a byte.
            const std::size_t n = static_cast<std::size_t>(h[17]) * 256u + h[16];
            if (n == 0) return refuse(where + " (" + name + ") tiene un largo de texto nulo");
            if (n > left) return refuse(where + " (" + name + ") es más largo que el archivo");
            // The index is valid because 1 <= n <= left.
            if (p[at + n - 1] != 0)
                return refuse(where + " (" + name + ") no termina su texto con un byte cero");
            // The terminator is dropped. Zero bytes before it are kept as they are, since packed
            // array texts may hold binary lengths.
            v.value = std::string(reinterpret_cast<const char*>(p + at), n - 1);
            at += n;
            break;
        }
        case kDate:
        case kNumber: {
            // Dates and numbers both carry an 8-byte double.
            if (left < 8) return refuse(where + " (" + name + ") es más largo que el archivo");
            const double x = getDouble(p + at);
            at += 8;
            if (!std::isfinite(x)) return refuse(where + " (" + name + ") no guarda un número");
            if (h[11] == kDate) {
                // The day number must be whole and within 0..kLastDay; 0 is the empty date.
                if (x != std::floor(x) || x < 0 || x > kLastDay)
                    return refuse(where + " (" + name + ") no guarda una fecha");
                v.value = format::Date::fromDayNumber(static_cast<std::int32_t>(x));
            } else {
                const int width = h[16];
                const int decs = h[17];
                // Byte 16 is the display width including the point and the decimals, so it must be
                // at least decs + 1. With 2 decimals a width of 3 passes and a width of 2 is
                // refused.
                if (width == 0 || (decs > 0 && width < decs + 1))
                    return refuse(where + " (" + name + ") tiene un ancho de número imposible");
                // Number receives the integer places: width 10 with 2 decimals gives 10 - 2 - 1 =
                // 7.
                v.value = format::Number(x, decs > 0 ? width - decs - 1 : width, decs);
            }
            break;
        }
        case kLogical:
            if (left < 1) return refuse(where + " (" + name + ") es más largo que el archivo");
            // Any nonzero byte reads as true.
            v.value = p[at] != 0;
            at += 1;
            break;
        // Plain letters without the high bit, and any other byte, land here.
        default:
            return refuse(where + " (" + name + ") tiene un tipo desconocido");
        }
        const SavedType type = savedTypeOf(v.value);
        // The declared check runs on the decoded type. An empty SavedDeclared refuses every file
        // that holds a record.
        if (!declared || !declared(name, type))
            return refuse(where + " guarda " + name + " como " + typeName(type) +
                          ", que este cálculo no declara");
        // Repeated names are appended in file order; the caller lets the later one win.
        r.vars.push_back(std::move(v));
    }
    // Exactly one byte may remain after the records, and it must be 0x1A. Empty input, leftover
    // bytes shorter than a header, or a missing marker all refuse the file.
    if (size - at != 1 || p[at] != kEnd) return refuse("el archivo no termina donde debe");
    r.ok = true;
    return r;
}

SavedRead READSAVEDVARS(const std::filesystem::path& file, const SavedDeclared& declared) {
    std::error_code ec;
    // The size is taken before opening, so a missing or unreadable path is refused without
    // reading.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return refuse("no puede leerse " + file.string());
    if (size > kFileMax) return refuse("el archivo es demasiado grande");
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A short read, such as from a file that shrank after its size was taken, fails the read and
    // refuses the file.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return refuse("no puede leerse " + file.string());
    return DECODESAVEDVARS(bytes, declared);
}

} // namespace datastore
