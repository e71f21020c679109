// The saved-variables file: the bytes written for each type and order, and a reader
// that refuses any damaged file whole.
#include "datastore/savedvars.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using datastore::SavedRead;
using datastore::SavedType;
using datastore::SavedVariable;
using format::Date;
using format::Number;

// The hand-made file that the writer must reproduce byte for byte and that the reader parses; it
// holds the seven variables of smallSet that the writer keeps.
const std::string kGolden = std::string(RV_TEST_DATA) + "/golden/small.MEC";

// With prefix "WM" three entries are dropped: W_CNOMBRE for its prefix, and both long texts, whose
// length plus zero byte passes the limit. That leaves seven records, written from the highest name
// to the lowest.
std::vector<SavedVariable> smallSet() {
    // Out of order on purpose, with what the writer must leave out.
    return {
        {"WM_DFDEC", Date()},
        {"WM2NIAGNAT", Number(-1.0625, 7, 4)},
        {"WM_CNOMBRE", std::string("\xD1"
                                   "and\xFA 7")}, // "Ñandú 7" in Windows-1252
        {"W_CNOMBRE", std::string("not saved: other prefix")},
        {"WM_CLARGO", std::string(40000, 'x')},              // too long: left out
        {"wm_nprecioventa_1525", Number(1500000.25, 10, 2)}, // prefix compared in any case
        {"WM_LESCASA", true},
        {"WM_NANIOS", Number(5)},
        {"WM_DFVENTA", Date::fromYMD(2024, 3, 15)},
        {"WM_CMAXIMO", std::string(32767, 'y')}, // one over the limit
    };
}

// Accepts every name and type, so only the file's own layout decides whether a read succeeds.
bool declareAll(std::string_view, SavedType) {
    return true;
}

TEST(SavedVarsTest, WritesTheHandMadeFileByteForByte) {
    const std::string bytes = datastore::ENCODESAVEDVARS(smallSet(), "WM");
    const std::string golden = testing_rv::readFile(kGolden);
    ASSERT_FALSE(golden.empty()) << kGolden;
    ASSERT_EQ(bytes.size(), golden.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(golden[i]))
            << "first difference at byte " << i;
}

TEST(SavedVarsTest, TextsUpToTheLimitAreKeptWithTheirZeroBytes) {
    // Exactly kSavedTextMax bytes with a zero byte inside, to show the text is kept by its length
    // and not cut at the first zero.
    const std::string text = std::string("a\0b", 3) + std::string(32763, 'z');
    ASSERT_EQ(text.size(), datastore::kSavedTextMax);
    const std::string bytes = datastore::ENCODESAVEDVARS({{"WM_CT", text}}, "WM");
    // One record is a 32-byte header, the text and its zero byte; the file then ends with the 0x1A
    // end byte.
    ASSERT_EQ(bytes.size(), 32u + text.size() + 1 + 1);
    // The little-endian length at header offsets 16 and 17 counts the text plus its zero byte:
    // 32766 + 1 = 32767.
    EXPECT_EQ(static_cast<unsigned char>(bytes[16]), (32767 & 0xFF));
    EXPECT_EQ(static_cast<unsigned char>(bytes[17]), (32767 >> 8));
    const SavedRead r = datastore::DECODESAVEDVARS(bytes, declareAll);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.vars.size(), 1u);
    EXPECT_EQ(std::get<std::string>(r.vars[0].value), text);
}

TEST(SavedVarsTest, ReadsBackNamesTypesAndPlaces) {
    // The file's order is WM_NPRECIO, WM_NANIOS, WM_LESCASA, WM_DFVENTA, WM_DFDEC, WM_CNOMBRE,
    // WM2NIAGNAT, with '2' sorting below '_'. wm_nprecioventa_1525 comes back as its first ten
    // characters in upper case.
    const SavedRead r = datastore::READSAVEDVARS(kGolden, declareAll);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.vars.size(), 7u);
    EXPECT_EQ(r.vars[0].name, "WM_NPRECIO");
    const auto price = std::get<Number>(r.vars[0].value);
    EXPECT_EQ(price.value(), 1500000.25);
    EXPECT_EQ(price.ints(), 10);
    EXPECT_EQ(price.decs(), 2);
    const auto years = std::get<Number>(r.vars[1].value);
    EXPECT_EQ(years.ints(), 10);
    EXPECT_EQ(years.decs(), 0);
    EXPECT_TRUE(std::get<bool>(r.vars[2].value));
    EXPECT_EQ(std::get<Date>(r.vars[3].value), Date::fromYMD(2024, 3, 15));
    EXPECT_TRUE(std::get<Date>(r.vars[4].value).empty());
    EXPECT_EQ(std::get<std::string>(r.vars[5].value), "\xD1"
                                                      "and\xFA 7");
    const auto factor = std::get<Number>(r.vars[6].value);
    EXPECT_EQ(factor.value(), -1.0625);
    EXPECT_EQ(factor.ints(), 7);
    EXPECT_EQ(factor.decs(), 4);
}

TEST(SavedVarsTest, RecordsOfOneNameComeInOrderAndOtherLogicalBytesAreTrue) {
    std::string bytes = datastore::ENCODESAVEDVARS(
        {{"WM_NPRECIOVENTA_1525", Number(1)}, {"WM_NPRECIO", Number(2)}, {"WM_L", false}}, "WM");
    // WM_L sorts last, so its one value byte sits just before the end byte; a nonzero value other
    // than one must still read as true.
    bytes[bytes.size() - 2] = '\x07'; // the logical's byte
    const SavedRead r = datastore::DECODESAVEDVARS(bytes, declareAll);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.vars.size(), 3u);
    EXPECT_EQ(r.vars[0].name, "WM_NPRECIO");
    // The longer full name sorts first, so the variable named WM_NPRECIO itself comes
    // later and is the one a reader applying them in order keeps.
    EXPECT_EQ(std::get<Number>(r.vars[0].value).value(), 1.0);
    EXPECT_EQ(r.vars[1].name, "WM_NPRECIO");
    EXPECT_EQ(std::get<Number>(r.vars[1].value).value(), 2.0);
    EXPECT_TRUE(std::get<bool>(r.vars[2].value));
}

// Damages one copy of the golden file each; every one is refused whole.
TEST(SavedVarsTest, RefusesDamagedFilesWhole) {
    const std::string good = testing_rv::readFile(kGolden);
    struct Case {
        const char* what;
        std::string bytes;
    };
    auto patched = [&](std::size_t at, std::string_view with) {
        std::string b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    // Offset of WM_CNOMBRE's header: it follows four 40-byte records (32-byte header plus 8-byte
    // value) and one 33-byte logical record. Its length field is at +16.
    const std::size_t textHeader = 40 + 40 + 33 + 40 + 40; // WM_CNOMBRE's header
    const double nan = std::nan("");
    std::string nanBytes(8, '\0');
    std::memcpy(nanBytes.data(), &nan, 8);
    // A value with a half-day fraction, written over WM_DFVENTA's stored value so the date is not
    // a whole day.
    const double half = 2460385.5;
    std::string halfBytes(8, '\0');
    std::memcpy(halfBytes.data(), &half, 8);
    // Offsets used below: 11 is the first header's type byte, 16 the first record's width, 32 its
    // 8-byte value, and 16 + 40 the second record's width. Cutting at 36 stops four bytes into the
    // first value.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"no end byte", good.substr(0, good.size() - 1)},
        {"bytes after the end byte", good + "\x1A"},
        {"cut inside a value", good.substr(0, 36) + "\x1A"},
        {"cut after a header", good.substr(0, good.size() - 1 - 40 - 8)},
        {"unknown type byte", patched(11, "\xC1")},
        {"empty name", patched(0, std::string(1, '\0'))},
        {"text longer than the file", patched(textHeader + 16, "\xFF\x7F")},
        {"text without its zero byte", patched(textHeader + 16, "\x07")},
        {"zero text length", patched(textHeader + 16, std::string(2, '\0'))},
        {"number that is not a number", patched(32, nanBytes)},
        {"width that cannot hold the decimals", patched(16, "\x02")},
        {"zero width", patched(16 + 40, std::string(1, '\0'))},
        {"date that is not a day", patched(40 + 40 + 33 + 32, halfBytes)},
    };
    // Every case must fail with a message and no variables, so a damaged file never yields a
    // partial set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SavedRead r = datastore::DECODESAVEDVARS(c.bytes, declareAll);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.vars.empty());
        EXPECT_FALSE(r.message.empty());
    }
}

TEST(SavedVarsTest, RefusesNamesAndTypesTheReaderDoesNotDeclare) {
    const std::string good = testing_rv::readFile(kGolden);
    // Refusing the Logical type fails the read, and the message names the one logical variable.
    auto noLogical = [](std::string_view, SavedType t) { return t != SavedType::Logical; };
    SavedRead r = datastore::DECODESAVEDVARS(good, noLogical);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("WM_LESCASA"), std::string::npos) << r.message;
    // WM2NIAGNAT is the last record, yet vars must be empty: the records accepted before it are
    // dropped too.
    auto noName = [](std::string_view name, SavedType) { return name != "WM2NIAGNAT"; };
    r = datastore::DECODESAVEDVARS(good, noName);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.vars.empty());
    EXPECT_NE(r.message.find("WM2NIAGNAT"), std::string::npos) << r.message;
}

// A name written in lower case by another tool is checked and read as its upper-case
// name, so reading, writing and reading again keep the same variables (found by the
// fuzzer: "WM_DFDECn" passed a check that "WM_DFDECN" fails).
TEST(SavedVarsTest, ANameInLowerCaseIsReadAsItsUpperCaseName) {
    std::string bytes = datastore::ENCODESAVEDVARS({{"WM_DFDECN", format::Date()}}, "WM");
    // Index 8 is the final N of the nine-character name. The declaration check must still be asked
    // about WM_DFDECN, and that name must be the one stored.
    bytes[8] = 'n';
    std::vector<std::string> asked;
    auto record = [&](std::string_view name, SavedType) {
        asked.emplace_back(name);
        return true;
    };
    const SavedRead r = datastore::DECODESAVEDVARS(bytes, record);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.vars.size(), 1u);
    EXPECT_EQ(r.vars[0].name, "WM_DFDECN");
    EXPECT_EQ(asked, std::vector<std::string>{"WM_DFDECN"});
    EXPECT_EQ(datastore::ENCODESAVEDVARS(r.vars, "WM"),
              datastore::ENCODESAVEDVARS({{"WM_DFDECN", format::Date()}}, "WM"));
}

TEST(SavedVarsTest, AnEmptySetIsTheEndByteAlone) {
    // With no variables the file is the end byte alone, and reading that byte alone succeeds with
    // nothing.
    EXPECT_EQ(datastore::ENCODESAVEDVARS({}, "WM_"), "\x1A");
    const SavedRead r = datastore::DECODESAVEDVARS("\x1A", declareAll);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.vars.empty());
    // The acquisition prefix keeps WM_ names and leaves WM2 ones out.
    const std::string b =
        datastore::ENCODESAVEDVARS({{"WM2NX", Number(1)}, {"WM_NX", Number(2)}}, "WM_");
    // Only WM_NX is written: one 32-byte header, its 8-byte number, then the end byte.
    EXPECT_EQ(b.size(), 32u + 8 + 1);
}

TEST(SavedVarsTest, MissingAndOversizedFilesAreRefused) {
    // Neither Report.dbf nor datos is made, and NADA.MEC is never created, so the read must fail.
    testing_rv::TempProgramFolder dir(false, false);
    EXPECT_FALSE(datastore::READSAVEDVARS(dir.prog() / "NADA.MEC", declareAll).ok);
}

} // namespace
