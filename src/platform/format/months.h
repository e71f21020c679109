#pragma once
// The Spanish month names, and the TIndices fields named after them: the month's
// name (trailing blanks ignored) holds its price index, its first three letters and
// "Int" its surcharge rate.
#include <array>
#include <cstddef>
#include <string_view>

namespace format {

// Padded with blanks to 10 characters, as the status texts and printed lines use them.
inline constexpr std::array<std::string_view, 12> MONTH_NAMES10 = {
    "Enero     ", "Febrero   ", "Marzo     ", "Abril     ", "Mayo      ", "Junio     ",
    "Julio     ", "Agosto    ", "Septiembre", "Octubre   ", "Noviembre ", "Diciembre "};

inline constexpr std::array<std::string_view, 12> INPC_FIELDS = {
    "Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
    "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

inline constexpr std::array<std::string_view, 12> RATE_FIELDS = {
    "EneInt", "FebInt", "MarInt", "AbrInt", "MayInt", "JunInt",
    "JulInt", "AgoInt", "SepInt", "OctInt", "NovInt", "DicInt"};

// Month m (1..12), padded to 10 characters.
inline std::string_view monthName10(int m) {
    return MONTH_NAMES10[static_cast<std::size_t>(m - 1)];
}
// Month m (1..12) without trailing blanks.
inline std::string_view monthName(int m) {
    return INPC_FIELDS[static_cast<std::size_t>(m - 1)];
}
// The TIndices field of month m's price index, and of its surcharge rate.
inline std::string_view inpcField(int m) {
    return INPC_FIELDS[static_cast<std::size_t>(m - 1)];
}
inline std::string_view rateField(int m) {
    return RATE_FIELDS[static_cast<std::size_t>(m - 1)];
}

} // namespace format
