// Work areas: creation, opening, field values, navigation, tags, seeks and scopes.
#include "tablestest.h"

#include "platform/format/codepage.h"
#include "platform/tables/cdx.h"

#include <algorithm>
#include <vector>

namespace tables::test {
namespace {

using format::Date;

// Fixture for the engine tests; the table from makeHeaders is filled through addHeader, which uses
// its Numero, Nombre and Vigencia fields.
class EngineTest : public TablesTest {
protected:
    // Appends a header record and commits it.
    void addHeader(WorkArea& a, int numero, const std::string& nombre, Date vig) {
        // appendBlank moves to the new record, so the puts that follow fill it; each put must
        // succeed for the helper to go on.
        ASSERT_TRUE(a.appendBlank().ok);
        ASSERT_TRUE(a.put("Numero", static_cast<double>(numero)).ok);
        ASSERT_TRUE(a.put("Nombre", nombre).ok);
        ASSERT_TRUE(a.put("Vigencia", vig).ok);
        ASSERT_TRUE(a.commit().ok);
    }
    std::vector<int> numbersInOrder(WorkArea& a) {
        // scan visits the visible records in the controlling order, so the result shows both what
        // is hidden and how it is sorted.
        std::vector<int> out;
        a.scan([&] { out.push_back(static_cast<int>(a.getN("Numero").value())); });
        return out;
    }
};

TEST_F(EngineTest, FieldsRoundTripThroughTheFile) {
    ASSERT_TRUE(engine
                    .create("Datos", {{"Nombre", 'C', 12, 0},
                                      {"Monto", 'N', 10, 2},
                                      {"Fecha", 'D', 8, 0},
                                      {"Activo", 'L', 1, 0},
                                      {"Chico", 'N', 3, 0}})
                    .ok);
    ASSERT_TRUE(engine.open("Datos").ok);
    // The area is looked up by "datos" though the table was created as "Datos": aliases match
    // without regard to case.
    WorkArea& a = engine.area("datos");
    ASSERT_TRUE(a.appendBlank().ok);
    EXPECT_TRUE(a.put("nombre", "Ñandú José Pérez").ok); // cut to 12 characters
    EXPECT_TRUE(a.put("MONTO", -1234.567).ok);
    EXPECT_TRUE(a.put("Fecha", Date::fromYMD(2012, 2, 29)).ok);
    EXPECT_TRUE(a.putL("Activo", true).ok);
    EXPECT_TRUE(a.put("Chico", 12345.0).ok); // does not fit: asterisks
    ASSERT_TRUE(a.appendBlank().ok);         // second record left blank
    // Putting a number into a character field, or into a field that does not exist, fails with ok
    // false and changes nothing on disk.
    EXPECT_FALSE(a.put("Nombre", 1.0).ok);
    EXPECT_FALSE(a.put("Falta", "x").ok);
    engine.closeAll();

    // The bytes on disk: Windows-1252, right-aligned numbers, YYYYMMDD.
    const std::string raw = slurp(dir / "Datos.dbf");
    // Bytes 8 and 9 of the header hold its length, low byte first; the first record starts right
    // after it.
    const std::size_t hl = static_cast<unsigned char>(raw[8]) | static_cast<unsigned char>(raw[9])
                                                                    << 8;
    // 1 + 12 + 10 + 8 + 1 + 3 = 35 bytes: the blank deletion flag, the name cut to 12 characters,
    // -1234.567 rounded to two decimals and right-aligned in 10, the date as 20120229, T, and
    // three asterisks for 12345, which does not fit in 3.
    EXPECT_EQ(raw.substr(hl, 1 + 12 + 10 + 8 + 1 + 3), " \xD1"
                                                       "and\xFA"
                                                       " Jos\xE9"
                                                       " P  -1234.5720120229T***");

    // Reopened under the alias "d"; the next line finds it as "D".
    ASSERT_TRUE(engine.open("DATOS", "d").ok);
    WorkArea& b = engine.area("D");
    EXPECT_EQ(b.recCount(), 2u);
    EXPECT_EQ(b.getC("Nombre"), "Ñandú José P");
    // The value read is the rounded stored one, and decs() reports the field's 2 decimals.
    EXPECT_DOUBLE_EQ(b.getN("Monto").value(), -1234.57);
    EXPECT_EQ(b.getN("Monto").decs(), 2);
    EXPECT_EQ(b.getD("Fecha"), Date::fromYMD(2012, 2, 29));
    EXPECT_TRUE(b.getL("Activo"));
    b.skip();
    // A blank record reads as spaces, an empty date, zero and false.
    EXPECT_EQ(b.getC("Nombre"), std::string(12, ' '));
    EXPECT_TRUE(b.getD("Fecha").empty());
    EXPECT_EQ(b.getN("Monto").value(), 0.0);
    EXPECT_FALSE(b.getL("Activo"));
    b.skip();
    // Skipping past the last record sets eof and puts recno at recCount + 1, here 3.
    EXPECT_TRUE(b.eof());
    EXPECT_EQ(b.recno(), 3u);
    EXPECT_EQ(b.getC("Nombre"), std::string(12, ' ')); // blank at end of file
}

TEST_F(EngineTest, OpensByNameOrPathWithoutRegardToCase) {
    std::filesystem::create_directories(dir / "otra");
    // With the search path set, resolve, exists and open also look in "otra".
    engine.setSearchPath({dir / "otra"});
    Engine other;
    other.setDefaultFolder(dir / "otra");
    ASSERT_TRUE(other.create("TIndices", {{"Anio", 'N', 4, 0}}).ok);
    // resolve returns the file name as it exists on disk, "TIndices.dbf", whatever case was asked
    // for.
    EXPECT_EQ(engine.resolve("tindices"), dir / "otra" / "TIndices.dbf");
    EXPECT_TRUE(engine.exists("TINDICES.DBF"));
    EXPECT_FALSE(engine.exists("Nada"));

    ASSERT_TRUE(engine.open("tindices", "TIndices", OpenMode::Shared).ok);
    EXPECT_FALSE(engine.neterr());
    EXPECT_TRUE(engine.isOpen("tINDICES"));
    // Field names come back in capitals, though created as "Anio".
    EXPECT_EQ(engine.area("TIndices").fields()[0].name, "ANIO");
    EXPECT_EQ(engine.area("TIndices").fieldPos("anio"), 0);
    // fieldPos is 0-based and answers -1 for an unknown field.
    EXPECT_EQ(engine.area("TIndices").fieldPos("Mes"), -1);

    // A failed open sets neterr and explains itself in the message.
    Status s = engine.open("Nada");
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(engine.neterr());
    EXPECT_FALSE(s.message.empty());
    EXPECT_FALSE(
        engine.open((dir / "otra" / "TINDICES.dbf").string(), "TIndices").ok); // alias taken
    // The same file under a second alias opens, because both opens are shared.
    ASSERT_TRUE(
        engine.open((dir / "otra" / "TINDICES.dbf").string(), "Segunda", OpenMode::Shared).ok);
    EXPECT_FALSE(engine.neterr());
    // area() throws for an alias that is not open rather than returning an empty area.
    EXPECT_THROW(engine.area("Ninguna"), std::out_of_range);
    engine.close("segunda");
    // aliases() keeps the case the alias was given with.
    EXPECT_EQ(engine.aliases(), std::vector<std::string>{"TIndices"});
}

TEST_F(EngineTest, ExclusiveAndSharedOpensConflictInOneProcess) {
    makeHeaders();
    Engine second;
    second.setDefaultFolder(dir);
    // A shared open in one Engine keeps another Engine of the same process from opening
    // exclusively, but not from opening shared.
    ASSERT_TRUE(engine.open("Tablas", "", OpenMode::Shared).ok);
    EXPECT_FALSE(second.open("Tablas", "", OpenMode::Exclusive).ok);
    EXPECT_TRUE(second.neterr());
    ASSERT_TRUE(second.open("Tablas", "", OpenMode::Shared).ok);
    EXPECT_FALSE(second.neterr());
    second.closeAll();
    engine.closeAll();
    ASSERT_TRUE(engine.open("Tablas").ok); // exclusive
    // An exclusive open in turn refuses any other open until it is closed.
    EXPECT_FALSE(second.open("Tablas", "", OpenMode::Shared).ok);
    EXPECT_FALSE(engine.create("Tablas", {{"X", 'C', 1, 0}}).ok); // cannot replace an open table
    engine.closeAll();
    EXPECT_TRUE(second.open("Tablas", "", OpenMode::Shared).ok);
}

TEST_F(EngineTest, DeletedRecordsAreInvisibleToNaturalNavigation) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    // An empty table is at both eof and bof, with no keys.
    EXPECT_TRUE(a.eof());
    EXPECT_TRUE(a.bof());
    EXPECT_EQ(a.keyCount(), 0u);
    for (int i = 1; i <= 6; ++i) addHeader(a, i, "T" + std::to_string(i), {});
    // Deleting records 1, 3 and 6 leaves records 2, 4 and 5 visible, whose numbers are 2, 4 and 5.
    for (std::uint32_t r : {1u, 3u, 6u}) {
        a.go(r);
        ASSERT_TRUE(a.deleteRecord().ok);
        EXPECT_TRUE(a.deleted());
    }
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(a.recCount(), 6u);
    EXPECT_EQ(a.keyCount(), 3u);
    a.goTop();
    EXPECT_EQ(a.recno(), 2u);
    EXPECT_EQ(a.keyNo(), 2u); // natural order: the record number
    // Skipping back from the first visible record sets bof but stays on record 2.
    a.skip(-1);
    EXPECT_TRUE(a.bof());
    EXPECT_EQ(a.recno(), 2u);
    a.goBottom();
    EXPECT_EQ(a.recno(), 5u);
    a.skip();
    EXPECT_TRUE(a.eof());
    // At eof recno is recCount + 1 = 7 and keyNo is 0.
    EXPECT_EQ(a.recno(), 7u);
    EXPECT_EQ(a.keyNo(), 0u);
    a.skip(-1); // from end of file back to the last visible record
    EXPECT_EQ(a.recno(), 5u);
    // Two steps back from record 5: record 4, then over deleted 3 to 2.
    a.skip(-2);
    EXPECT_EQ(a.recno(), 2u);
    a.go(3); // a deleted record can be reached by number
    EXPECT_TRUE(a.deleted());
    // Recalling makes record 3 visible again, as the next scan shows.
    ASSERT_TRUE(a.recallRecord().ok);
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{2, 3, 4, 5}));
    // Going to a record number past the end gives eof.
    a.go(99);
    EXPECT_TRUE(a.eof());
    a.go(4);
    ASSERT_TRUE(a.put("Numero", 44.0).ok);
    a.skip(0); // rereads the record
    EXPECT_EQ(a.getN("Numero").value(), 44.0);
}

TEST_F(EngineTest, CharacterTagsOrderSeekAndHideDeletedRecords) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    // Records 1 to 5 get these numbers in order.
    const int nums[] = {12, 7, 100, 7, 3};
    for (int n : nums) addHeader(a, n, "T", {});
    ASSERT_TRUE(a.createTag("numero", "strZero(Numero,3)").ok);
    // The new tag takes control at once; orders count from 1, with 0 as natural order.
    EXPECT_EQ(a.order(), 1);
    EXPECT_EQ(a.orderName(), "numero");
    // Equal keys come in the order they were stored.
    std::vector<std::uint32_t> recnos;
    a.scan([&] { recnos.push_back(a.recno()); });
    // Keys "012", "007", "100", "007", "003" sort to 003 (record 5), 007 (2), 007 (4), 012 (1),
    // 100 (3).
    EXPECT_EQ(recnos, (std::vector<std::uint32_t>{5, 2, 4, 1, 3}));

    EXPECT_TRUE(a.seek("007"));
    EXPECT_TRUE(a.found());
    EXPECT_EQ(a.recno(), 2u);
    // The first "007" is record 2, second in key order.
    EXPECT_EQ(a.keyNo(), 2u);
    EXPECT_FALSE(a.seek("7")); // exact: "7  " is no key
    EXPECT_TRUE(a.eof());
    EXPECT_FALSE(a.found());
    EXPECT_FALSE(a.seek("008"));
    EXPECT_TRUE(a.eof());
    // A failed seek leaves the area at eof with recno 6, not on the next key "012".
    EXPECT_EQ(a.recno(), 6u);

    // A deleted record leaves the tag; a changed key moves the record.
    ASSERT_TRUE(a.seek("007"));
    ASSERT_TRUE(a.deleteRecord().ok);
    // Record 2 is deleted while the area is on it; skip still moves on to the next key, record 4.
    a.skip(); // from the deleted record to the next key
    EXPECT_EQ(a.recno(), 4u);
    EXPECT_TRUE(a.seek("007"));
    EXPECT_EQ(a.recno(), 4u);
    // Record 4's key changes from "007" to "001", so it moves to the front: records 4, 5, 1, 3.
    ASSERT_TRUE(a.put("Numero", 1.0).ok);
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{1, 3, 12, 100}));
    // The deleted record is not counted.
    EXPECT_EQ(a.keyCount(), 4u);
    a.goBottom();
    EXPECT_EQ(a.keyNo(), 4u);
    // Skipping back too far stops on the first key with bof set.
    a.skip(-10);
    EXPECT_TRUE(a.bof());
    EXPECT_EQ(a.keyNo(), 1u);
    // Two keys on from the first: 1, 3, then 12.
    a.skip(2);
    EXPECT_EQ(a.getN("Numero").value(), 12.0);
    a.skip(5);
    EXPECT_TRUE(a.eof());

    ASSERT_TRUE(a.setOrder(0));
    EXPECT_EQ(a.orderName(), "");
    // With natural order in control there is no tag to seek in, so seek fails.
    EXPECT_FALSE(a.seek("001"));
    // Tag names match without regard to case; an unknown name or an order past the last tag is
    // refused and order stays 1.
    EXPECT_TRUE(a.setOrder("NUMERO"));
    EXPECT_FALSE(a.setOrder("nada"));
    EXPECT_FALSE(a.setOrder(2));
    EXPECT_EQ(a.order(), 1);
}

TEST_F(EngineTest, DateAndNumericKeys) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    // Records 1 to 4: numbers 1, 2, 3, -4 with dates 2014, none, 2010 and 2012.
    addHeader(a, 1, "a", Date::fromYMD(2014, 1, 1));
    addHeader(a, 2, "b", {});
    addHeader(a, 3, "c", Date::fromYMD(2010, 1, 1));
    addHeader(a, -4, "d", Date::fromYMD(2012, 1, 1));
    ASSERT_TRUE(a.createTag("numero", "strZero(Numero,3)").ok);
    // Each new tag takes control, so the next scan is in date order.
    ASSERT_TRUE(a.createTag("Vigencia", "dToS(Vigencia)").ok);
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{2, 3, -4, 1})); // the empty date first (blanks)
    EXPECT_TRUE(a.seek("20120101"));
    EXPECT_EQ(a.getN("Numero").value(), -4.0);
    // A tag on the numeric field itself sorts by value, so -4 comes first.
    ASSERT_TRUE(a.createTag("Reg", "Numero").ok);
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{-4, 1, 2, 3}));
    // A numeric tag can be sought with a number or with a string holding one; 2.5 matches no key.
    EXPECT_TRUE(a.seek(2.0));
    EXPECT_EQ(a.recno(), 2u);
    EXPECT_TRUE(a.seek("3"));
    EXPECT_EQ(a.recno(), 3u);
    EXPECT_FALSE(a.seek(2.5));
    ASSERT_TRUE(a.createTag("Vig", "Vigencia").ok);
    // A tag on the date field itself gives the same order as dToS.
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{2, 3, -4, 1}));
    EXPECT_TRUE(a.seek("20100101"));
    EXPECT_EQ(a.recno(), 3u);
    // Scopes on a date tag are given as YYYYMMDD strings; only 20120101 lies between these bounds.
    a.setScopeTop("20110101");
    a.setScopeBottom("20131231");
    EXPECT_EQ(a.keyCount(), 1u);
    a.clearScope();
    // tagNames lists the tags in creation order, each in the case it was created with.
    EXPECT_EQ(a.tagNames(), (std::vector<std::string>{"numero", "Vigencia", "Reg", "Vig"}));
}

TEST_F(EngineTest, BadExpressionsAreRefusedAtTagCreation) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    for (const char* expr :
         {"strZero(Falta,3)", "Nombre + Numero", "dToS(Numero)", "upper(Numero)", "strZero(Numero,",
          "foo(Numero)", "deleted()", "", "Numero Nombre", "str(Numero, Rengs)"}) {
        SCOPED_TRACE(expr);
        Status s = a.createTag("malo", expr);
        EXPECT_FALSE(s.ok);
        EXPECT_FALSE(s.message.empty());
    }
    EXPECT_FALSE(a.createTag("malo", "Numero", "Nombre").ok); // FOR must be logical
    // A tag name of this length is refused.
    EXPECT_FALSE(a.createTag("nombre_muy_largo", "Numero").ok);
    // No refused attempt leaves a tag behind.
    EXPECT_TRUE(a.tagNames().empty());
    EXPECT_TRUE(
        a.createTag("bien", "upper(Nombre) + str(Numero,5,1) + dToS(Vigencia)", ".not. deleted()")
            .ok);
}

TEST_F(EngineTest, ExpressionFunctionsGiveXBaseKeys) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    addHeader(a, 7, "José", Date::fromYMD(2013, 5, 5));
    addHeader(a, 7, "ana", {});
    // The key is upper(Nombre) with its trailing blanks, then strZero(7,5) = "00007", then
    // str(7,4,1) = " 7.0".
    ASSERT_TRUE(a.createTag("k", "upper(Nombre) + strZero(Numero,5) + str(Numero,4,1)").ok);
    // upper keeps the accented capital; the name is four characters and 26 blanks.
    EXPECT_TRUE(a.seek("JOSÉ" + std::string(26, ' ') + "00007" + " 7.0"));
    EXPECT_EQ(a.recno(), 1u);
    EXPECT_TRUE(a.seek("ANA" + std::string(27, ' ') + "00007" + " 7.0"));
    EXPECT_EQ(a.recno(), 2u);
}

TEST_F(EngineTest, ScopesLimitNavigationPositionsAndCounts) {
    ASSERT_TRUE(engine.create("Con_Tab", {{"Numero", 'N', 3, 0}, {"LInf", 'N', 20, 2}}).ok);
    ASSERT_TRUE(engine.open("Con_Tab", "", OpenMode::Shared).ok);
    WorkArea& a = engine.area("Con_Tab");
    // Pairs of (Numero, LInf) for records 1 to 6.
    const int rows[][2] = {{2, 10}, {1, 20}, {2, 30}, {3, 40}, {2, 50}, {1, 60}};
    for (auto& r : rows) {
        ASSERT_TRUE(a.appendBlank().ok);
        ASSERT_TRUE(a.put("Numero", static_cast<double>(r[0])).ok);
        ASSERT_TRUE(a.put("LInf", static_cast<double>(r[1])).ok);
    }
    ASSERT_TRUE(a.commit().ok);
    ASSERT_TRUE(a.createTag("numero", "strZero(Numero,3)").ok);
    // Top and bottom both "002" limit the tag to records 1, 3 and 5.
    a.setScopeTop("002");
    a.setScopeBottom("002");
    a.goTop();
    std::vector<double> seen;
    std::vector<std::uint32_t> pos;
    a.scan([&] {
        seen.push_back(a.getN("LInf").value());
        pos.push_back(a.keyNo());
    });
    EXPECT_EQ(seen, (std::vector<double>{10, 30, 50})); // stored order within equal keys
    // keyNo counts from 1 within the scope, not the whole tag.
    EXPECT_EQ(pos, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(a.keyCount(), 3u);
    // A key outside the scope cannot be sought even though it is in the tag.
    EXPECT_FALSE(a.seek("001"));
    EXPECT_TRUE(a.seek("002"));
    a.goBottom();
    EXPECT_EQ(a.getN("LInf").value(), 50.0);
    a.skip();
    EXPECT_TRUE(a.eof());
    // A row appended under the scope's key joins it at the end.
    ASSERT_TRUE(a.appendBlank().ok);
    ASSERT_TRUE(a.put("Numero", 2.0).ok);
    // The new record 7 sorts after the other "002" records, so it is fourth in the scope.
    EXPECT_EQ(a.keyNo(), 4u);
    // A scope without rows: top is end of file.
    a.setScopeTop("009");
    a.setScopeBottom("009");
    a.goTop();
    EXPECT_TRUE(a.eof());
    EXPECT_EQ(a.keyCount(), 0u);
    a.clearScope();
    a.goTop();
    // All 7 records are counted; the first key "001" belongs to record 2, LInf 20.
    EXPECT_EQ(a.keyCount(), 7u);
    EXPECT_EQ(a.getN("LInf").value(), 20.0);
    // Half-open scopes.
    a.setScopeTop("002");
    a.goTop();
    // Only a top: the four "002" keys and the one "003".
    EXPECT_EQ(a.keyCount(), 5u);
    a.clearScope();
    a.setScopeBottom("001");
    // Only a bottom: records 2 and 6 with "001".
    EXPECT_EQ(a.keyCount(), 2u);
}

TEST_F(EngineTest, TagsPersistAndReopenWithTheSameOrder) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas").ok);
    {
        WorkArea& a = engine.area("Tablas");
        const int nums[] = {5, 3, 9, 1, 7};
        int i = 0;
        // Records 1 to 5 get numbers 5, 3, 9, 1, 7 and years 2010, 2013, 2011, 2014, 2012.
        for (int n : nums) addHeader(a, n, "T", Date::fromYMD(2010 + (i++ * 3) % 5, 1, 1));
        ASSERT_TRUE(a.createTag("numero", "strZero(Numero,3)").ok);
        ASSERT_TRUE(a.createTag("Vigencia", "dToS(Vigencia)").ok);
        // Record 2, number 3, is deleted before the tag is replaced.
        a.go(2);
        ASSERT_TRUE(a.deleteRecord().ok);
        // Replacing a tag keeps its place.
        ASSERT_TRUE(a.createTag("NUMERO", "strZero(Numero,3)", "! deleted()").ok);
        // The replaced tag takes the new name's case.
        EXPECT_EQ(a.tagNames(), (std::vector<std::string>{"NUMERO", "Vigencia"}));
    }
    engine.closeAll();
    const std::string head = slurp(dir / "Tablas.dbf").substr(0, 32);
    // Byte 28 of the table header, bit 0.
    EXPECT_EQ(head[28] & 0x01, 0x01); // structural index flag

    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    EXPECT_TRUE(a.tagNames().empty()); // index files are not opened with their table
    EXPECT_EQ(a.order(), 0);
    ASSERT_TRUE(a.addIndex("tablas").ok);
    EXPECT_EQ(a.order(), 1);
    // The first tag controls, so the area starts on key "001", record 4.
    EXPECT_EQ(a.recno(), 4u); // top of the first tag: number 1
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{1, 5, 7, 9}));
    EXPECT_TRUE(a.seek("007"));
    // Number 3 is in deleted record 2, so its key is gone.
    EXPECT_FALSE(a.seek("003"));
    ASSERT_TRUE(a.setOrder("vigencia"));
    std::vector<std::uint32_t> byDate;
    a.scan([&] { byDate.push_back(a.recno()); });
    EXPECT_EQ(byDate, (std::vector<std::uint32_t>{1, 3, 5, 4})); // 2010, 2011, 2012, 2014
    EXPECT_FALSE(a.addIndex("nada").ok);
}

TEST_F(EngineTest, DescendingTagsOfAnotherEngineWalkDownwards) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& w = engine.area("Tablas");
    // Records 1 to 4 hold numbers 5, 1, 9 and 3.
    for (int n : {5, 1, 9, 3}) addHeader(w, n, "x", {});
    engine.closeAll();
    cdx::TagData t;
    t.name = "BAJANDO";
    t.keyExpr = "strZero(Numero,3)";
    t.forExpr = "! deleted()";
    t.keyLength = 3;
    t.descending = true;
    // Entries listed highest key first, each with the record that holds it.
    t.entries = {{"009", 3}, {"005", 1}, {"003", 4}, {"001", 2}};
    cdx::TagData n = t;
    n.name = "NUM";
    n.keyExpr = "Numero";
    // A second tag on the field itself with 8-byte numeric keys built by encodeNumericKey, in the
    // same descending order.
    n.numericKeys = true;
    n.keyLength = 8;
    n.entries.clear();
    for (auto [v, r] :
         std::vector<std::pair<double, std::uint32_t>>{{9, 3}, {5, 1}, {3, 4}, {1, 2}})
        n.entries.push_back({cdx::encodeNumericKey(v), r});
    // Written under the table's own name, so addIndex("Tablas") finds it.
    ASSERT_TRUE(cdx::writeCdx(dir / "Tablas.cdx", {t, n}).ok);

    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    ASSERT_TRUE(a.addIndex("Tablas").ok);
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{9, 5, 3, 1}));
    EXPECT_TRUE(a.seek("003"));
    // "003" is third when walking down.
    EXPECT_EQ(a.keyNo(), 3u);
    // In a descending tag the top bound is the higher key: "005" down to "002" holds 5 and 3.
    a.setScopeTop("005");
    a.setScopeBottom("002");
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{5, 3}));
    a.clearScope();
    ASSERT_TRUE(a.setOrder("num"));
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{9, 5, 3, 1}));
    EXPECT_TRUE(a.seek(5.0));
    EXPECT_EQ(a.recno(), 1u);
    addHeader(a, 7, "y", {});
    // The new record 7 is put in its descending place between 9 and 5.
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{9, 7, 5, 3, 1}));
    engine.closeAll();
    // Written back as a descending tag, highest key first.
    cdx::ReadResult rr = cdx::readCdx(dir / "Tablas.cdx");
    ASSERT_TRUE(rr.status.ok) << rr.status.message;
    ASSERT_EQ(rr.tags.size(), 2u);
    EXPECT_TRUE(rr.tags[0].descending);
    std::vector<std::string> keys;
    for (const auto& e : rr.tags[0].entries) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"009", "007", "005", "003", "001"}));
}

TEST_F(EngineTest, UniqueTagsOfAnotherEngineShowTheFirstRecordOfEachKey) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& w = engine.area("Tablas");
    // Records 1 to 5 hold numbers 5, 1, 5, 3, 1.
    for (int n : {5, 1, 5, 3, 1}) addHeader(w, n, "x", {});
    engine.closeAll();
    cdx::TagData t;
    t.name = "UNO";
    t.keyExpr = "strZero(Numero,3)";
    t.forExpr = "! deleted()";
    t.keyLength = 3;
    t.unique = true;
    // Only the first record of each key is listed: 1 in record 2, 3 in 4, 5 in 1.
    t.entries = {{"001", 2}, {"003", 4}, {"005", 1}};
    ASSERT_TRUE(cdx::writeCdx(dir / "Tablas.cdx", {t}).ok);
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    ASSERT_TRUE(a.addIndex("Tablas").ok);
    auto recnos = [&] {
        std::vector<std::uint32_t> out;
        a.scan([&] { out.push_back(a.recno()); });
        return out;
    };
    EXPECT_EQ(recnos(), (std::vector<std::uint32_t>{2, 4, 1}));
    EXPECT_EQ(a.keyCount(), 3u);
    a.go(2);
    ASSERT_TRUE(a.deleteRecord().ok); // the second 1 steps in
    EXPECT_EQ(recnos(), (std::vector<std::uint32_t>{5, 4, 1}));
    a.go(1);
    ASSERT_TRUE(a.put("Numero", 7.0).ok); // the second 5 steps in, 7 joins
    EXPECT_EQ(recnos(), (std::vector<std::uint32_t>{5, 4, 3, 1}));
    addHeader(a, 3, "y", {}); // a later 3 stays out of sight
    // Record 6's 3 stays hidden because record 4 already shows that key.
    EXPECT_EQ(recnos(), (std::vector<std::uint32_t>{5, 4, 3, 1}));
    EXPECT_TRUE(a.seek("003"));
    EXPECT_EQ(a.recno(), 4u);
    engine.closeAll();
    cdx::ReadResult rr = cdx::readCdx(dir / "Tablas.cdx");
    ASSERT_TRUE(rr.status.ok) << rr.status.message;
    ASSERT_EQ(rr.tags.size(), 1u);
    EXPECT_TRUE(rr.tags[0].unique);
    // Four keys are written: 001, 003, 005, 007.
    ASSERT_EQ(rr.tags[0].entries.size(), 4u);
    EXPECT_EQ(rr.tags[0].entries[1].key, "003");
    EXPECT_EQ(rr.tags[0].entries[1].recno, 4u);
}

TEST_F(EngineTest, WritesWithoutTheIndexAddedKeepItInStep) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas").ok);
    addHeader(engine.area("Tablas"), 2, "b", {});
    ASSERT_TRUE(engine.area("Tablas").createTag("numero", "strZero(Numero,3)").ok);
    engine.closeAll();
    ASSERT_TRUE(engine.open("Tablas").ok);
    // The table is reopened without addIndex, yet this append still reaches the tag, as the order
    // after the next open shows.
    addHeader(engine.area("Tablas"), 1, "a", {});
    engine.closeAll();
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    // addIndex also takes the file name with its extension.
    ASSERT_TRUE(a.addIndex("Tablas.cdx").ok);
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{1, 2}));
    EXPECT_TRUE(a.seek("001"));
}

// Appends to an exclusive table reach the file in batches: records of the batch
// still in memory read, change and scan as any other, across batch boundaries, and
// the file holds them all once committed.
TEST_F(EngineTest, AppendedRecordsInBatchesReadAndChangeLikeOthers) {
    // Status is tested here directly in ASSERT_TRUE, without .ok.
    ASSERT_TRUE(engine.create("Lote", {{"Numero", 'N', 8, 0}, {"Texto", 'C', 90, 0}}));
    ASSERT_TRUE(engine.open("Lote"));
    WorkArea& a = engine.area("Lote");
    ASSERT_TRUE(a.createTag("numero", "strZero(Numero,8)"));
    constexpr int kCount = 7000; // about 2,600 records of 99 bytes fill a batch
    for (int i = 1; i <= kCount; ++i) {
        ASSERT_TRUE(a.appendBlank());
        ASSERT_TRUE(a.put("Numero", static_cast<double>(i)));
        // At record 4000 the test reaches back to record 10, in an earlier batch, and to 3990, in
        // the current one.
        if (i == 4000) {
            // Back to records written in an earlier batch and in this one.
            a.go(10);
            ASSERT_TRUE(a.put("Texto", "diez"));
            a.go(3990);
            EXPECT_EQ(a.getN("Numero").value(), 3990);
            ASSERT_TRUE(a.put("Texto", "tres mil novecientos noventa"));
            a.go(4000);
        }
    }
    EXPECT_EQ(a.recCount(), static_cast<std::uint32_t>(kCount));
    std::vector<int> seen;
    // Natural order sees all 7000 records in number order, including those still in memory.
    a.setOrder(0);
    a.scan([&] { seen.push_back(static_cast<int>(a.getN("Numero").value())); });
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i + 1);
    ASSERT_TRUE(a.commit());
    const std::size_t size = slurp(dir / "Lote.dbf").size();
    // 32 bytes of header, 32 per field descriptor and one terminator give 97; 7000 records of 1 +
    // 8 + 90 = 99 bytes add 693000, and one end byte follows.
    EXPECT_EQ(size, 32u * 3 + 1 + 99u * kCount + 1) << "header, records, end mark";
    engine.closeAll();
    ASSERT_TRUE(engine.open("Lote"));
    WorkArea& b = engine.area("Lote");
    ASSERT_TRUE(b.addIndex("Lote"));
    EXPECT_EQ(b.recCount(), static_cast<std::uint32_t>(kCount));
    ASSERT_TRUE(b.seek("00000010"));
    EXPECT_EQ(format::RTRIM(b.getC("Texto")), "diez");
    ASSERT_TRUE(b.seek("00003990"));
    EXPECT_EQ(format::RTRIM(b.getC("Texto")), "tres mil novecientos noventa");
    ASSERT_TRUE(b.seek("00007000"));
    EXPECT_EQ(b.recno(), static_cast<std::uint32_t>(kCount));
}

TEST_F(EngineTest, CreateReplacesTheTableAndItsIndex) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas").ok);
    addHeader(engine.area("Tablas"), 1, "a", {});
    ASSERT_TRUE(engine.area("Tablas").createTag("numero", "strZero(Numero,3)").ok);
    engine.closeAll();
    makeHeaders("TABLAS");
    EXPECT_FALSE(std::filesystem::exists(dir / "TABLAS.dbf")); // the existing file's name is kept
    ASSERT_TRUE(engine.open("Tablas").ok);
    // The new table is empty and the old index went with it, so addIndex finds nothing.
    EXPECT_EQ(engine.area("Tablas").recCount(), 0u);
    EXPECT_FALSE(engine.area("Tablas").addIndex("Tablas").ok);
    // Refused: a zero width, two names equal but for case, a name of twelve characters. Width 255
    // and N(20,8) are accepted.
    EXPECT_FALSE(engine.create("Malo", {{"Nombre", 'C', 0, 0}}).ok);
    EXPECT_FALSE(engine.create("Malo", {{"Nombre", 'C', 5, 0}, {"NOMBRE", 'N', 5, 0}}).ok);
    EXPECT_FALSE(engine.create("Malo", {{"NombreLargo1", 'C', 5, 0}}).ok);
    EXPECT_TRUE(engine.create("Bien", {{"Domi", 'C', 255, 0}, {"Cociente", 'N', 20, 8}}).ok);
}

TEST_F(EngineTest, LocksAnswerAtOnce) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas", "", OpenMode::Shared).ok);
    WorkArea& a = engine.area("Tablas");
    addHeader(a, 1, "a", {});
    addHeader(a, 2, "b", {});
    // Unlocks what the appends locked, so the other Engine can take the records.
    a.unlock();
    Engine other;
    other.setDefaultFolder(dir);
    ASSERT_TRUE(other.open("Tablas", "", OpenMode::Shared).ok);
    WorkArea& b = other.area("Tablas");
    a.go(1);
    b.go(1);
    // A record locked in one Engine cannot be locked in another.
    EXPECT_TRUE(a.lock());
    EXPECT_TRUE(a.locked(1));
    EXPECT_FALSE(b.lock());
    EXPECT_FALSE(b.put("Nombre", "x").ok); // the other's lock also stops a plain write
    b.go(2);
    // A lock on another record is still granted.
    EXPECT_TRUE(b.lock());
    a.unlock();
    EXPECT_FALSE(a.locked(1));
    b.go(1);
    // Once released by a, record 1 can be locked by b.
    EXPECT_TRUE(b.lock());
    ASSERT_TRUE(b.put("Nombre", "cambiado").ok);
    ASSERT_TRUE(b.commit().ok);
    a.go(1);
    // a sees b's committed change on going to the record.
    EXPECT_EQ(format::RTRIM(a.getC("Nombre")), "cambiado");
    // An append by one copy is seen by the other.
    ASSERT_TRUE(b.appendBlank().ok);
    // appendBlank leaves the new record locked.
    EXPECT_TRUE(b.locked(3));
    EXPECT_EQ(a.recCount(), 3u);
    // So is a changed key, in the other's tag.
    ASSERT_TRUE(a.createTag("numero", "strZero(Numero,3)").ok);
    // The tag a created is updated by b's write, so a can seek the new key.
    ASSERT_TRUE(b.put("Numero", 9.0).ok);
    ASSERT_TRUE(b.commit().ok);
    EXPECT_TRUE(a.seek("009"));
    EXPECT_EQ(a.recno(), 3u);
    a.goTop();
    EXPECT_EQ(a.keyCount(), 3u);
}

TEST_F(EngineTest, ZapAndPackNeedExclusiveUse) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas", "", OpenMode::Shared).ok);
    addHeader(engine.area("Tablas"), 1, "a", {});
    // Both need exclusive use, so they fail on a shared table.
    EXPECT_FALSE(engine.area("Tablas").zap().ok);
    EXPECT_FALSE(engine.area("Tablas").pack().ok);
    engine.closeAll();
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    for (int i = 2; i <= 6; ++i) addHeader(a, i, "x", {});
    ASSERT_TRUE(a.createTag("numero", "strZero(Numero,3)").ok);
    for (int n : {2, 5}) {
        // Numbers 2 and 5 are found by key and deleted.
        ASSERT_TRUE(a.seek(format::STRZERO(n, 3)));
        ASSERT_TRUE(a.deleteRecord().ok);
    }
    ASSERT_TRUE(a.pack().ok);
    // Pack removes the two and renumbers: numbers 1, 3, 4, 6 are now records 1 to 4.
    EXPECT_EQ(a.recCount(), 4u);
    EXPECT_EQ(numbersInOrder(a), (std::vector<int>{1, 3, 4, 6}));
    EXPECT_TRUE(a.seek("006"));
    EXPECT_EQ(a.recno(), 4u);
    engine.closeAll();
    ASSERT_TRUE(engine.open("Tablas").ok);
    // The index on disk was rebuilt by pack, and agrees after reopening.
    ASSERT_TRUE(engine.area("Tablas").addIndex("Tablas").ok);
    EXPECT_TRUE(engine.area("Tablas").seek("006"));
    EXPECT_EQ(engine.area("Tablas").recno(), 4u);
    // Zap leaves no records and no keys, and stays empty after reopening.
    ASSERT_TRUE(engine.area("Tablas").zap().ok);
    EXPECT_EQ(engine.area("Tablas").recCount(), 0u);
    EXPECT_TRUE(engine.area("Tablas").eof());
    EXPECT_FALSE(engine.area("Tablas").seek("006"));
    engine.closeAll();
    ASSERT_TRUE(engine.open("Tablas").ok);
    EXPECT_EQ(engine.area("Tablas").recCount(), 0u);
}

TEST_F(EngineTest, CopyToAndAppendFromMatchFieldsByName) {
    makeHeaders();
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    addHeader(a, 3, "tres", Date::fromYMD(2001, 2, 3));
    addHeader(a, 1, "uno", {});
    addHeader(a, 2, "dos", {});
    a.go(3);
    // Record 3 (number 2) is deleted before copying.
    ASSERT_TRUE(a.deleteRecord().ok);
    ASSERT_TRUE(a.createTag("numero", "strZero(Numero,3)").ok);
    // copyTo writes only visible records in the controlling order: numbers 1 and 3.
    ASSERT_TRUE(a.copyTo(dir / "CopiaE.dbf").ok);
    // Opened by path in a different case from the one created.
    ASSERT_TRUE(engine.open((dir / "copiae.DBF").string()).ok);
    WorkArea& c = engine.area("copiae");
    EXPECT_EQ(c.recCount(), 2u); // visible records, in the controlling order
    EXPECT_EQ(numbersInOrder(c), (std::vector<int>{1, 3}));
    c.goBottom();
    // The last copied record is number 3, with its date carried over.
    EXPECT_EQ(c.getD("Vigencia"), Date::fromYMD(2001, 2, 3));
    engine.close("copiae");

    ASSERT_TRUE(
        engine.create("Otra", {{"NOMBRE", 'C', 10, 0}, {"Numero", 'N', 6, 2}, {"Extra", 'L', 1, 0}})
            .ok);
    ASSERT_TRUE(engine.open("Otra").ok);
    WorkArea& o = engine.area("Otra");
    // appendFrom takes the path without extension and fills fields by name; Extra has no match.
    ASSERT_TRUE(o.appendFrom(dir / "CopiaE").ok);
    EXPECT_EQ(o.recCount(), 2u);
    o.goTop();
    // NOMBRE is 10 characters wide here, so the name is padded to 10.
    EXPECT_EQ(o.getC("Nombre"), "uno       ");
    EXPECT_EQ(o.getN("Numero").value(), 1.0);
    // A field missing from the source stays blank: false.
    EXPECT_FALSE(o.getL("Extra"));
    o.skip();
    EXPECT_EQ(o.getC("Nombre"), "tres      ");
    EXPECT_FALSE(o.appendFrom(dir / "NoHay.dbf").ok);
    EXPECT_FALSE(o.copyTo(dir / "OTRA.dbf").ok); // not over itself
    // The failed appendFrom and copyTo add no records.
    EXPECT_EQ(o.recCount(), 2u);
}

} // namespace
} // namespace tables::test
