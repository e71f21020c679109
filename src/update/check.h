#pragma once
// The update check of the start-up, the table update and the hand-over of a program
// update to the updater program.
#include "datastore/meter.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "update/handover/launch.h"
#include "update/progressbox.h"
#include "update/settings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace update {

// What the caller does next.
enum class Next {
    Continue, // go on running
    Quit,     // the updater has taken over: end the program now (exit code 0)
    Fail,     // the tables could not be reopened (message 1 shown): end with exit code 1
};

struct UpdateEnv {
    tables::Engine& db;
    kit::Prompter& ui;
    ProgressBox& box;
    datastore::MeterRunner& meter; // for the reopening of the tables
    std::string version;           // WCVERSION
    Settings settings;
    Launcher launch = STARTPROGRAM;
};

// The update server's base URL: INICIA's UrlActua, trimmed (INICIA is opened from the
// program folder when it is not open).
std::string URLACTUA(tables::Engine& db, const std::filesystem::path& prog);

// Month and year of an update-list line: the number in characters 8 and 9 and the
// number in the last four characters.
struct MonthYear {
    int month = 0;
    int year = 0;
};
MonthYear LISTMONTHYEAR(const std::string& line);

// Compares the update list with the newest data of the open tables and with the
// program's version, tells what is newer and offers the updates.
Next HASACTUALIZACIONES(const std::vector<std::string>& lines, const std::filesystem::path& work,
                        const std::filesystem::path& prog, UpdateEnv& env);

// Fetches "tablas.zip" into the working folder, unpacks it over the working folder
// (all or nothing) and reopens every table and INICIA.
Next ACTUALIZATABLAS(const std::filesystem::path& work, const std::filesystem::path& prog,
                     UpdateEnv& env);

// Fetches "rerevoru.zip" and its signature "rerevoru.zip.sig" into the program folder,
// checks the signature, closes the tables and starts the updater program. Quit when
// the updater runs; Continue (tables open again) when anything failed.
Next ACTUALIZAPROGRAMA(const std::filesystem::path& work, const std::filesystem::path& prog,
                       UpdateEnv& env);

// The check of the start-up, after the tables are open: takes the program's lock,
// reopens INICIA, fetches "UltimasTablas.txt" as "UltimasActualizaciones.txt" of the
// working folder and, when that worked, runs HASACTUALIZACIONES on its lines.
Next STARTUPCHECK(const std::filesystem::path& work, const std::filesystem::path& prog,
                  UpdateEnv& env);

} // namespace update
