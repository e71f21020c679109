#pragma once
// A saved-variables file written out as a readable listing, one line per variable, and
// laid into bytes here, by the file's layout alone, without the program's own codec.
// A saved calculation is then compared with these bytes.
//
// A line is the variable's full name, a type letter and its value:
//   NAME C <length> "text"           a text, filled with blanks to <length> (UTF-8 here,
//                                    Windows-1252 in the file)
//   NAME N <width> <decimals> value  a number: its display width and decimals, and the
//                                    exact double (shortest form that reads back)
//   NAME D dd/mm/yyyy                a date ("  /  /    " is written --/--/----)
//   NAME L .T.                       a logical
//   NAME A X:text X:text*n ...       an array packed into a text: each element's type
//                                    letter and text, "*n" for n equal elements
// Blank lines and lines beginning with "#" are skipped.
//
// The bytes: per variable a 32-byte header (the name cut to 10 characters, upper case,
// padded with zeros; 0; the type 0xC3 / 0xC4 / 0xCC / 0xCE; four zeros; for a text the
// low and high byte of its length + 1, for a number its width and decimals, else 1 and
// 0; fourteen zeros) and its value (a text and a zero byte; a little-endian double, the
// Julian day number for a date; one byte 1 or 0 for a logical), in descending byte
// order of the full upper-case names, then 0x1A. A packed array is the text "A", int16
// 2 + the length of the elements, int16 their count, then per element its letter,
// int16 the length of its text and the text.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace mectest {

struct Record {
    std::string name; // full name, upper case
    std::string line; // the listing line it came from
    std::string bytes;
};

inline void putInt16(std::string& out, int v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

inline void putDouble(std::string& out, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// UTF-8 to Windows-1252 for the letters of Spanish addresses (U+0000..U+00FF, where the
// code page agrees with Latin-1); anything else is a fault of the listing.
inline std::string toCp1252(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            const auto d = static_cast<unsigned char>(utf8[++i]);
            const unsigned cp = ((c & 0x1Fu) << 6) | (d & 0x3Fu);
            if (cp < 0xA0) throw std::runtime_error("character outside Latin-1 in " + utf8);
            out.push_back(static_cast<char>(cp));
        } else {
            throw std::runtime_error("character outside Latin-1 in " + utf8);
        }
    }
    return out;
}

// Julian day number of a Gregorian date.
inline long julianDay(int y, int m, int d) {
    const int a = (14 - m) / 12;
    const long yy = y + 4800 - a;
    const long mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

inline double dayOf(const std::string& text) {
    if (text == "--/--/----") return 0;
    if (text.size() != 10 || text[2] != '/' || text[5] != '/')
        throw std::runtime_error("bad date " + text);
    return static_cast<double>(julianDay(std::stoi(text.substr(6, 4)), std::stoi(text.substr(3, 2)),
                                         std::stoi(text.substr(0, 2))));
}

inline std::string header(const std::string& name, unsigned char type, unsigned b16, unsigned b17) {
    std::string h(32, '\0');
    std::string cut = name.substr(0, 10);
    for (char& c : cut)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::memcpy(h.data(), cut.data(), cut.size());
    h[11] = static_cast<char>(type);
    h[16] = static_cast<char>(b16 & 0xFF);
    h[17] = static_cast<char>(b17 & 0xFF);
    return h;
}

inline std::string textRecord(const std::string& name, const std::string& bytes) {
    const std::size_t n = bytes.size() + 1;
    return header(name, 'C' + 128, n & 0xFF, (n >> 8) & 0xFF) + bytes + std::string(1, '\0');
}

inline std::string packed(std::istringstream& in) {
    std::string body;
    int count = 0;
    std::string element;
    while (in >> element) {
        if (element.size() < 2 || element[1] != ':')
            throw std::runtime_error("bad element " + element);
        int times = 1;
        std::string text = element.substr(2);
        if (const auto star = text.rfind('*'); star != std::string::npos) {
            times = std::stoi(text.substr(star + 1));
            text.resize(star);
        }
        if (element[0] == 'D' && text == "--/--/----") text = "  /  /    ";
        for (int i = 0; i < times; ++i) {
            body.push_back(element[0]);
            putInt16(body, static_cast<int>(text.size()));
            body += text;
            ++count;
        }
    }
    std::string out = "A";
    putInt16(out, static_cast<int>(2 + body.size()));
    putInt16(out, count);
    return out + body;
}

inline Record encodeLine(const std::string& line) {
    std::istringstream in(line);
    Record r;
    std::string type;
    in >> r.name >> type;
    r.line = line;
    for (char& c : r.name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (type == "C") {
        std::size_t length = 0;
        in >> length;
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        if (open == std::string::npos || close == open)
            throw std::runtime_error("text without quotes: " + line);
        std::string text = toCp1252(line.substr(open + 1, close - open - 1));
        if (text.size() > length) throw std::runtime_error("text longer than its length: " + line);
        text.append(length - text.size(), ' ');
        r.bytes = textRecord(r.name, text);
    } else if (type == "A") {
        r.bytes = textRecord(r.name, packed(in));
    } else if (type == "N") {
        unsigned width = 0, decs = 0;
        std::string value;
        in >> width >> decs >> value;
        double v = 0;
        const auto res = std::from_chars(value.data(), value.data() + value.size(), v);
        if (res.ec != std::errc() || res.ptr != value.data() + value.size())
            throw std::runtime_error("bad number: " + line);
        r.bytes = header(r.name, 'N' + 128, width, decs);
        putDouble(r.bytes, v);
    } else if (type == "D") {
        std::string value;
        in >> value;
        r.bytes = header(r.name, 'D' + 128, 1, 0);
        putDouble(r.bytes, dayOf(value));
    } else if (type == "L") {
        std::string value;
        in >> value;
        if (value != ".T." && value != ".F.") throw std::runtime_error("bad logical: " + line);
        r.bytes = header(r.name, 'L' + 128, 1, 0) + std::string(1, value == ".T." ? '\1' : '\0');
    } else {
        throw std::runtime_error("unknown type: " + line);
    }
    return r;
}

// The records of a listing in the order of the file.
inline std::vector<Record> readListing(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("missing listing " + path);
    std::vector<Record> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        out.push_back(encodeLine(line));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Record& a, const Record& b) { return a.name > b.name; });
    return out;
}

inline std::string fileOf(const std::vector<Record>& records) {
    std::string out;
    for (const Record& r : records) out += r.bytes;
    return out + '\x1A';
}

// The records of a file's bytes, cut by their headers: (stored name, bytes). What is
// left when a header is incomplete or its value runs past the end is one last piece
// named "(rest)".
inline std::vector<std::pair<std::string, std::string>> splitFile(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    while (bytes.size() - at >= 32) {
        const char* h = bytes.data() + at;
        std::size_t n = 0;
        switch (static_cast<unsigned char>(h[11])) {
        case 'C' + 128:
            n = static_cast<unsigned char>(h[16]) + 256u * static_cast<unsigned char>(h[17]);
            break;
        case 'N' + 128:
        case 'D' + 128:
            n = 8;
            break;
        case 'L' + 128:
            n = 1;
            break;
        default:
            n = bytes.size();
        }
        if (32 + n > bytes.size() - at) break;
        out.emplace_back(std::string(h, strnlen(h, 10)), bytes.substr(at, 32 + n));
        at += 32 + n;
    }
    out.emplace_back("(rest)", bytes.substr(at));
    return out;
}

} // namespace mectest
