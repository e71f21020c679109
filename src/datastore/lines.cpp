#include "datastore/lines.h"

namespace datastore {

std::vector<std::string> CONVIERTEMEMOENARRAY(std::string_view text) {
    // Decided once for the whole text: a line ended by LF alone in a CR LF text
    // therefore loses its last character, as the update list reader always did.
    const bool twoCharEnds = text.find('\r') != std::string_view::npos;
    std::vector<std::string> lines;
    auto add = [&lines](std::string_view line) {
        lines.emplace_back(line.empty() ? std::string_view("' '") : line);
    };
    std::string_view rest = text;
    for (std::size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
        std::string_view line = rest.substr(0, lf);
        if (twoCharEnds && !line.empty()) line.remove_suffix(1);
        add(line);
        rest.remove_prefix(lf + 1);
    }
    add(rest);
    return lines;
}

} // namespace datastore
