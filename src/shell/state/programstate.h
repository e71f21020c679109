#pragma once
// The program-wide variables of a run: created at start, read by every command.
// The calculators' own variables live in their subsystems' state structs.
#include "platform/format/date.h"
#include "platform/format/number.h"

#include <filesystem>
#include <string>

namespace shell {

struct ProgramState {
    std::filesystem::path programFolder; // the current folder at start
    std::string WCVERSION = "2.01";
    std::string W_CDIRTRABAJO; // the working folder, as read back from INICIA.DBF
    std::string W_CNOMBRE;     // Params.Nombre, trimmed, upper case
    format::Number W_NNUMNOTA; // Params.Numero (N6)
    std::string WBGRADDLG =
        "{ { 0.50, nRGB( 194, 217, 240 ),16711164 },{.5,16711164,nRGB(191,219,255) } }";
    std::string WBGRADFOL = "{ {1,nRGB( 252, 252, 254 ), nRGB( 191,219,255 ) }}";
    format::Number W_NSALMINZONA; // daily minimum wage of the zone in use

    std::filesystem::path workingFolder() const { return programFolder / "datos"; }
};

} // namespace shell
