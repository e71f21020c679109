#pragma once
// Names of the monthly fields of TIndices and the month names printed with them.
#include <array>
#include <string_view>

namespace reference {

// INPC of each month, January first.
inline constexpr std::array<std::string_view, 12> INPC_FIELDS = {
    "Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
    "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// Surcharge rate of each month: the month's first three letters and "Int".
inline constexpr std::array<std::string_view, 12> RATE_FIELDS = {
    "EneInt", "FebInt", "MarInt", "AbrInt", "MayInt", "JunInt",
    "JulInt", "AgoInt", "SepInt", "OctInt", "NovInt", "DicInt"};

// Month names padded with blanks to 10 characters, as the printed INPC lines use them.
inline constexpr std::array<std::string_view, 12> MONTH_NAMES10 = {
    "Enero     ", "Febrero   ", "Marzo     ", "Abril     ", "Mayo      ", "Junio     ",
    "Julio     ", "Agosto    ", "Septiembre", "Octubre   ", "Noviembre ", "Diciembre "};

// Field of month m (1..12).
inline std::string_view inpcField(int m) {
    return INPC_FIELDS[static_cast<std::size_t>(m - 1)];
}
inline std::string_view rateField(int m) {
    return RATE_FIELDS[static_cast<std::size_t>(m - 1)];
}
inline std::string_view monthName10(int m) {
    return MONTH_NAMES10[static_cast<std::size_t>(m - 1)];
}

} // namespace reference
