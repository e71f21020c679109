#pragma once
// Saved alienation calculations: a saved-variables file N (".MEC") with every saved
// variable of the screen, and two table copies beside it, B + "E.dbf" (AuxVen) and
// B + "A.dbf" (AuxAdq), where B is N without ".MEC". The save, the reopening that
// finds the screen of the case, the screen's own reading of the file, and the packing
// of the improvement arrays into text that the file can hold.
#include "alienation/calcstate.h"
#include "alienation/handover.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace alienation {

using HandoverState = Handover;

// A file dialog: filter and title as shown, the folder it starts in, and whether it
// is the save form (may name a new file) or the open form.
struct FileRequest {
    std::string filter;
    std::string title;
    std::filesystem::path startFolder;
    bool save = false;
};
// The path chosen; empty when the dialog was cancelled.
using FileChooser = std::function<std::string(const FileRequest&)>;

struct SavedEnv {
    tables::Engine& db;
    kit::Prompter& ui;
    HandoverState& handover;
    FileChooser chooseFile;
};

// Opens the screen of a reopened calculation with the program folder and base name B.
using OpenSavedScreen = std::function<void(
    Screen screen, const std::filesystem::path& programFolder, const std::filesystem::path& base)>;
// The screens register the hook once; without one a reopened calculation opens no screen.
void setOpenSavedScreen(OpenSavedScreen open);

// "Grabar": saves the screen's calculation. The screens with deductions pack their
// improvement arrays first. True when all three files were written.
bool GRABACALCULO(SavedEnv& env, const CalcState& s, Screen screen,
                  const std::filesystem::path& programFolder);

// "Abrir calculo almacenado": asks for a saved calculation, checks it whole, reloads
// AuxVen and AuxAdq from its copies and opens its screen.
void ABRECALCULO(SavedEnv& env, const std::filesystem::path& programFolder);

// A screen given base name B, after declaring its variables: reads B + ".MEC", brings
// the cut names back into the full names and, on the screens with deductions, unpacks
// the improvement arrays. False after a message, with the state as it was.
bool LEECALCULO(SavedEnv& env, CalcState& s, Screen screen, const std::filesystem::path& base,
                Date today);

// The path of a saved calculation as chosen: the file name upper-cased (the folder is
// kept as typed) with ".MEC" appended unless it ends so.
std::filesystem::path savedCalculationPath(const std::string& chosen);
// B of a path N: N without its final ".MEC".
std::filesystem::path savedCalculationBase(const std::filesystem::path& mec);

// ---- The packed array text ----

// "A", int16 2 + length of the elements, int16 count, then per element its type letter,
// an int16 length and its text.
std::string packArray(const std::vector<VarValue>& elements);
// The elements of a packed text; nothing when the text is damaged. An empty text is an
// array of no elements.
std::optional<std::vector<VarValue>> unpackArray(std::string_view packed);

// Pack the thirteen improvement arrays of a part into their texts.
void BAJAVARMEJTERR(CalcState& s);
void BAJAVARMEJCONST(CalcState& s);
// Unpack them: an array of 0 or 10 elements gives 20 fresh slots (dates today).
void CARGAVARMEJTERR(CalcState& s, Date today);
void CARGAVARMEJCONST(CalcState& s, Date today);

} // namespace alienation
