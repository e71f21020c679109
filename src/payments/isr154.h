#pragma once
// The art. 154 tariff calculator's arithmetic and printout: one tariff table chosen from
// the list of Tablas applied to a taxable amount, with the steps of the computation.
// No screen here.
#include "reference/factors.h"

#include <string>
#include <vector>

namespace payments {

// One entry of the list of tables.
struct TablaItem {
    int numero = 0;
    format::Date vigencia;
    std::string text; // number in 4 digits, "  FECHA:" and Vigencia as dd/mm/yyyy
};

// The calculator's working values, created when its dialog opens (all 0).
struct CalIsr154 {
    format::Number WNINGGRAV{0.0, 12, 2}; // taxable amount
    reference::Tarifa154 breakdown;       // WNLIMITEINFERIOR .. WNIMPUESTO
    format::Number WM_NTABISR;            // number of the table of the last tariff step
    std::vector<TablaItem> tablas;        // the list, in table number order
    int chosen = -1;                      // index of the chosen item; -1: none
    format::Date vigencia;                // Vigencia of the chosen table
};

// Opens the calculator: the list of every table of Tablas by number, the first chosen.
// The header table is left on the chosen table.
CalIsr154 openIsr154(reference::Env& env);

// Leaving the list on an item: the table of the item's number is looked up again (its
// Vigencia taken) and becomes the table of the tariff step, which then runs.
void chooseTabla(reference::Env& env, CalIsr154& s, int index);

// The tariff step, with the chosen table itself (the table in force at its Vigencia may
// be another one of the same date). An amount of 0 or less gives a tax of 0; a table
// that cannot be found or has no rows is told by the tariff and gives 0 with the
// breakdown cleared, so no earlier tax stays shown or printed.
void CALCULAISR154(reference::Env& env, CalIsr154& s);

// The tax label (control 200).
std::string isr154Label(const CalIsr154& s);

// The 13 lines of the printout; none when the amount is 0 or less.
std::vector<std::string> RIMPISR154(const CalIsr154& s);

} // namespace payments
