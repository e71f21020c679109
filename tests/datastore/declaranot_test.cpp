// The Declaranot lines: fields, rounding, shares, skipped rows, refused characters,
// and files replaced only when every one could be written.
#include "datastore/declaranot.h"
#include "datastore/filewrite.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using datastore::DeclaranotRow;
using format::Number;

// Builds one row labelled for messages: a fixed first field, an RFC padded with blanks that the
// expected lines show trimmed, and an empty Curp that still yields its own empty field between
// bars.
DeclaranotRow person(std::string label, std::string nombre, std::string domi) {
    return {std::move(label),
            {{"1", "1"},
             datastore::declaranotText("RFC", " ABC010101AAA "),
             datastore::declaranotText("Curp", ""),
             datastore::declaranotText("Nombre", nombre),
             datastore::declaranotText("Domi", domi)}};
}

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3; 1.005 gives 1 because its fraction
// is far below a half, and -0.4 gives 0 with no minus sign.
TEST(DeclaranotTest, WholePesosRoundHalfAwayFromZero) {
    struct Case {
        double v;
        const char* text;
    };
    for (const Case& c :
         {Case{2.5, "3"}, Case{-2.5, "-3"}, Case{0.49, "0"}, Case{-0.4, "0"},
          Case{1234567.5, "1234568"}, Case{1.005, "1"}, Case{-1999.5, "-2000"}, Case{0, "0"}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(datastore::declaranotWhole(Number(c.v, 10, 2)), c.text);
    }
}

// The share is right aligned in three integer places, a point and four decimals: 50 gets one
// leading blank, while 100 fills all eight.
TEST(DeclaranotTest, SharesTakeEightCharacters) {
    EXPECT_EQ(datastore::declaranotShare("AProp", Number(50.0, 3, 4)).text, " 50.0000");
    EXPECT_EQ(datastore::declaranotShare("AProp", Number(100.0, 3, 4)).text, "100.0000");
    EXPECT_EQ(datastore::declaranotShare("AProp", Number(33.3333, 3, 4)).text, " 33.3333");
}

// The second row's name is only blanks, so that row is dropped; names are trimmed, every field
// ends with a bar even when empty, as row 3's Domi shows, and each line ends with CR LF.
TEST(DeclaranotTest, LinesEndEveryFieldAndSkipRowsWithoutName) {
    const auto r = datastore::DECLARANOTLINES(
        {person("el adquiriente 1", " Peña Ñuñez ", "Calle 1"),
         person("el adquiriente 2", "   ", "Calle 2"), person("el adquiriente 3", "B", "")});
    ASSERT_TRUE(r.ok) << r.message;
    // The literal is split after each hex escape because the a or e that follows would otherwise
    // be read as more hex digits of the same escape.
    EXPECT_EQ(r.bytes, "1|ABC010101AAA||Pe\xF1"
                       "a \xD1u\xF1"
                       "ez|Calle 1|\r\n"
                       "1|ABC010101AAA||B||\r\n");
}

// A bar, a CR or LF, or a character with no single-byte form in any field refuses the whole set;
// the message must name the field, the row's label and the reason.
TEST(DeclaranotTest, RefusesFieldsThatWouldBreakTheLine) {
    struct Case {
        std::string domi;
        const char* says;
    };
    for (const Case& c :
         {Case{"Calle 1 | Int 2", "\"|\""}, Case{"Calle 1\nCol. Centro", "salto"},
          Case{"Calle\r1", "salto"}, Case{"Calle \xE2\x82\xAC", ""} /* € fits */,
          Case{"Calle \xE2\x9C\x93", "carácter"}, Case{"Calle \xC4\x8C", "carácter"}}) {
        SCOPED_TRACE(c.domi);
        const auto r = datastore::DECLARANOTLINES(
            {person("el enajenante 1", "A", "x"), person("el enajenante 2", "B", c.domi)});
        // An empty expected reason marks the one case that must pass: the euro sign comes out as
        // the single byte 0x80, right before the field's closing bar.
        if (*c.says == 0) {
            EXPECT_TRUE(r.ok) << r.message;
            EXPECT_NE(r.bytes.find("Calle \x80|"), std::string::npos);
            continue;
        }
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find("Domi"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("el enajenante 2"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
    }
}

TEST(DeclaranotTest, FilesAreReplacedTogetherOrNotAtAll) {
    testing_rv::TempProgramFolder dir(false, false);
    const auto a = dir.prog() / "A_Enajenantes.TXT";
    const auto b = dir.prog() / "A_Adquirientes.TXT";
    testing_rv::writeFile(a, "old a");
    ASSERT_TRUE(datastore::WRITEFILESREPLACING({{a, "new a"}, {b, "new b"}}));
    EXPECT_EQ(testing_rv::readFile(a), "new a");
    EXPECT_EQ(testing_rv::readFile(b), "new b");

    // A second file in a missing folder: the first keeps its old bytes, the path is named.
    const auto missing = dir.prog() / "nofolder" / "A_Adquirientes.TXT";
    // The first file could be written on its own, but it stays unreplaced because the second one
    // cannot be written.
    const auto s = datastore::WRITEFILESREPLACING({{a, "newer a"}, {missing, "x"}});
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find(missing.string()), std::string::npos) << s.message;
    EXPECT_EQ(testing_rv::readFile(a), "new a");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.prog())) ++files;
    EXPECT_EQ(files, 2u); // no temporary file left behind
}

TEST(DeclaranotTest, AReadOnlyFolderIsReportedWithItsPath) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    testing_rv::TempProgramFolder dir(false, false);
    const auto ro = dir.prog() / "ro";
    std::filesystem::create_directories(ro);
    // Read and search only, so no file can be created in the folder.
    std::filesystem::permissions(ro, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_exec);
    const auto s = datastore::WRITEFILEREPLACING(ro / "X.TXT", "x");
    // Write permission comes back right after the call and before any check, so the folder can be
    // removed whatever the result.
    std::filesystem::permissions(ro, std::filesystem::perms::owner_all);
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find((ro / "X.TXT").string()), std::string::npos) << s.message;
}

} // namespace

namespace {

// COMMITSTAGED takes pairs of staged file and target and renames them in turn; the first rename
// succeeds and the second fails, so V.MEC must get its old bytes back and no staged copy may
// remain.
TEST(StagedFilesTest, AFailureHalfwayPutsTheOldFilesBack) {
    testing_rv::TempProgramFolder dir(false, false);
    const auto a = dir.prog() / "V.MEC";
    const auto b = dir.prog() / "VE.dbf";
    testing_rv::writeFile(a, "old a");
    testing_rv::writeFile(datastore::TEMPBESIDE(a), "new a");
    // The second file's temporary file is missing: its rename fails.
    const auto s =
        datastore::COMMITSTAGED({{datastore::TEMPBESIDE(a), a}, {datastore::TEMPBESIDE(b), b}});
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.message.find(b.string()), std::string::npos) << s.message;
    EXPECT_EQ(testing_rv::readFile(a), "old a");
    EXPECT_FALSE(std::filesystem::exists(b));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.prog())) ++files;
    EXPECT_EQ(files, 1u);
}

} // namespace
