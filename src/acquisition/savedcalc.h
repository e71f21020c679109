#pragma once
// Saved acquisition calculations and the Declaranot acquisition files.
//
// A saved calculation is three files side by side, from the chosen name N (its file
// name upper-cased, ending in ".MED") and its base B (N without ".MED"): N, the
// saved-variables file of every "WM_" variable; B + "AE.dbf", a copy of AuxVenA; and
// B + "AA.dbf", a copy of AuxAdqA. The Declaranot files are P + "_AdquirientesA.TXT"
// (10 fields a row) and P + "_EnajenantesA.TXT" (5 fields) from a chosen prefix P.
//
// Every file is written to a temporary file first and renamed into place only when all
// of a step's files were written, so a failure leaves the files that were there.
#include "acquisition/calcstate.h"
#include "alienation/handover.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace acquisition {

// The file dialog a step shows: one filter, a title and the folder it starts in.
struct FileQuestion {
    std::string filterName;    // "Calculos"
    std::string filterPattern; // "*.MED"
    std::string title;         // "Seleccione la ruta y el nombre del archivo"
    std::filesystem::path startFolder;
};

// What the steps work with: the tables, the user, the excess-land hand-over (its
// variables travel with a saved calculation) and the file dialog, which answers the
// name chosen or typed ("" when cancelled).
struct FileEnv {
    tables::Engine& db;
    kit::Prompter& ui;
    alienation::Handover& handover;
    std::function<std::string(const FileQuestion&)> askFile;
};

FileQuestion saveQuestion(const std::filesystem::path& programFolder);
FileQuestion declaranotQuestion(const std::filesystem::path& programFolder);

// N for a chosen name: the file name (not its folder) upper-cased, ".MED" appended
// when it does not end in it.
std::filesystem::path savedName(const std::string& chosen);
// B for N: N without its final ".MED".
std::filesystem::path baseOf(const std::filesystem::path& savedFile);

// "Grabar": asks for the name and saves. Refused with "Nombre invalido" for a blank
// name and "No se ha efectuado calculo" before a calculation on the inputs shown;
// asks before replacing existing files. True when the three files were written.
bool GRABACALCULOA(FileEnv& env, const CalcState& s, const std::filesystem::path& programFolder);

// What a reopen found: the wizard to open and the base name it reads again.
struct Reopened {
    Kind kind;
    std::filesystem::path base;
};

// "Abrir calculo almacenado": asks for the name, checks that the three files exist and
// that the variables file is sound, then loads the two work tables from the copies.
// Answers the wizard of the stored type; nothing for a refusal (nothing changed) or a
// type that no wizard has (the tables are loaded all the same).
std::optional<Reopened> ABRECALCULOA(FileEnv& env, const std::filesystem::path& programFolder);

// A wizard opening a stored calculation: its variables of at most 10 characters come
// back from B + ".MED"; the two counts are taken from the rows the work tables hold. A
// refused file leaves the state as declared and answers false (after a message).
bool reopenVariables(FileEnv& env, CalcState& s, const std::filesystem::path& base);

// "Generar Archivos para Declaranot": asks for the name and writes the two files.
// Refused with "Nombre invalido", "No se ha efectuado calculo", a field that the
// files cannot carry, or a failed write (the path named); answers false then.
bool GENDECLARANOTADQUI(FileEnv& env, const CalcState& s,
                        const std::filesystem::path& programFolder);

// The bytes of the two Declaranot files, for the rows the work tables hold. ok false
// with the message of the first field refused.
struct DeclaranotFiles {
    bool ok = false;
    std::string message;
    std::string acquirers; // "_AdquirientesA.TXT"
    std::string sellers;   // "_EnajenantesA.TXT"
};
DeclaranotFiles declaranotFiles(tables::Engine& db, Kind kind);

} // namespace acquisition
