// The variables of an acquisition wizard: initial values, type texts and the table of
// names a reopened calculation is brought back through.
#include "fixture.h"

using namespace acquisition;
using namespace acquisition::testing;

namespace {

// declare resets the fields that were set beforehand and gives both dates the date passed in.
TEST(AcquisitionState, AWizardOpensWithTheInitialValues) {
    CalcState s;
    s.WLYACALCULADO = true;
    s.WM_NAVALUO = M(5);
    declare(s, Kind::Art189, rvtest::D(2012, 5, 10));
    EXPECT_EQ(s.kind, Kind::Art189);
    EXPECT_FALSE(s.WLYACALCULADO);
    EXPECT_EQ(s.WM_NAVALUO, Number(0));
    EXPECT_EQ(s.WM_NCONTRA, Number(0));
    EXPECT_EQ(s.WM_NADQGRABADOS, Number(1));
    EXPECT_FALSE(s.WM_LPORCIGUALES);
    EXPECT_EQ(s.WM_NVEN, Number(1));
    EXPECT_EQ(s.WM_DFECHA, rvtest::D(2012, 5, 10));
    EXPECT_EQ(s.WM_DFECPAG, rvtest::D(2012, 5, 10));
    // WM_CNOFACT starts as twelve blanks, not as an empty string.
    EXPECT_EQ(s.WM_CNOFACT, std::string(12, ' '));
    EXPECT_EQ(s.WM_CTIPOCALCULO, "Art189");
}

TEST(AcquisitionState, TypeTexts) {
    const std::pair<Kind, const char*> texts[] = {
        {Kind::Donacion, "Donacion"}, {Kind::Prescripcion, "Prescripcion"},
        {Kind::ConstMej, "ConstMej"}, {Kind::Art153, "Art153"},
        {Kind::Art189, "Art189"},     {Kind::Art190, "Art190"}};
    for (const auto& [kind, text] : texts) {
        EXPECT_EQ(kindInfo(kind).tipo, std::string(text));
        EXPECT_EQ(kindOfTipo(text), kind);
        // Trailing blanks, as a fixed-width field pads a text, still match. Leading blanks,
        // another case or an unknown type give nullopt.
        EXPECT_EQ(kindOfTipo(std::string(text) + "   "), kind);
    }
    EXPECT_EQ(kindOfTipo("donacion"), std::nullopt);
    EXPECT_EQ(kindOfTipo(" Donacion"), std::nullopt);
    EXPECT_EQ(kindOfTipo("SoloTerrenoSin"), std::nullopt);
    EXPECT_FALSE(isArticle(Kind::ConstMej));
    EXPECT_TRUE(isArticle(Kind::Art153));
}

TEST(AcquisitionState, TheConsiderationBelongsToTheArticleWizards) {
    EXPECT_EQ(findVariable("WM_NCONTRA", Kind::Donacion), nullptr);
    // The lookup ignores the case of the name. The consideration variable exists only for article
    // types.
    ASSERT_NE(findVariable("wm_ncontra", Kind::Art190), nullptr);
    // An article wizard holds exactly one variable more than a donation wizard.
    EXPECT_EQ(wizardVariables(Kind::Donacion).size() + 1, wizardVariables(Kind::Art153).size());
    const VarInfo* count = findVariable("WM_NADQGRABADOS", Kind::Donacion);
    ASSERT_NE(count, nullptr);
    // Names longer than ten characters are saved under their first ten, so WM_NADQGRABADOS becomes
    // WM_NADQGRA.
    EXPECT_EQ(count->savedName, "WM_NADQGRA");
    EXPECT_EQ(findVariable("WM_CTIPOCALCULO", Kind::Donacion)->savedName, "WM_CTIPOCA");
}

TEST(AcquisitionState, AReopenBringsBackTheNamesOfTenCharactersOnly) {
    CalcState s;
    declare(s, Kind::Art153, rvtest::D(2012, 5, 10));
    alienation::Handover program;
    // restoreVariable returns whether the saved name and value were taken. It writes into the
    // wizard state or, for WM_NDIF, into the handover.
    EXPECT_TRUE(restoreVariable(s, program, "WM_NAVALUO", M(1234.5)));
    EXPECT_TRUE(restoreVariable(s, program, "WM_NCONTRA", M(99)));
    EXPECT_TRUE(restoreVariable(s, program, "WM_CNOFACT", std::string("ESC-15")));
    EXPECT_TRUE(restoreVariable(s, program, "WM_NDIF", M(10)));
    // Cut names are not the wizard's variables.
    EXPECT_FALSE(restoreVariable(s, program, "WM_NADQGRA", Number(3)));
    EXPECT_FALSE(restoreVariable(s, program, "WM_LPORCIG", true));
    // Nor is a value of another type.
    EXPECT_FALSE(restoreVariable(s, program, "WM_NVEN", std::string("3")));
    EXPECT_EQ(s.WM_NAVALUO, M(1234.5));
    EXPECT_EQ(s.WM_NCONTRA, M(99));
    EXPECT_EQ(s.WM_CNOFACT, "ESC-15");
    // WM_NDIF lands in the handover, not in the CalcState.
    EXPECT_EQ(program.WM_NDIF, M(10));
    EXPECT_EQ(s.WM_NADQGRABADOS, Number(1));
    EXPECT_FALSE(s.WM_LPORCIGUALES);
    EXPECT_EQ(s.WM_NVEN, Number(1));
}

} // namespace
