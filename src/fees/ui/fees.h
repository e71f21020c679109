#pragma once
// The entry points of the notary-fee and registry-fee calculators: the two state
// choosers the ribbon and the alienation screens call, and the three calculators they
// open. Each runs its modal dialogs and returns when they have closed; nothing of a
// calculation is kept.
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace kit {
class Prompter;
}
namespace shell {
struct ProgramState;
}
namespace tables {
class Engine;
}

namespace fees::ui {

// What the calculators work with: the window to centre on, the open tables (Params
// for the printout header), the program-wide state (the zone's minimum wage, read at
// every computation, the notary's name, the dialog brushes) and the prompter of every
// message, question, client prompt and preview.
struct FeeEnv {
    QWidget* parent = nullptr;
    tables::Engine& db;
    const shell::ProgramState& st;
    kit::Prompter& ui;
};

// The states each chooser offers, the default first.
const std::vector<std::string>& notaryFeeStates();   // "Aguascalientes", "Edo. Mex."
const std::vector<std::string>& registryFeeStates(); // "Edo. Mex."

// The choosers. programFolder is the folder of the button bitmaps; workingFolder (the
// ribbon passes it, the alienation screens do not) is handed on and not used.
void CALCULAARANCELES(FeeEnv env, const std::filesystem::path& programFolder,
                      const std::string& workingFolder = {});
void CALCULADERECHOS(FeeEnv env, const std::filesystem::path& programFolder,
                     const std::string& workingFolder = {});

// The calculators.
void ARANCELESAGS(FeeEnv env, const std::filesystem::path& programFolder,
                  const std::string& workingFolder = {});
void ARANCELESEDOMEX(FeeEnv env, const std::filesystem::path& programFolder,
                     const std::string& workingFolder = {});
void DERECHOSEDOMEX(FeeEnv env, const std::filesystem::path& programFolder,
                    const std::string& workingFolder = {});

// The notice shown when a notary-fee calculator opens with a minimum wage of 0.
extern const char* const kNoMinimumWage;

} // namespace fees::ui
