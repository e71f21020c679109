#pragma once
// The Declaranot files of a sale: one line per seller (AuxVen) and one per acquirer
// (AuxAdq), named by the chosen prefix.
#include "alienation/saved.h"

#include <filesystem>
#include <string>
#include <vector>

namespace alienation {

// The files' bytes, or the refused row and field.
struct SaleDeclaranot {
    bool ok = false;
    std::string message;
    std::string sellers; // Windows-1252, lines ended by CR LF
    std::string buyers;
};
SaleDeclaranot declaranotSaleFiles(tables::Engine& db, const CalcState& s,
                                   const HandoverState& handover);

// The two file names of a prefix: upper(file name) + "_Enajenantes.TXT" and
// "_Adquirientes.TXT", in the prefix's folder as typed.
std::pair<std::filesystem::path, std::filesystem::path>
declaranotFileNames(const std::string& prefix);

// The acquirers' tab button. False after a refused start or a failure (each with its
// message); true once both files are written. AuxVen and AuxAdq are left on their first row.
bool GENDECLARANOT(SavedEnv& env, const CalcState& s, const std::filesystem::path& programFolder);

} // namespace alienation
