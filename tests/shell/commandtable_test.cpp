/*
 * Checks the ribbon's tab list and the layout of every row of COMMANDTABLE, then the argument
 * lists COMMANDARGS builds for the handlers from a program folder and a working folder. The first
 * test walks the rows in table order and follows which tab they belong to, so it proves order as
 * well as content. The second keys the results by caption and handler together, because captions
 * and handlers each repeat.
 */
#include "shell/commandtable.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using shell::COMMANDARGS;
using shell::COMMANDTABLE;

TEST(CommandTable, TabsGroupsAndButtonsInOrder) {
    const std::vector<std::pair<std::string, std::string>> tabs = {
        {"ISR POR ENAJENACION", "Enajenaciones"},
        {"ISR POR ADQUISICION", "Adquisiciones"},
        {"RECARGOS Y AVALUOS", "Recargos y Avaluos"},
        {"OTROS CALCULOS", "Otros Calculos"},
        {"TABLAS", "Tablas"},
        {"FORMATOS", "Formatos"},
        {"UTILERIAS", "Utilerias"}};
    ASSERT_EQ(shell::RIBBONTABS().size(), tabs.size());
    std::map<std::string, int> perTab;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(shell::RIBBONTABS()[i].caption, tabs[i].first);
        EXPECT_EQ(shell::RIBBONTABS()[i].group, tabs[i].second);
    }
    // Rows run tab by tab; the k-th button of a group sits at 3 + 157 (k - 1).
    std::size_t tab = 0;
    int k = 0;
    for (const auto& c : COMMANDTABLE()) {
        SCOPED_TRACE(c.caption);
        // A row whose tab differs from the current one must belong to the very next tab. A tab
        // whose rows are split up, or a skipped tab, fails the assertion below.
        if (c.tab != tabs[tab].first) {
            ++tab;
            k = 0;
            ASSERT_LT(tab, tabs.size());
            ASSERT_EQ(c.tab, tabs[tab].first);
        }
        EXPECT_EQ(c.group, tabs[tab].second);
        // Worked example: the row at index 11 is the seventh button of its tab, so k is 6 and its
        // column is 3 + 157 * 6 = 945, as checked at the end.
        EXPECT_EQ(c.column, 3 + 157 * k);
        ++k;
        ++perTab[c.tab];
        // The two "Abrir calculo almacenado" buttons alone are narrow and rounded.
        const bool open = c.caption == "Abrir calculo almacenado";
        EXPECT_EQ(c.width, open ? 70 : 150);
        EXPECT_EQ(c.rounded, open);
        EXPECT_FALSE(c.bitmap.empty());
        EXPECT_FALSE(c.tooltip.empty());
    }
    // The tab index moves up one step at a time and must end on the last tab, so each of the seven
    // tabs holds at least one row.
    EXPECT_EQ(tab, tabs.size() - 1);
    // The tabs not counted here hold the other 9 of the 28 rows.
    EXPECT_EQ(COMMANDTABLE().size(), 28u);
    EXPECT_EQ(perTab["ISR POR ENAJENACION"], 5);
    EXPECT_EQ(perTab["ISR POR ADQUISICION"], 7);
    EXPECT_EQ(perTab["TABLAS"], 6);
    EXPECT_EQ(perTab["UTILERIAS"], 1);
    const auto& abrirA = COMMANDTABLE()[11];
    EXPECT_EQ(abrirA.handler, "ABRECALCULOA");
    EXPECT_EQ(abrirA.column, 945);
}

TEST(CommandTable, ArgumentsOfTheHandlers) {
    const std::filesystem::path P = "/opt/notaria";
    const std::string W = "/opt/notaria/datos";
    std::map<std::string, std::vector<std::string>> byCaption;
    // Caption alone would merge the two "Abrir calculo almacenado" rows, and handler alone would
    // merge the two FREP rows.
    for (const auto& c : COMMANDTABLE())
        byCaption[c.caption + "|" + c.handler] = COMMANDARGS(c, P, W);
    using V = std::vector<std::string>;
    EXPECT_EQ(byCaption["Solo Terreno|SOLOTERRENO"], (V{P.string(), W}));
    EXPECT_EQ(byCaption["Abrir calculo almacenado|ABRECALCULO"], (V{P.string()}));
    // The acquisition handlers get an empty second argument in place of the working folder. The
    // list still has two entries.
    EXPECT_EQ(byCaption["Donacion|DONACION"], (V{P.string(), ""}));
    EXPECT_EQ(byCaption["Art. 190 de la ley del ISR|ART190"], (V{P.string(), ""}));
    EXPECT_EQ(byCaption["Configuracion general|FREP"], (V{"Set", "", P.string()}));
    EXPECT_EQ(byCaption["Nuevo Formato|FREP"], (V{"New", "", P.string()}));
    EXPECT_EQ(byCaption["Previsualizacion|PREVREP"], (V{"", P.string()}));
    EXPECT_EQ(byCaption["Tabla art.54|BUSCAART154"], (V{P.string()}));
    EXPECT_EQ(byCaption["Reindexar|REINDEXA"], (V{P.string(), W}));
    // The table update alone passes the working folder first.
    for (const auto& c : COMMANDTABLE()) {
        SCOPED_TRACE(c.caption);
        // This only looks at the kind of the first argument. Rows with no arguments count as not
        // putting the working folder first.
        const bool wFirst = !c.args.empty() && c.args[0].kind == shell::CommandArg::WorkingFolder;
        EXPECT_EQ(wFirst, c.handler == "ACTUALIZATABLAS");
    }
    EXPECT_EQ(byCaption["Actualizacion de tablas por internet|ACTUALIZATABLAS"],
              (V{W, P.string()}));
}

} // namespace
