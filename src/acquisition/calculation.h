#pragma once
// The six acquisition calculations and their reports: every acquirer's share of the
// appraisal (and of the consideration, for the articles) and its tax, written into
// the acquirer's row of AuxAdqA, then the report of the rows.
#include "acquisition/calcstate.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "platform/tables/status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shell {
struct ProgramState;
}

namespace acquisition {

// What a calculation works with: the open tables (AuxAdqA, Params), the user (the
// report preview) and the notary's name.
struct CalcEnv {
    tables::Engine& db;
    kit::Prompter& ui;
    const shell::ProgramState& program;
};

// One AuxAdqA row as the reports and the Declaranot file read it.
struct AcquirerRow {
    std::uint32_t recno = 0;
    std::string Nombre, RFC, Curp, Domi;
    Number AProp, ContraPre, Avaluo, DGanAcum, EImporTa, FPagoPro;
};

// Every AuxAdqA row in record order; leaves the table at its first row.
std::vector<AcquirerRow> readAcquirerRows(tables::WorkArea& auxAdqA);

// The report lines of a type from the rows (the header line is the frame's).
std::vector<std::string> reportLines(Kind kind, const std::vector<AcquirerRow>& rows);

// The notary header line of a report shown now: the program's notary name and the
// number of the Params record (the number read at start when Params is not open).
std::string reportHeaderLine(tables::Engine& db, const shell::ProgramState& program);

// Each report reads AuxAdqA, shows its lines in the preview and returns them once the
// preview is closed. Without AuxAdqA the report has no acquirer lines.
std::vector<std::string> IMPRIMECALCULODONACION(CalcEnv& env);
std::vector<std::string> IMPRIMECALCULOPRESCRIPCION(CalcEnv& env);
std::vector<std::string> IMPRIMECALCULOCONSTMEJ(CalcEnv& env);
std::vector<std::string> IMPRIMECALCULOART153(CalcEnv& env);
std::vector<std::string> IMPRIMECALCULOART189(CalcEnv& env);
std::vector<std::string> IMPRIMECALCULOART190(CalcEnv& env);

// Each calculation computes every AuxAdqA row, first to last (rows without a name
// too), shows its report, sets WLYACALCULADO and leaves AuxAdqA at its first row. A
// failure is a missing AuxAdqA or a failed write; the flag then stays false.
tables::Status CALCULADONACION(CalcEnv& env, CalcState& s);
tables::Status CALCULAPRESCRIPCION(CalcEnv& env, CalcState& s);
tables::Status CALCULACONSTMEJ(CalcEnv& env, CalcState& s);
tables::Status CALCULAART153(CalcEnv& env, CalcState& s);
tables::Status CALCULAART189(CalcEnv& env, CalcState& s);
tables::Status CALCULAART190(CalcEnv& env, CalcState& s);

// The calculation of the state's type.
tables::Status calculate(CalcEnv& env, CalcState& s);

} // namespace acquisition
