#pragma once
// The report formats (".FRX" files of the program folder) and the report program that
// designs and prints them. The main program talks to that program through the one job
// record of Report.dbf (alias "reporte"): it writes the mode, the program folder and the
// format's file name there, starts the program and waits for it to end. While a format
// prints through the form table F15CAgs, that table is closed so the report program can
// open it, and it is opened again exclusively afterwards.
//
// The dialogs and the starting of the program belong to the screens: they come in as
// functions of ReportEnv.
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace datastore {

struct ReportEnv {
    tables::Engine& db;
    kit::Prompter& ui;
    // Starts the report program in the program folder and returns when it has ended;
    // false when it could not be started.
    std::function<bool(const std::filesystem::path& programFolder)> runProgram;
    // The list of formats (dialog REPORTES_LISTA): the name picked, or empty when the
    // list was closed without a choice.
    std::function<std::string(const std::vector<std::string>& names)> pickFormat;
};

// The eight blanks that stand for "no format chosen".
inline const std::string kNoFormat(8, ' ');

// The name written into REPORT: ".FRX" appended unless it ends so (in any case).
std::string REPORTFILENAME(const std::string& name);

// Writes the job (MODE, PATH = program folder and its separator, REPORT) into the job
// record, then runs the report program and waits for it. False, after a message, when
// the job record cannot be written or the program cannot be started.
bool FREP(ReportEnv& env, const std::string& mode, const std::string& name,
          const std::filesystem::path& programFolder);

// The ".FRX" file names of the program folder, sorted by name.
std::vector<std::string> REPORTFORMATS(const std::filesystem::path& programFolder);

// Lets the user pick a format: "No existen reportes" when there is none. The name picked,
// or kNoFormat.
std::string SELREPORTE(ReportEnv& env, const std::filesystem::path& programFolder);

// Edits the format the user picks; nothing starts when none is picked.
bool EDITAREPORTE(ReportEnv& env, const std::filesystem::path& programFolder);

// Prints a format. alias "F15CAgs", "F15CGto" or "F15CAgsR" (any case) prints the
// Forma 15C format of that name through the form table F15CAgs; an empty alias lets
// the user pick any format, and one of the three Forma 15C formats then prints with
// F15CAgs released. Nothing starts when the list is closed without a choice. The form
// table is open again, exclusively, when it returns; false after a message when it
// cannot be reopened or the program could not run.
bool PREVREP(ReportEnv& env, const std::string& alias, const std::filesystem::path& programFolder);

} // namespace datastore
