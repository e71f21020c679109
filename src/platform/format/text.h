#pragma once
// Case of names: field names, aliases, tags, variable names and file names are
// compared and upper-cased letter by letter in ASCII, whatever the locale (UPPER of
// codepage.h is the one for texts with accents).
#include <cctype>
#include <string>
#include <string_view>

namespace format {

inline std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

inline std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Equal but for the case of ASCII letters.
inline bool sameTextNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace format
