#pragma once
// The start-up of the program, step by step: the start-up table, the data store,
// the zone's minimum wage, the status texts and the notary's data.
#include "datastore/meter.h"
#include "platform/format/number.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "shell/state/programstate.h"
#include "shell/state/salario.h"

#include <filesystem>
#include <functional>
#include <string>

namespace shell {

// The program folder: the process's current folder.
std::filesystem::path PROGRAMFOLDER();

// Base URL of the update server written into a new INICIA.DBF: "http://" + the host
// of the installation + "/Corvana".
std::string DEFAULTURLACTUA();

// Creates INICIA.DBF in the program folder when it is missing, opens it shared as
// INICIA, rewrites DirTrabajo with the working folder and reads it back into
// W_CDIRTRABAJO; makes the working folder the engine's default folder and search path.
// A failure leaves an existing file untouched and is returned with a Spanish message.
tables::Status PREPARAINICIA(tables::Engine& db, ProgramState& st);

// The four status texts, in upper case.
std::string BUSCAULTIMOINPC(tables::Engine& db);
std::string BUSCAULTIMATASA(tables::Engine& db);
std::string BUSCAULTIMA154(tables::Engine& db);
std::string BUSCAULTIMAAJUSTE(tables::Engine& db);

struct StatusTexts {
    std::string inpc, tasa, tabla154, ajuste;
};

// The notary's name (trimmed, upper case) and number from the current Params record.
void LEEDATOSNOTARIO(tables::Engine& db, ProgramState& st);

// The main window's title.
std::string WINDOWTITLE(const ProgramState& st);
// The message bar's text.
std::string MESSAGEBARTEXT(const ProgramState& st);

struct StartResult {
    bool run = false; // false: the program ends now with exitCode
    int exitCode = 0;
    StatusTexts texts;
};

// The online update check, run once the tables are open: answers the exit code with
// which the program ends at once, or -1 when the start-up goes on.
using UpdateCheck = std::function<int(tables::Engine&, ProgramState&)>;

// Steps 6 to 13 of the start-up, after the program-wide variables exist: the start-up
// table, creation and opening of the tables, the update check when one is given, the
// minimum wage, the status texts and the notary's data. Every failure has been shown
// to the user when the result says the program ends.

StartResult STARTUP(tables::Engine& db, ProgramState& st, kit::Prompter& ui,
                    datastore::MeterRunner& meter, const UpdateCheck& updateCheck = {});

} // namespace shell
