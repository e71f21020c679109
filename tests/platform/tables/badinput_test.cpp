// Damaged and foreign files: a clear error from open or addIndex, never a crash,
// a hang or a write.
#include "tablestest.h"

#include "platform/tables/cdx.h"

#include <functional>

namespace tables::test {
namespace {

// Feeds the table engine damaged, truncated and foreign files and checks that open and addIndex
// fail with a message instead of crashing, hanging or writing. The fixture builds a three-record
// Base table and keeps its bytes in good; each damage case edits a copy at dBase header offsets,
// and expectRefused writes it as Mala.dbf and tries both open modes. The index tests write CDX
// files with cdx::writeCdx and check that an unevaluable tag blocks every write until replaced,
// and that keys disagreeing with the table give way to the records' own order.
class BadInputTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        ASSERT_TRUE(engine.create("Base", {{"Numero", 'N', 3, 0}, {"Nombre", 'C', 10, 0}}).ok);
        ASSERT_TRUE(engine.open("Base").ok);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(engine.area("Base").appendBlank().ok);
            ASSERT_TRUE(engine.area("Base").put("Nombre", "fila").ok);
        }
        engine.closeAll();
        good = slurp(dir / "Base.dbf");
        // A 32-byte header, two 32-byte field descriptors, the field-list terminator, three
        // 14-byte records (deletion flag plus widths 3 and 10) and the end-of-file mark.
        ASSERT_EQ(good.size(), 32u + 2 * 32 + 1 + 3 * 14 + 1);
    }
    // Opens bytes as a table; expects a failure with a message and the file untouched.
    void expectRefused(const std::string& bytes) {
        const std::filesystem::path file = dir / "Mala.dbf";
        spit(file, bytes);
        const auto before = std::filesystem::directory_iterator(dir);
        for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared}) {
            Status s = engine.open("Mala", "", mode);
            EXPECT_FALSE(s.ok);
            EXPECT_TRUE(engine.neterr());
            EXPECT_NE(s.message.find("Mala.dbf"), std::string::npos) << s.message;
            EXPECT_FALSE(engine.isOpen("Mala"));
        }
        // The damaged bytes are unchanged, so a refused open never wrote to the file.
        EXPECT_EQ(slurp(file), bytes);
        int files = 0;
        for (auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
        EXPECT_EQ(files, 2); // Base.dbf and Mala.dbf: no temporary file left
    }
    // Little-endian, the byte order of dBase header fields; e.g. set16(s, 8, 40) stores 40 and
    // then 0.
    static void set16(std::string& s, std::size_t at, int v) {
        s[at] = static_cast<char>(v & 0xFF);
        s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    }
    static void set32(std::string& s, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    std::string good;
};

TEST_F(BadInputTest, DamagedTablesAreRefusedWithAClearError) {
    struct Case {
        const char* what;
        std::function<std::string(std::string)> damage;
    };
    const Case cases[] = {
        {"empty file", [](std::string) { return std::string(); }},
        {"text file",
         [](std::string) {
             return std::string("Numero,Nombre\r\n1,uno\r\n2,dos\r\n" + std::string(200, 'x'));
         }},
        {"cut in the header", [](std::string s) { return s.substr(0, 20); }},
        {"cut in the field list", [](std::string s) { return s.substr(0, 70); }},
        {"cut in the records", [](std::string s) { return s.substr(0, s.size() - 20); }},
        {"record count too large",
         [](std::string s) {
             // Offset 4 holds the record count; 4 claims one more record than the file contains.
             set32(s, 4, 4);
             return s;
         }},
        {"record count huge",
         [](std::string s) {
             // The largest 32-bit count, far beyond the bytes present.
             set32(s, 4, 0xFFFFFFFFu);
             return s;
         }},
        {"record length too large",
         [](std::string s) {
             // Offset 10 holds the record length; 15 disagrees with the 1 + 3 + 10 = 14 the fields
             // add up to.
             set16(s, 10, 15);
             return s;
         }},
        {"record length too small",
         [](std::string s) {
             // A length of 1 is smaller than the fields' widths.
             set16(s, 10, 1);
             return s;
         }},
        {"header length beyond the file",
         [](std::string s) {
             // Offset 8 holds the header length; 60000 points past the end of the file.
             set16(s, 8, 60000);
             return s;
         }},
        {"header length inside the fields",
         [](std::string s) {
             // 40 would put the first record inside the field descriptors, which run up to offset
             // 96.
             set16(s, 8, 40);
             return s;
         }},
        {"no field terminator",
         [](std::string s) {
             // Offset 96 is where the terminator follows the two descriptors.
             s[96] = 'X';
             return s;
         }},
        {"field width 0",
         [](std::string s) {
             // The first descriptor starts at 32; its name is at +0, type at +11, width at +16 and
             // decimals at +17.
             s[32 + 16] = 0;
             return s;
         }},
        {"field width 255",
         [](std::string s) {
             // A 255 width is refused for this numeric field, although the next test opens a
             // 255-wide character field.
             s[32 + 16] = static_cast<char>(255);
             return s;
         }},
        {"date field 255 wide",
         [](std::string s) {
             // Date fields are 8 wide, so a 255 width does not fit the type.
             s[32 + 11] = 'D';
             s[32 + 16] = static_cast<char>(255);
             return s;
         }},
        {"logical field 3 wide",
         [](std::string s) {
             // The logical type keeps Numero's width of 3, while dBase logicals are 1 wide.
             s[32 + 11] = 'L';
             return s;
         }},
        {"unknown version byte",
         [](std::string s) {
             // s[0] is the version byte.
             s[0] = 'N';
             return s;
         }},
        {"control character as type",
         [](std::string s) {
             s[32 + 11] = 0x01;
             return s;
         }},
        {"nameless field",
         [](std::string s) {
             s[32] = 0;
             return s;
         }},
        {"decimals not below the width",
         [](std::string s) {
             // Decimals of 3 equal Numero's width of 3.
             s[32 + 17] = 3;
             return s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of good, so damages never combine.
        expectRefused(c.damage(good));
    }
}

TEST_F(BadInputTest, ExtremeButValidTablesOpen) {
    // A 255-wide character field, a header that also counts a trailing end mark
    // missing, and records beyond the count (an append never committed) are fine.
    ASSERT_TRUE(engine.create("Ancha", {{"Domi", 'C', 255, 0}, {"N", 'N', 1, 0}}).ok);
    ASSERT_TRUE(engine.open("Ancha").ok);
    ASSERT_TRUE(engine.area("Ancha").appendBlank().ok);
    ASSERT_TRUE(engine.area("Ancha").put("Domi", std::string(300, 'z')).ok);
    engine.closeAll();
    std::string bytes = slurp(dir / "Ancha.dbf");
    bytes.pop_back();               // no end-of-file mark
    bytes += std::string(257, ' '); // a record the header does not count
    spit(dir / "Ancha.dbf", bytes);
    ASSERT_TRUE(engine.open("Ancha").ok);
    WorkArea& a = engine.area("Ancha");
    // The header's count of 1 holds despite the extra bytes.
    EXPECT_EQ(a.recCount(), 1u);
    // The 300-character value was cut to the field's 255 width.
    EXPECT_EQ(a.getC("Domi"), std::string(255, 'z'));
    ASSERT_TRUE(a.appendBlank().ok);
    // The append takes number 2, the position of the uncounted bytes.
    EXPECT_EQ(a.recno(), 2u);
}

TEST_F(BadInputTest, FoldersAndMissingFilesAreErrors) {
    std::filesystem::create_directories(dir / "Carpeta.dbf");
    // A folder carrying the table's file name is an error, not a table.
    EXPECT_FALSE(engine.open("Carpeta").ok);
    EXPECT_TRUE(engine.neterr());
    EXPECT_FALSE(engine.open("/no/existe/Tabla.dbf").ok);
}

TEST_F(BadInputTest, DamagedOrForeignIndexFilesAreReported) {
    ASSERT_TRUE(engine.open("Base").ok);
    WorkArea& a = engine.area("Base");
    // Not an index at all.
    spit(dir / "Base.cdx", std::string(1024, 'x'));
    // The garbage index fails to load but the table stays open with no tags.
    Status s = a.addIndex("Base");
    EXPECT_FALSE(s.ok);
    EXPECT_FALSE(s.message.empty());
    EXPECT_TRUE(a.tagNames().empty());
    // A tag whose expression this engine cannot evaluate.
    cdx::TagData bad;
    bad.name = "RARO";
    bad.keyExpr = "soundex(Nombre)";
    bad.forExpr = "! deleted()";
    bad.keyLength = 4;
    ASSERT_TRUE(cdx::writeCdx(dir / "Base.cdx", {bad}).ok);
    const std::string foreign = slurp(dir / "Base.cdx");
    s = a.addIndex("Base.cdx");
    EXPECT_TRUE(s.ok) << "the table still reads";
    // The tag that cannot be evaluated is not loaded, yet the table still reads.
    EXPECT_TRUE(a.tagNames().empty());
    // No write goes around a tag that would go stale: the message names it.
    a.goTop();
    s = a.put("Numero", 5.0);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "La tabla Base no admite cambios: su índice Base.cdx tiene la etiqueta "
                         "RARO que no se puede mantener (Índice RARO: No se puede evaluar la "
                         "expresión \"soundex(Nombre)\": función desconocida soundex())");
    // Appends, new tags and pack are refused the same way as the put.
    EXPECT_FALSE(a.appendBlank().ok);
    EXPECT_FALSE(a.createTag("numero", "strZero(Numero,3)").ok);
    EXPECT_FALSE(a.pack().ok);
    engine.closeAll();
    // None of the refused writes touched the index file.
    EXPECT_EQ(slurp(dir / "Base.cdx"), foreign);
    // Replacing that very tag makes the table writable again.
    ASSERT_TRUE(engine.open("Base").ok);
    ASSERT_TRUE(engine.area("Base").addIndex("Base").ok);
    // A tag of the same name, given in lower case, replaces RARO and lifts the block.
    ASSERT_TRUE(engine.area("Base").createTag("raro", "Nombre").ok);
    engine.area("Base").goTop();
    EXPECT_TRUE(engine.area("Base").put("Numero", 1.0).ok);
    engine.closeAll();
    // A file that is no index at all is replaced by the first new tag.
    spit(dir / "Base.cdx", std::string(1024, 'x'));
    ASSERT_TRUE(engine.open("Base").ok);
    engine.area("Base").goTop();
    // The table opens and takes writes with the garbage index file beside it.
    ASSERT_TRUE(engine.area("Base").put("Numero", 5.0).ok);
    ASSERT_TRUE(engine.area("Base").createTag("numero", "strZero(Numero,3)").ok);
    engine.closeAll();
    ASSERT_TRUE(engine.open("Base").ok);
    ASSERT_TRUE(engine.area("Base").addIndex("Base").ok);
    // Only the new tag is listed, so createTag replaced the unreadable file instead of adding to
    // it.
    EXPECT_EQ(engine.area("Base").tagNames(), std::vector<std::string>{"NUMERO"});
    // "005" is the key of the record set to 5 above.
    EXPECT_TRUE(engine.area("Base").seek("005"));
}

TEST_F(BadInputTest, IndexKeysThatDisagreeWithTheTableAreRebuilt) {
    ASSERT_TRUE(engine.open("Base").ok);
    WorkArea& w = engine.area("Base");
    for (std::uint32_t r = 1; r <= 3; ++r) {
        w.go(r);
        // Records 1, 2 and 3 get Numero 3, 2 and 1, so key order runs opposite to record order.
        ASSERT_TRUE(w.put("Numero", static_cast<double>(4 - r)).ok);
    }
    ASSERT_TRUE(w.createTag("numero", "strZero(Numero,3)").ok);
    engine.closeAll();
    // Indexes from elsewhere, each with the right tag: keys pointing at records the
    // table does not have, and keys that are not the records' own.
    const std::vector<std::vector<cdx::Entry>> lies = {
        {{"000", 1}, {"000", 2}, {"000", 9}},
        {{"001", 1}, {"002", 2}, {"003", 3}},
        {{"001", 3}, {"002", 3}, {"003", 1}},
        {{"001", 3}, {"002", 2}},
    };
    // Each bad index in turn: an entry for a record 9 the table lacks, keys in record order, keys
    // naming records 3, 3 and 1, and an entry missing.
    for (const auto& entries : lies) {
        cdx::TagData t;
        t.name = "NUMERO";
        t.keyExpr = "strZero(Numero,3)";
        t.forExpr = "! deleted()";
        t.keyLength = 3;
        t.entries = entries;
        ASSERT_TRUE(cdx::writeCdx(dir / "Base.cdx", {t}).ok);
        ASSERT_TRUE(engine.open("Base").ok);
        WorkArea& a = engine.area("Base");
        ASSERT_TRUE(a.addIndex("Base").ok);
        std::vector<std::uint32_t> recnos;
        a.scan([&] { recnos.push_back(a.recno()); });
        // The scan follows the tag yet gives 3, 2, 1 every time, the order of the records' own
        // keys, so none of the written entries is taken as is.
        EXPECT_EQ(recnos, (std::vector<std::uint32_t>{3, 2, 1}));
        EXPECT_TRUE(a.seek("003"));
        // Record 1 holds Numero 3, so its key is "003".
        EXPECT_EQ(a.recno(), 1u);
        engine.closeAll();
    }
}

} // namespace
} // namespace tables::test
