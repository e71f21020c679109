/*
 * Routes the two fee commands to their calculators. Each chooser shows its state list and compares
 * the returned name with the state names, then runs the matching calculator as a modal dialog.
 * That calculator is a local object, so nothing of the calculation outlives the call. The
 * workingFolder argument is passed along but the calculators take it unnamed and ignore it.
 */
#include "fees/ui/fees.h"

#include "fees/ui/agscalculator.h"
#include "fees/ui/derechoscalculator.h"
#include "fees/ui/edomexcalculator.h"
#include "fees/ui/statechooser.h"
#include "shell/state/programstate.h"

namespace fees::ui {

const std::vector<std::string>& notaryFeeStates() {
    // A function-local static built once on first call and returned by reference, so callers may
    // keep the reference; the first entry is the one the chooser opens on.
    static const std::vector<std::string> states = {"Aguascalientes", "Edo. Mex."};
    return states;
}

const std::vector<std::string>& registryFeeStates() {
    static const std::vector<std::string> states = {"Edo. Mex."};
    return states;
}

void CALCULAARANCELES(FeeEnv env, const std::filesystem::path& programFolder,
                      const std::string& workingFolder) {
    const std::string state =
        chooseState(env.parent, programFolder, env.st.WBGRADDLG, notaryFeeStates());
    // The comparison is by exact text, so these literals must match the list entries; a name not
    // handled here falls through and nothing opens.
    if (state == "Aguascalientes")
        ARANCELESAGS(env, programFolder, workingFolder);
    else if (state == "Edo. Mex.")
        ARANCELESEDOMEX(env, programFolder, workingFolder);
}

void CALCULADERECHOS(FeeEnv env, const std::filesystem::path& programFolder,
                     const std::string& workingFolder) {
    const std::string state =
        chooseState(env.parent, programFolder, env.st.WBGRADDLG, registryFeeStates());
    // Any answer other than "Edo. Mex." opens nothing.
    if (state == "Edo. Mex.") DERECHOSEDOMEX(env, programFolder, workingFolder);
}

void ARANCELESAGS(FeeEnv env, const std::filesystem::path& programFolder, const std::string&) {
    AgsCalculator calc(env, programFolder);
    // The wage notice comes before exec so it shows ahead of the calculator window; the registry
    // calculator below does not call it.
    calc.noticeMissingWage();
    calc.exec();
}

void ARANCELESEDOMEX(FeeEnv env, const std::filesystem::path& programFolder, const std::string&) {
    EdoMexCalculator calc(env, programFolder);
    calc.noticeMissingWage();
    calc.exec();
}

void DERECHOSEDOMEX(FeeEnv env, const std::filesystem::path& programFolder, const std::string&) {
    DerechosCalculator calc(env, programFolder);
    calc.exec();
}

} // namespace fees::ui
