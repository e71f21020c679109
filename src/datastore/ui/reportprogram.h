#pragma once
// The screens' side of the report jobs: the format list dialog (REPORTES_LISTA) and the
// starting of the report program, installed beside the main program, which the main
// program waits for while its own windows keep answering.
#include "datastore/reportformats.h"

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace datastore::ui {

// The report program's file: "rvformatos" beside the running program, or the one the
// environment variable RV_REPORT_PROGRAM names (the tests' stand-in).
QString reportProgramPath();

// Starts the program in the program folder with no arguments and waits for it to end,
// processing pending window messages meanwhile. False when it cannot be started.
bool runReportProgram(const std::filesystem::path& programFolder);

// The format list: a drop-down of the names with nothing selected and "Salir". The name
// selected when it closes, or an empty text.
std::string pickFormat(QWidget* parent, const std::filesystem::path& programFolder,
                       const std::string& gradient, const std::vector<std::string>& names);

// A ReportEnv whose program and list are the ones above.
ReportEnv reportEnv(QWidget* parent, tables::Engine& db, kit::Prompter& ui,
                    const std::filesystem::path& programFolder, const std::string& gradient);

} // namespace datastore::ui
