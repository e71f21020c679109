#include "platform/format/codepage.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <vector>

namespace format {

namespace {

// Length of the UTF-8 sequence starting with byte c (1 for a stray byte).
std::size_t utf8Length(unsigned char c) {
    if (c >= 0xf0 && c <= 0xf4) return 4;
    if (c >= 0xe0) return c <= 0xef ? 3 : 1;
    if (c >= 0xc2) return 2;
    return 1;
}

class Converter {
public:
    Converter(const char* to, const char* from) : mCd(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(mCd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return mCd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns false at an input it cannot
    // convert, with in/inLeft on that input.
    bool run(char*& in, std::size_t& inLeft, std::string& out) {
        char buf[256];
        while (inLeft > 0) {
            char* o = buf;
            std::size_t oLeft = sizeof buf;
            const std::size_t r = iconv(mCd, &in, &inLeft, &o, &oLeft);
            out.append(buf, static_cast<std::size_t>(o - buf));
            if (r == static_cast<std::size_t>(-1)) {
                if (errno == E2BIG) continue;
                return false;
            }
        }
        return true;
    }

    void reset() {
        if (ok()) iconv(mCd, nullptr, nullptr, nullptr, nullptr);
    }

private:
    iconv_t mCd;
};

// One converter per direction and thread, opened once: opening one costs more than
// converting a field.
Converter& converter(const char* to, const char* from) {
    struct Slot {
        std::string to, from;
        std::unique_ptr<Converter> conv;
    };
    thread_local std::vector<Slot> slots;
    for (Slot& s : slots)
        if (s.to == to && s.from == from) {
            s.conv->reset();
            return *s.conv;
        }
    slots.push_back({to, from, std::make_unique<Converter>(to, from)});
    return *slots.back().conv;
}

bool plainAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Single-byte code page to UTF-8. Bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D in Windows-1252) become the control
// characters of the same number, so that they come back unchanged.
std::string toUtf8(std::string_view bytes, const char* codePage) {
    if (plainAscii(bytes)) return std::string(bytes); // the same in both
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    Converter& conv = converter("UTF-8", codePage);
    std::string copy(bytes);
    char* in = copy.data();
    std::size_t left = copy.size();
    while (left > 0) {
        if (conv.ok() && conv.run(in, left, out)) break;
        const auto c = static_cast<unsigned char>(*in);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xc0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
        }
        ++in;
        --left;
    }
    return out;
}

// UTF-8 to a single-byte code page; characters it cannot hold become '?'.
std::string fromUtf8(std::string_view utf8, const char* codePage, bool c1Passes) {
    if (plainAscii(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    Converter& conv = converter(codePage, "UTF-8");
    std::string copy(utf8);
    char* in = copy.data();
    std::size_t left = copy.size();
    while (left > 0) {
        if (conv.ok() && conv.run(in, left, out)) break;
        const auto c = static_cast<unsigned char>(*in);
        std::size_t n = utf8Length(c);
        if (n > left) n = left;
        if (c1Passes && n == 2 && c == 0xc2 && static_cast<unsigned char>(in[1]) >= 0x80 &&
            static_cast<unsigned char>(in[1]) <= 0x9f) {
            out.push_back(in[1]); // U+0080..U+009F left undefined by the code page
        } else {
            out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        in += n;
        left -= n;
    }
    return out;
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// Byte length of the first n characters of s (all of s when shorter).
std::size_t bytesOfChars(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    std::size_t chars = 0;
    while (i < s.size()) {
        if (!isContinuation(s[i])) {
            if (chars == n) return i;
            ++chars;
        }
        ++i;
    }
    return s.size();
}

} // namespace

std::string utf8ToCp1252(std::string_view utf8) {
    return fromUtf8(utf8, "WINDOWS-1252", true);
}

std::string cp1252ToUtf8(std::string_view cp1252) {
    return toUtf8(cp1252, "WINDOWS-1252");
}

std::string cp850ToUtf8(std::string_view cp850) {
    return toUtf8(cp850, "CP850");
}

std::string utf8ToCp850(std::string_view utf8) {
    return fromUtf8(utf8, "CP850", false);
}

std::string ALLTRIM(std::string_view s) {
    return LTRIM(RTRIM(s));
}

std::string RTRIM(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

std::string LTRIM(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return std::string(s.substr(i));
}

// Latin-1 letters are U+00C0..U+00DE (capitals, without U+00D7 "×") and
// U+00E0..U+00FE (small, without U+00F7 "÷"): in UTF-8, 0xC3 followed by
// 0x80..0x9E or 0xA0..0xBE.
std::string UPPER(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        } else if (c == 0xc3 && i + 1 < out.size()) {
            const auto n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0xa0 && n <= 0xbe && n != 0xb7) out[i + 1] = static_cast<char>(n - 0x20);
            ++i;
        }
    }
    return out;
}

std::string LOWER(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xc3 && i + 1 < out.size()) {
            const auto n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0x80 && n <= 0x9e && n != 0x97) out[i + 1] = static_cast<char>(n + 0x20);
            ++i;
        }
    }
    return out;
}

std::string PADR(std::string_view s, std::size_t n, char fill) {
    const std::size_t len = LEN(s);
    if (len >= n) return std::string(s.substr(0, bytesOfChars(s, n)));
    std::string out(s);
    out.append(n - len, fill);
    return out;
}

std::string PADL(std::string_view s, std::size_t n, char fill) {
    const std::size_t len = LEN(s);
    if (len >= n) return std::string(s.substr(0, bytesOfChars(s, n)));
    std::string out(n - len, fill);
    out.append(s);
    return out;
}

std::size_t LEN(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

} // namespace format
