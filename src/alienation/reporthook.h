#pragma once
// The report step of the alienation calculations: builds the report a calculation asks
// for and shows it under the notary header line; returns when the preview is closed.
#include "alienation/calculation.h"
#include "reference/factors.h"

namespace shell {
struct ProgramState;
}

namespace alienation {

// The hook for CalcEnv::onReport. The header line carries the notary's name of the
// program state and the number of the Params record read when the report is shown
// (the number read at start when Params is not open). env and program must outlive
// the hook.
ReportHook makeReportHook(reference::Env env, const shell::ProgramState& program);

// The notary header line of a report shown now.
std::string reportHeaderLine(tables::Engine& db, const shell::ProgramState& program);

} // namespace alienation
