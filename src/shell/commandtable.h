#pragma once
// The program's command table: the ribbon's tabs, their groups and buttons, and what
// each button hands to its handler.
#include <filesystem>
#include <string>
#include <vector>

namespace shell {

// One argument a button passes: the program folder, the working folder (read when
// the button is pressed) or a fixed text.
struct CommandArg {
    enum Kind { ProgramFolder, WorkingFolder, Text } kind;
    std::string text; // for Text
};

struct Command {
    std::string tab;
    std::string group;
    int column; // left edge within the group, in pixels
    std::string caption;
    std::string bitmap; // file of the program folder
    std::string tooltip;
    std::string handler; // the routine the button runs
    std::vector<CommandArg> args;
    int width = 150; // 70 for the two "Abrir calculo almacenado" buttons
    bool rounded = false;
};

// The seven tabs in their order and the caption of each tab's group.
struct RibbonTab {
    std::string caption;
    std::string group;
};
const std::vector<RibbonTab>& RIBBONTABS();

// Every command button, tab by tab, left to right.
const std::vector<Command>& COMMANDTABLE();

// The buttons' geometry within a group.
inline constexpr int kButtonTop = 3;
inline constexpr int kButtonHeight = 80;
inline constexpr int kGroupWidth = 1018;
inline constexpr int kRibbonHeight = 130;
inline constexpr int kRibbonTopMargin = 25;

// The arguments of a command when its button is pressed.
std::vector<std::string> COMMANDARGS(const Command& c, const std::filesystem::path& programFolder,
                                     const std::string& W_CDIRTRABAJO);

} // namespace shell
