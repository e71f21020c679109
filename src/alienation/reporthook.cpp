/*
 * Builds the requested alienation report and shows it in the preview. The header number comes from
 * the first Params record when that table is open and not empty, and otherwise from the program
 * state.
 */
#include "alienation/reporthook.h"

#include "alienation/report.h"
#include "datastore/reportheader.h"
#include "shell/state/programstate.h"

namespace alienation {

std::string reportHeaderLine(tables::Engine& db, const shell::ProgramState& program) {
    double numero = program.W_NNUMNOTA.value();
    if (tables::WorkArea* params = db.find("Params")) {
        params->goTop();
        if (!params->eof()) numero = params->getN("Numero").value();
    }
    return datastore::NOTARYHEADERLINE(program.W_CNOMBRE, numero);
}

ReportHook makeReportHook(reference::Env env, const shell::ProgramState& program) {
    // The lambda is mutable because env is captured by copy and the report builders take it by
    // non-const reference.
    return [env, &program](CalcState& s, ReportId report, const std::string& argument) mutable {
        const std::vector<std::string> lines = reportLines(env, s, report, argument);
        env.ui.showReport(lines, reportHeaderLine(env.db, program));
    };
}

} // namespace alienation
