#pragma once
// Small helpers that build the printouts' numbered lines.
#include "platform/format/number.h"

#include <string>
#include <utility>
#include <vector>

namespace payments {

inline constexpr const char* kLinePicture = "9,999,999,999.99";
inline constexpr const char* kLinePicture4 = "9,999,999,999.9999";

inline std::string sp(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}
inline std::string rep(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}
inline std::string pic(format::Number n, const char* picture) {
    return format::TRANSFORM(n.value(), picture);
}

// A fixed number of lines, numbered from 1; the lines not set stay empty.
class Lines {
public:
    explicit Lines(int count) : mLines(static_cast<std::size_t>(count)) {}
    void set(int line, std::string text) {
        mLines.at(static_cast<std::size_t>(line - 1)) = std::move(text);
    }
    const std::string& at(int line) const { return mLines.at(static_cast<std::size_t>(line - 1)); }
    std::vector<std::string> take() { return std::move(mLines); }

private:
    std::vector<std::string> mLines;
};

} // namespace payments
