/*
 * Tests the per-screen variable tables behind a calculation: how case texts map to screens, how
 * names are looked up and cut to 10 characters, what `declare` resets, and how the accessors and
 * `restoreVariable` move `VarValue`s into `CalcState` or `Handover`. Each lookup is tied to a
 * `Screen`, so the same name can resolve differently, or not at all, depending on the case kind
 * and whether deductions are on. `allScreens` supplies the ten screens that most tests loop over.
 */
#include "alienation/calcstate.h"

#include "shell/state/programstate.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace alienation;
using format::Date;
using format::Number;

namespace {

// Yields five kinds times Sin/Con, with false before true, so ten screens in the order the texts
// of `CaseTextsRoundTrip` are listed.
std::vector<Screen> allScreens() {
    std::vector<Screen> out;
    for (CaseKind k : {CaseKind::SoloTerreno, CaseKind::SoloConstruccion,
                       CaseKind::TerrConstMisma8020, CaseKind::TerrConstMisma, CaseKind::TerrConst})
        for (bool con : {false, true}) out.push_back({k, con});
    return out;
}

} // namespace

TEST(CalcState, CaseTextsRoundTrip) {
    const std::vector<std::string> texts = {"SoloTerrenoSin",        "SoloTerrenoCon",
                                            "SoloConstruccionSin",   "SoloConstruccionCon",
                                            "TerrConstMisma8020Sin", "TerrConstMisma8020Con",
                                            "TerrConstMismaSin",     "TerrConstMismaCon",
                                            "TerrConstSin",          "TerrConstCon"};
    auto screens = allScreens();
    ASSERT_EQ(screens.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(caseText(screens[i]), texts[i]);
        // Trailing blanks are appended on purpose: the parse must still find the screen, e.g.
        // "SoloTerrenoSin   " gives back {SoloTerreno, false}.
        auto back = screenOfCaseText(texts[i] + "   ");
        ASSERT_TRUE(back.has_value()) << texts[i];
        EXPECT_TRUE(*back == screens[i]);
    }
    EXPECT_FALSE(screenOfCaseText("a").has_value());
    // Unlike `findVariable`, which accepts "wm_ncagnat" below, case texts must match letter for
    // letter.
    EXPECT_FALSE(screenOfCaseText("soloterrenosin").has_value()); // compared exactly
}

// The saved-variables file keeps 10 characters of a name: within one screen no two
// variables may share them, or a reopened calculation would mix them up.
TEST(CalcState, SavedNamesAreUnambiguousPerScreen) {
    for (Screen s : allScreens()) {
        SCOPED_TRACE(caseText(s));
        std::map<std::string, std::string> seen;
        for (const VarInfo* v : screenVariables(s)) {
            // For a long name the saved name is its first 10 characters, e.g. WM_NPRECIOVENTA_1525
            // is saved as WM_NPRECIO; a short name is kept whole.
            EXPECT_EQ(v->savedName, v->name.substr(0, 10));
            // `emplace` leaves the map unchanged on a duplicate key and returns the earlier entry,
            // whose full name goes into the failure message.
            auto [it, fresh] = seen.emplace(v->savedName, v->name);
            EXPECT_TRUE(fresh) << v->name << " and " << it->second;
        }
    }
}

TEST(CalcState, DeductionVariablesHaveTenCharacterNames) {
    std::size_t count = 0;
    // Walks every screen's variables, not one screen's, so both parts' deduction variables are
    // counted.
    for (const VarInfo& v : calcVariables()) {
        if (!v.deductionsOnly) continue;
        ++count;
        EXPECT_LE(v.name.size(), 10u) << v.name;
    }
    // 100 expense variables, 13 arrays and 13 packed texts per part.
    EXPECT_EQ(count, 2u * (100 + 13 + 13));
}

TEST(CalcState, ScreensHaveTheirOwnVariablesOnly) {
    struct Case {
        Screen screen;
        const char* name;
        bool has;
    };
    // The cases cover lookup with any letter case, lookup by cut name, deduction variables
    // appearing only in Con screens, and part-specific variables appearing only where that part
    // exists.
    const Case cases[] = {
        {{CaseKind::SoloTerreno, false}, "WM_NPRECIO", true},
        {{CaseKind::SoloTerreno, false}, "WM_NANIOSTERR_1526", true},
        {{CaseKind::SoloTerreno, false}, "WM_NCAGNAT", false}, // no deductions
        {{CaseKind::SoloTerreno, true}, "wm_ncagnat", true},
        {{CaseKind::SoloTerreno, true}, "WM_NCAGNAC", false}, // no construction part
        {{CaseKind::SoloConstruccion, true}, "WM_NCAGNAC", true},
        {{CaseKind::SoloConstruccion, false}, "WM_NVALUDI", true},
        {{CaseKind::SoloTerreno, false}, "WM_NVALUDI", false},
        {{CaseKind::TerrConst, false}, "WM_NTINPCVENTA", true},
        {{CaseKind::TerrConst, false}, "WM_NAUTILIDADANIO", true},
        {{CaseKind::TerrConstMisma, false}, "WM_NPRECITERRENOVENTA", false},
        {{CaseKind::TerrConstMisma8020, true}, "WM2NCACMVT", true},
        {{CaseKind::TerrConstMisma8020, true}, "WM_NCAMEJC", true},
        {{CaseKind::SoloConstruccion, false}, "WM_NDIF", true}, // hand-over: every screen
        {{CaseKind::SoloConstruccion, false}, "WM_CTIPOCA", true},
        {{CaseKind::SoloTerreno, false}, "NOSUCHNAME", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + caseText(c.screen));
        EXPECT_EQ(findVariable(c.name, c.screen) != nullptr, c.has);
    }
}

// A cut name brings back the screen's own long variable: the same 10 characters
// name different variables in different screens.
TEST(CalcState, CutNamesResolvePerScreen) {
    struct Case {
        Screen screen;
        const char* cut;
        const char* full;
    };
    // WM_NANIOST and WM_NCAUTIL each map to a different full name in SoloTerreno or
    // SoloConstruccion than in TerrConst; WM_DFVENTA shows that a name of 10 characters is its own
    // cut.
    const Case cases[] = {
        {{CaseKind::SoloTerreno, false}, "WM_NPRECIO", "WM_NPRECIOVENTA_1525"},
        {{CaseKind::SoloTerreno, false}, "WM_CTIPOCA", "WM_CTIPOCALCULO"},
        {{CaseKind::TerrConstMisma, false}, "WM_NANIOS_", "WM_NANIOS_1526"},
        {{CaseKind::SoloTerreno, false}, "WM_NANIOST", "WM_NANIOSTERR_1526"},
        {{CaseKind::TerrConst, false}, "WM_NANIOST", "WM_NANIOSTERRENO"},
        {{CaseKind::SoloConstruccion, false}, "WM_NCAUTIL", "WM_NCAUTILIDADANIOCONST"},
        {{CaseKind::TerrConst, false}, "WM_NCAUTIL", "WM_NCAUTILIDADANIO"},
        {{CaseKind::SoloTerreno, false}, "WM_DFVENTA", "WM_DFVENTA"},
    };
    for (const Case& c : cases) {
        const VarInfo* v = findVariable(c.cut, c.screen);
        ASSERT_NE(v, nullptr) << c.cut;
        EXPECT_EQ(v->name, c.full);
    }
}

TEST(CalcState, DeclareGivesInitialValues) {
    // A fixed date lets the date defaults be compared exactly.
    const Date today = Date::fromYMD(2011, 3, 15);
    CalcState s;
    // Non-zero values set before `declare` show that it overwrites earlier figures, including
    // array slots.
    s.WM_NPRECIOVENTA_1525 = Number(5.0, 10, 2);
    s.WM_NCAMEJT[4] = Number(9);
    declare(s, {CaseKind::SoloTerreno, true}, today);
    EXPECT_EQ(s.WM_NPRECIOVENTA_1525, Number(0));
    EXPECT_EQ(s.WM_CTIPOCALCULO, "SoloTerrenoCon");
    EXPECT_EQ(s.WM_DFVENTA, today);
    EXPECT_EQ(s.WM_DFDEC, today);
    EXPECT_EQ(s.WM_NVENGRABADOS, Number(1));
    EXPECT_EQ(s.WM_NTIPOCA, Number(1));
    EXPECT_EQ(s.WM_CENTIDAD, "Aguascalientes");
    EXPECT_EQ(s.WM_CNOFACT, std::string(12, ' '));
    EXPECT_EQ(s.WM_CCALLEI.size(), 100u);
    EXPECT_TRUE(s.WM_LCALCAS); // land only: no dwelling step
    EXPECT_FALSE(s.WM_NMEJORFACTORTERR_1527.has_value());
    EXPECT_EQ(s.WM_NCAMEJT[4], Number(0));
    EXPECT_EQ(s.WM_DFEMEJT[19], today);
    EXPECT_EQ(s.WM_DFEGNAT, today);
    EXPECT_EQ(s.WM2DFECMVC, today);
    EXPECT_FALSE(s.WM_LDEMEJT[0]);
    EXPECT_TRUE(s.WM_LDEMEJC[0]);
    EXPECT_EQ(s.WM_NVALUDI, Number(1));

    // Declaring the same state again for another screen recomputes the screen-dependent flag and
    // fills that screen's purchase date.
    declare(s, {CaseKind::TerrConst, false}, today);
    EXPECT_FALSE(s.WM_LCALCAS);
    EXPECT_EQ(s.WM_DTFCOMPRA, today);
}

TEST(CalcState, AccessorsReadAndWriteMembers) {
    CalcState s;
    Handover p;
    const Screen land{CaseKind::SoloTerreno, true};

    const VarInfo* price = findVariable("WM_NPRECIO", land);
    ASSERT_NE(price, nullptr);
    EXPECT_TRUE(price->saved());
    // `set` returns false when the `VarValue` alternative does not fit the variable's type, and
    // the stored value is then left unchanged.
    EXPECT_TRUE(price->set(s, p, VarValue(Number(1234.5, 10, 2))));
    EXPECT_EQ(s.WM_NPRECIOVENTA_1525, Number(1234.5, 10, 2));
    EXPECT_FALSE(price->set(s, p, VarValue(std::string("x")))); // a text does not fit
    EXPECT_EQ(std::get<Number>(price->get(s, p)), Number(1234.5, 10, 2));

    // The better factor is an empty text until calculated.
    const VarInfo* best = findVariable("WM_NMEJORF", land);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->type, VarType::NumberOrText);
    // An unset optional is read back as the empty text, not as a number.
    EXPECT_EQ(std::get<std::string>(best->get(s, p)), "");
    EXPECT_TRUE(best->set(s, p, VarValue(Number(1.2345, 10, 4))));
    EXPECT_EQ(s.WM_NMEJORFACTORTERR_1527.value_or(0), Number(1.2345, 10, 4));

    // Hand-over variables live in the hand-over struct.
    const VarInfo* dif = findVariable("wm_ndif", land);
    ASSERT_NE(dif, nullptr);
    EXPECT_TRUE(dif->program);
    EXPECT_TRUE(dif->set(s, p, VarValue(Number(200))));
    EXPECT_EQ(p.WM_NDIF, Number(200));

    // Expense entries and arrays.
    const VarInfo* gna = findVariable("WM2NIAGNAT", land);
    ASSERT_NE(gna, nullptr);
    EXPECT_TRUE(gna->set(s, p, VarValue(Number(750))));
    EXPECT_EQ(s.WM2NIAGNAT, Number(750));
    // `expense` returns a reference into the state: true picks the WM2 members and false the WM_
    // ones, so the write through `.NCA` below lands in `WM_NCACMVC`.
    EXPECT_EQ(expense(s, Part::Land, ExpenseKind::GNA, true).NIA, Number(750));
    expense(s, Part::Construction, ExpenseKind::CMV, false).NCA = Number(7);
    EXPECT_EQ(s.WM_NCACMVC, Number(7));

    const VarInfo* arr = findVariable("WM_NCAMEJT", land);
    ASSERT_NE(arr, nullptr);
    EXPECT_TRUE(arr->isSlots());
    EXPECT_FALSE(arr->saved()); // arrays are packed into text first
    // Slots run from 0 to 19: index 19 is accepted and 20 is refused.
    EXPECT_TRUE(arr->setAt(s, 19, VarValue(Number(5))));
    EXPECT_EQ(s.WM_NCAMEJT[19], Number(5));
    EXPECT_FALSE(arr->setAt(s, 20, VarValue(Number(5))));
    EXPECT_EQ(improvements(s, Part::Land).NCAMEJ[19], Number(5));
    // The improvements view refers to the state's own members; comparing addresses shows that
    // nothing is copied.
    EXPECT_EQ(&improvements(s, Part::Construction).NANDEM, &s.WM_NANDEME);

    // Flags beginning with WL are not saved.
    const VarInfo* flag = findVariable("WLYACALCULADO", land);
    ASSERT_NE(flag, nullptr);
    EXPECT_FALSE(flag->saved());
}

// A reopened land-only calculation takes its values from the saved names, cut or not;
// names of other screens and unknown names are ignored.
TEST(CalcState, RestoreFromSavedNames) {
    CalcState s;
    Handover p;
    const Screen land{CaseKind::SoloTerreno, false};
    // `declare` runs first, so a value that is refused keeps its declared default, e.g.
    // `WM_DFVENTA` stays on the sale date.
    declare(s, land, Date::fromYMD(2011, 3, 15));
    EXPECT_TRUE(restoreVariable(s, p, land, "WM_NPRECIO", VarValue(Number(1200000.0, 10, 2))));
    EXPECT_TRUE(restoreVariable(s, p, land, "WM_CTIPOCA", VarValue(std::string("SoloTerrenoSin"))));
    EXPECT_TRUE(restoreVariable(s, p, land, "WM_NMONTANT", VarValue(Number(500))));
    // A hand-over name is restored into `p`, not into `s`.
    EXPECT_TRUE(restoreVariable(s, p, land, "WM_NDIF", VarValue(Number(200))));
    EXPECT_TRUE(restoreVariable(s, p, land, "WM_LCALEX", VarValue(true)));
    EXPECT_FALSE(
        restoreVariable(s, p, land, "WM_NSUPTERR", VarValue(Number(1)))); // not this screen's
    EXPECT_FALSE(restoreVariable(s, p, land, "WM_ZZZ", VarValue(Number(1))));
    // A number is offered for a date variable, so the restore is refused.
    EXPECT_FALSE(restoreVariable(s, p, land, "WM_DFVENTA", VarValue(Number(1)))); // wrong type
    EXPECT_EQ(s.WM_NPRECIOVENTA_1525, Number(1200000.0, 10, 2));
    EXPECT_EQ(s.WM_CTIPOCALCULO, "SoloTerrenoSin");
    EXPECT_EQ(s.WM_NMONTANT, Number(500));
    EXPECT_EQ(p.WM_NDIF, Number(200));
    EXPECT_TRUE(s.WM_LCALEX);
    EXPECT_EQ(s.WM_DFVENTA, Date::fromYMD(2011, 3, 15));
    EXPECT_FALSE(s.WLYACALCULADO); // never saved: a reopened calculation must run again
}
