#pragma once
// The steps of the updater program: in a program folder (one with INICIA.DBF), wait
// until the calculator has ended, check the program archive's signature, unpack it
// over the folder (the old files stay until every new one is in place, and come back
// when the swap fails), say how it went and start the calculator again.
#include "platform/kit/prompter.h"
#include "update/handover/launch.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace updater {

struct Options {
    std::string programKey;                            // the signing key's 64 hex digits
    std::chrono::milliseconds waitForProgram{60000};   // how long the calculator may take to end
    update::Launcher launch = update::STARTPROGRAM;
};

enum class Outcome { NotProgramFolder, ProgramStillRunning, BadSignature, UnpackFailed, Updated };

// The updater's run in `folder` (its current folder).
Outcome RUNUPDATER(const std::filesystem::path& folder, kit::Prompter& ui, const Options& options);

} // namespace updater
