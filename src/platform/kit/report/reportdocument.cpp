/*
 * Converts UTF-8 report text to QString without trailing blanks, and without leading ones when
 * asked; an all-blank text becomes empty.
 */
#include "platform/kit/report/reportdocument.h"

namespace kit {

QString reportText(std::string_view utf8, bool trimLeading) {
    const std::size_t end = utf8.find_last_not_of(' ');
    if (end == std::string_view::npos) return {};
    const std::size_t begin = trimLeading ? utf8.find_first_not_of(' ') : 0;
    return QString::fromUtf8(utf8.data() + begin, static_cast<qsizetype>(end + 1 - begin));
}

} // namespace kit
