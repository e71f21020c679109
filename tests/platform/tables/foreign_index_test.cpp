// Index files of other xBase engines over a table written by python3-dbf: tags on
// left(), FOR conditions with comparisons, and a collation other than the byte
// order. Each is read and kept up to date, or the table refuses writes naming the
// tag; none is ever left stale.
#include "tablestest.h"

#include "platform/format/codepage.h"
#include "platform/tables/cdx.h"

#include <cstdlib>

namespace tables::test {
namespace {

const char* kPython = "/usr/bin/python3";

const char* kMake = R"PY(import sys, dbf
t = dbf.Table(sys.argv[1] + "/socios.dbf", "nombre C(20); cuenta N(4,0)", codepage="cp1252",
              dbf_type="db3")
t.open(dbf.READ_WRITE)
for row in [("José Pérez Álvarez", 7), ("ábaco", 0), ("Ñandú del Río", 12),
            ("JUAN", 5), ("juana", -2)]:
    t.append(row)
t.close()
)PY";

class ForeignIndexTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        if (std::system((std::string(kPython) + " -c 'import dbf' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "python3-dbf is not installed";
        spit(dir / "make.py", kMake);
        ASSERT_EQ(std::system((std::string(kPython) + " '" + (dir / "make.py").string() + "' '" +
                               dir.string() + "'")
                                  .c_str()),
                  0);
    }
    // A tag laid by hand, with no keys: the engine that wrote it is not here to fill it.
    static cdx::TagData tag(const char* name, const char* key, const char* cond, int len) {
        cdx::TagData t;
        t.name = name;
        t.keyExpr = key;
        t.forExpr = cond;
        t.keyLength = len;
        return t;
    }
    // The keys of a tag as the file holds them now.
    std::vector<std::string> keysOf(const std::string& name) {
        auto r = cdx::readCdx(dir / "socios.cdx");
        EXPECT_TRUE(r.status) << r.status.message;
        for (auto& t : r.tags)
            if (t.name == name) {
                std::vector<std::string> keys;
                for (auto& e : t.entries)
                    keys.push_back(format::cp1252ToUtf8(e.key) + "#" + std::to_string(e.recno));
                return keys;
            }
        ADD_FAILURE() << "no tag " << name;
        return {};
    }
};

TEST_F(ForeignIndexTest, LeftAndForTagsAreReadAndKeptUpToDate) {
    ASSERT_TRUE(cdx::writeCdx(
        dir / "socios.cdx",
        {tag("NOM12", "LEFT(UPPER(NOMBRE),12)", "CUENTA > 0", 12),
         tag("POSITIVO", "STR(CUENTA,4)+PADR(ALLTRIM(NOMBRE),6)",
             "CUENTA >= 5 .AND. LEFT(NOMBRE,1) <> '\xD1' .AND. !DELETED()", 10),
         tag("CLAVE", "IIF(CUENTA<0,'N','P')+SUBSTR(LOWER(NOMBRE),2,3)+RIGHT(TRIM(NOMBRE),2)", "",
             6)}));
    ASSERT_TRUE(engine.open("socios", "s", OpenMode::Exclusive));
    WorkArea& a = engine.area("s");
    ASSERT_TRUE(a.addIndex("socios"));
    EXPECT_EQ(a.tagNames(), (std::vector<std::string>{"NOM12", "POSITIVO", "CLAVE"}));
    EXPECT_EQ(a.keyCount(), 3u) << "only the records with CUENTA > 0";
    EXPECT_TRUE(a.seek("JOSÉ PÉREZ Á"));
    EXPECT_EQ(a.recno(), 1u);
    a.setOrder("CLAVE");
    EXPECT_TRUE(a.seek("Nuanna"));
    EXPECT_EQ(a.recno(), 5u);
    // Our writes reach every tag of the file.
    ASSERT_TRUE(a.appendBlank());
    ASSERT_TRUE(a.put("Nombre", "Zoé"));
    ASSERT_TRUE(a.put("Cuenta", 9.0));
    a.go(4);
    ASSERT_TRUE(a.put("Cuenta", 1.0));
    engine.closeAll();
    EXPECT_EQ(keysOf("NOM12"), (std::vector<std::string>{"JOSÉ PÉREZ Á#1", "JUAN        #4",
                                                         "ZOÉ         #6", "ÑANDÚ DEL RÍ#3"}));
    EXPECT_EQ(keysOf("POSITIVO"), (std::vector<std::string>{"   7José P#1", "   9Zoé   #6"}));
    // No FOR condition: every record, in byte order ("é" above "s"); the field's own
    // blanks count in substr().
    EXPECT_EQ(keysOf("CLAVE"), (std::vector<std::string>{"Nuanna#5", "Pandío#3", "Pbacco#2",
                                                         "Poséez#1", "Poé oé#6", "PuanAN#4"}));
    // The table's header does not say the index is behind.
    EXPECT_EQ(slurp(dir / "socios.dbf")[12], '\0');
}

TEST_F(ForeignIndexTest, ATagOfAnotherCollationRefusesWritesAndStaysAsItIs) {
    ASSERT_TRUE(cdx::writeCdx(dir / "socios.cdx", {tag("NOMBRE", "UPPER(NOMBRE)", "", 20),
                                                   tag("CUENTA", "STR(CUENTA,4)", "", 4)}));
    // Another engine's tag built under its Spanish collation: the name is in the
    // tag header's collation field, its keys are in that order, not in byte order.
    std::string bytes = slurp(dir / "socios.cdx");
    const std::size_t pool = bytes.find("UPPER(NOMBRE)");
    ASSERT_NE(pool, std::string::npos);
    bytes.replace(pool - 512 + 494, 8, std::string("SPANISH\0", 8));
    spit(dir / "socios.cdx", bytes);
    const std::string before = slurp(dir / "socios.dbf");

    ASSERT_TRUE(engine.open("socios", "s", OpenMode::Shared));
    WorkArea& a = engine.area("s");
    ASSERT_TRUE(a.addIndex("socios")) << "the table still reads";
    EXPECT_EQ(a.tagNames(), std::vector<std::string>{"CUENTA"});
    a.goTop();
    Status s = a.put("Cuenta", 1.0);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.message, "La tabla s no admite cambios: su índice socios.cdx tiene la etiqueta "
                         "NOMBRE que no se puede mantener (sus claves siguen la secuencia SPANISH, "
                         "que esta tabla no mantiene)");
    EXPECT_FALSE(a.appendBlank());
    EXPECT_FALSE(a.deleteRecord());
    engine.closeAll();
    EXPECT_EQ(slurp(dir / "socios.cdx"), bytes);
    EXPECT_EQ(slurp(dir / "socios.dbf"), before);

    // Without adding the index, the table's own index still guards it.
    ASSERT_TRUE(engine.open("socios", "s", OpenMode::Exclusive));
    engine.area("s").goTop();
    EXPECT_FALSE(engine.area("s").put("Cuenta", 1.0));
    EXPECT_FALSE(engine.area("s").pack());
    engine.closeAll();
    EXPECT_EQ(slurp(dir / "socios.dbf"), before);
    auto read = cdx::readCdx(dir / "socios.cdx");
    ASSERT_TRUE(read.status);
    EXPECT_EQ(read.tags[0].collation, "SPANISH");
    EXPECT_EQ(read.tags[1].collation, "MACHINE");
}

// Two more tags we cannot keep, as engines that record no collation name leave them:
// keys sorted by a Spanish code page (accented letters beside their base letter, so
// not in byte order), and keys an engine upper-cased on its own ("ignore case",
// byte 499 of the tag header) while the expression is the bare field.
TEST_F(ForeignIndexTest, UnnamedOrdersAndEngineUpperCaseRefuseWrites) {
    struct Case {
        const char* key;
        std::vector<const char*> keys; // in the file's order, for records 1 to 5
        std::vector<std::uint32_t> recnos;
        std::size_t headerByte;
        char value;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"UPPER(NOMBRE)",
         {"\xC1"
          "BACO",
          "JOS\xC9 P\xC9REZ \xC1LVAREZ", "JUAN", "JUANA",
          "\xD1"
          "AND\xDA DEL R\xCDO"},
         {2, 1, 4, 5, 3},
         502,
         0, // written descending so that the writer takes the order, then marked ascending
         "sus claves no van en el orden de sus bytes: siguen una secuencia que el índice no "
         "nombra"},
        {"NOMBRE",
         {},
         {},
         499,
         1,
         "sus claves van en mayúsculas por regla del programa que la creó, no de su expresión"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        cdx::TagData nombre = tag("NOMBRE", c.key, "", 20);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            std::string k = c.keys[i];
            k.resize(20, ' ');
            nombre.entries.push_back({k, c.recnos[i]});
        }
        nombre.descending = !c.keys.empty();
        ASSERT_TRUE(
            cdx::writeCdx(dir / "socios.cdx", {nombre, tag("CUENTA", "STR(CUENTA,4)", "", 4)}));
        std::string bytes = slurp(dir / "socios.cdx");
        const std::size_t pool = bytes.find(std::string(c.key) + '\0');
        ASSERT_NE(pool, std::string::npos);
        bytes[pool - 512 + c.headerByte] = c.value;
        spit(dir / "socios.cdx", bytes);
        const std::string before = slurp(dir / "socios.dbf");

        ASSERT_TRUE(engine.open("socios", "s", OpenMode::Shared));
        WorkArea& a = engine.area("s");
        ASSERT_TRUE(a.addIndex("socios"));
        EXPECT_EQ(a.tagNames(), std::vector<std::string>{"CUENTA"});
        a.goTop();
        Status s = a.put("Cuenta", 1.0);
        EXPECT_EQ(s.message, std::string("La tabla s no admite cambios: su índice socios.cdx tiene "
                                         "la etiqueta NOMBRE que no se puede mantener (") +
                                 c.why + ")");
        EXPECT_FALSE(a.appendBlank());
        engine.closeAll();
        EXPECT_EQ(slurp(dir / "socios.cdx"), bytes);
        EXPECT_EQ(slurp(dir / "socios.dbf"), before);
    }
}

} // namespace
} // namespace tables::test
