#pragma once
// The factors and the tariff that every alienation calculation stands on: the
// table in force at a date, the congress adjustment factor, the INPC factor of the
// cost basis and the art. 154 tariff. They read the reference tables and write none.
#include "platform/format/date.h"
#include "platform/format/number.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"

#include <optional>
#include <string_view>

namespace reference {

// What the routines work on: the open tables and the user.
struct Env {
    tables::Engine& db;
    kit::Prompter& ui;
};

// The breakdown of the last tariff applied, for the detailed art. 154 calculator.
struct Tarifa154 {
    format::Number WNLIMITEINFERIOR;
    format::Number WNEXEDENTELIMITE;
    format::Number WNPORCENTAJE;
    format::Number WNIMARGINAL;
    format::Number WNCUOTA;
    format::Number WNIMPUESTO;
};

// Number of the header table ("Tablas" or "TCongres") in force at d, or nothing when
// the header table holds no table. Leaves the header table in tag numero, on that table.
std::optional<int> TABLAENVIGOR(Env& env, std::string_view headerAlias, format::Date d);

// Adjustment factor for whole years held, from the adjustment table in force at d.
// WM_NTABAJUSTE receives the table's number once the table is found.
format::Number FACTORAJUSTE(Env& env, format::Number years, format::Date d,
                            format::Number& WM_NTABAJUSTE);

// INPC factor from the acquisition month a to the month before the sale s, rounded to
// 4 decimals and never below 1. older/newer receive the two indexes on a normal finish.
format::Number FACTORINPC(Env& env, format::Date a, format::Date s, format::Number& older,
                          format::Number& newer);

// Art. 154 tariff of the table in force at d applied to base. WM_NTABISR receives the
// table's number once found; breakdown receives the steps of the computation.
format::Number ISRTARIFA154(Env& env, format::Number base, format::Date d,
                            format::Number& WM_NTABISR, Tarifa154& breakdown);

// The same tariff with the table of that number, whatever table is in force.
format::Number ISRTARIFA154TABLA(Env& env, format::Number base, int numero,
                                 format::Number& WM_NTABISR, Tarifa154& breakdown);

} // namespace reference
