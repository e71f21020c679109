// Round trips with an independent DBF implementation (python3-dbf): tables it
// writes open field for field here, and tables written here open in it.
#include "tablestest.h"

#include "platform/format/codepage.h"

#include <cstdio>
#include <cstdlib>

namespace tables::test {
namespace {

using format::Date;

// Interpreter used both to check for the dbf module in SetUp and to run the peer script.
const char* kPython = "/usr/bin/python3";

// The peer takes a mode and a path. dump prints the field names, then one line per record: "*"
// when the record is deleted, then its values joined by "|". Strings are right-trimmed, logicals
// print as T/F, numbers with four decimals, dates as YYYYMMDD and nulls as None, all encoded as
// UTF-8 to match this file's literals. make writes py3.dbf (dBase III) and pyvfp.dbf (Visual
// FoxPro), both in cp1252, and deletes py3's second row. change renames the first record and
// appends a blank one.
const char* kPeerScript = R"PY(import sys, datetime, dbf

def value(v):
    if v is None:
        return "None"
    if isinstance(v, str):
        return v.rstrip()
    if isinstance(v, bool):
        return "T" if v else "F"
    if isinstance(v, (int, float)):
        return "%.4f" % v
    if isinstance(v, datetime.date):
        return v.strftime("%Y%m%d")
    return repr(v)

def dump(path):
    t = dbf.Table(path)
    t.open(dbf.READ_ONLY)
    out = [" ".join(t.field_names)]
    for r in t:
        out.append(("*" if dbf.is_deleted(r) else " ") + "|" + "|".join(value(r[f]) for f in t.field_names))
    t.close()
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))

def make(folder):
    t = dbf.Table(folder + "/py3.dbf", "nombre C(20); monto N(12,2); fecha D; activo L; cuenta N(4,0)",
                  codepage="cp1252", dbf_type="db3")
    t.open(dbf.READ_WRITE)
    t.append(("Ñandú José Pérez", -1234.56, datetime.date(2012, 2, 29), True, 7))
    t.append(("borrado", 1, None, False, -3))
    t.append(("àèìòù ÀÈÌÒÙ ¿¡", 0.01, None, None, 0))
    dbf.delete(t[1])
    t.close()
    v = dbf.Table(folder + "/pyvfp.dbf", "nombre C(10); cuenta I; nota M; monto N(8,2); fecha D",
                  codepage="cp1252", dbf_type="vfp")
    v.open(dbf.READ_WRITE)
    v.append(("uno", 123456, "una nota larga", -5.5, datetime.date(1999, 12, 31)))
    v.append(("dos", -7, "otra", 2, None))
    v.close()

def change(path):
    t = dbf.Table(path)
    t.open(dbf.READ_WRITE)
    with t[0] as r:
        r.nombre = "cambiado"
    t.append()
    t.close()

{"dump": dump, "make": make, "change": change}[sys.argv[1]](sys.argv[2])
)PY";

class CompatTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // A nonzero status means the interpreter or the dbf module is missing; the import error
        // goes to /dev/null and the test is skipped rather than failed.
        if (std::system((std::string(kPython) + " -c 'import dbf' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "python3-dbf is not installed";
        // The script is written into the test folder so peer() can run it by path.
        spit(dir / "peer.py", kPeerScript);
    }
    // Runs the peer; its standard output, or "ERROR ..." when it failed.
    std::string peer(const std::string& mode, const std::filesystem::path& arg) {
        const std::filesystem::path out = dir / "peer.out";
        // Both standard output and standard error go to peer.out, so a Python traceback ends up in
        // the returned text.
        std::string cmd = std::string(kPython) + " '" + (dir / "peer.py").string() + "' " + mode +
                          " '" + arg.string() + "' > '" + out.string() + "' 2>&1";
        int rc = std::system(cmd.c_str());
        std::string text = slurp(out);
        // A successful make or change prints nothing, which is why the tests compare with an empty
        // string; a failure carries the "ERROR" prefix and can never equal an expected dump.
        return rc == 0 ? text : "ERROR " + text;
    }
};

TEST_F(CompatTest, TablesWrittenByThePeerOpenFieldForField) {
    ASSERT_EQ(peer("make", dir), "");
    // Opened as "PY3" though the peer wrote py3.dbf; the area is then found by the lowercase
    // alias.
    ASSERT_TRUE(engine.open("PY3").ok);
    WorkArea& a = engine.area("py3");
    ASSERT_EQ(a.fields().size(), 5u);
    EXPECT_EQ(a.fields()[1].name, "MONTO");
    EXPECT_EQ(a.fields()[1].type, 'N');
    EXPECT_EQ(a.fields()[1].width, 12);
    EXPECT_EQ(a.fields()[1].decimals, 2);
    EXPECT_EQ(a.recCount(), 3u);
    // recCount counts all three records, keyCount only those not deleted.
    EXPECT_EQ(a.keyCount(), 2u); // one deleted
    a.goTop();
    // Character values come back at the field's full width of 20, blank-padded, and in UTF-8
    // though stored as cp1252.
    EXPECT_EQ(a.getC("Nombre"), "Ñandú José Pérez    ");
    EXPECT_DOUBLE_EQ(a.getN("Monto").value(), -1234.56);
    EXPECT_EQ(a.getD("Fecha"), Date::fromYMD(2012, 2, 29));
    EXPECT_TRUE(a.getL("Activo"));
    EXPECT_EQ(a.getN("Cuenta").value(), 7.0);
    // From record 1, skip passes over the deleted record 2 and lands on 3.
    a.skip();
    EXPECT_EQ(a.recno(), 3u);
    EXPECT_EQ(format::RTRIM(a.getC("Nombre")), "àèìòù ÀÈÌÒÙ ¿¡");
    // A null written by the peer reads as an empty date here and, below, as a false logical.
    EXPECT_TRUE(a.getD("Fecha").empty());
    EXPECT_FALSE(a.getL("Activo"));
    a.go(2);
    EXPECT_TRUE(a.deleted());
    EXPECT_EQ(a.getN("Cuenta").value(), -3.0);
    // upper() turns record 3's lowercase accented letters into capitals, which is why the seek
    // spells them in capitals.
    ASSERT_TRUE(a.createTag("nombre", "upper(Nombre)").ok);
    EXPECT_TRUE(a.seek("ÀÈÌÒÙ ÀÈÌÒÙ ¿¡"));

    // A Visual FoxPro table: its integer and memo fields are kept as they are.
    ASSERT_TRUE(engine.open("pyvfp").ok);
    WorkArea& v = engine.area("pyvfp");
    ASSERT_EQ(v.fields().size(), 5u);
    EXPECT_EQ(v.fields()[1].type, 'I');
    EXPECT_EQ(v.fields()[2].type, 'M');
    v.goTop();
    EXPECT_EQ(v.getN("Cuenta").value(), 123456.0);
    EXPECT_DOUBLE_EQ(v.getN("Monto").value(), -5.5);
    EXPECT_EQ(v.getD("Fecha"), Date::fromYMD(1999, 12, 31));
    // The first record's name and the second's amount change here; closeAll writes both before the
    // peer reads the file.
    ASSERT_TRUE(v.put("Nombre", "ñu").ok);
    v.skip();
    ASSERT_TRUE(v.put("Monto", -0.25).ok);
    engine.closeAll();
    // The integer 123456 prints through the peer's number formatting as 123456.0000, and the memo
    // text survives changes to the other fields.
    EXPECT_EQ(peer("dump", dir / "pyvfp.dbf"), "nombre cuenta nota monto fecha\n"
                                               " |ñu|123456.0000|una nota larga|-5.5000|19991231\n"
                                               " |dos|-7.0000|otra|-0.2500|None\n");
}

TEST_F(CompatTest, TablesWrittenHereOpenInThePeer) {
    ASSERT_TRUE(engine
                    .create("Nuestra", {{"Nombre", 'C', 20, 0},
                                        {"Monto", 'N', 12, 2},
                                        {"Fecha", 'D', 8, 0},
                                        {"Activo", 'L', 1, 0},
                                        {"Anio", 'N', 4, 0}})
                    .ok);
    ASSERT_TRUE(engine.open("Nuestra").ok);
    WorkArea& a = engine.area("Nuestra");
    struct Row {
        const char* nombre;
        double monto;
        Date fecha;
        bool activo;
        double anio;
    };
    // The second row is deleted below. An empty Date reaches the peer as None, and the Euro sign
    // and œ must come back unchanged.
    const Row rows[] = {{"Peña Núñez Ávila", -1234.5, Date::fromYMD(2013, 5, 5), true, 2013},
                        {"borrado", 99, {}, false, 1},
                        {"€ œ ¿qué?", 0, {}, false, -12}};
    for (const Row& r : rows) {
        ASSERT_TRUE(a.appendBlank().ok);
        ASSERT_TRUE(a.put("Nombre", r.nombre).ok);
        ASSERT_TRUE(a.put("Monto", r.monto).ok);
        ASSERT_TRUE(a.put("Fecha", r.fecha).ok);
        ASSERT_TRUE(a.putL("Activo", r.activo).ok);
        ASSERT_TRUE(a.put("Anio", r.anio).ok);
    }
    a.go(2);
    ASSERT_TRUE(a.deleteRecord().ok);
    // Keys: 2013 gives "2013", 1 gives "0001", -12 gives "-012". The peer never updates this index
    // file.
    ASSERT_TRUE(a.createTag("Anio", "strZero(Anio,4)").ok);
    // Closing writes the records and the index before the peer opens the file.
    engine.closeAll();
    EXPECT_EQ(peer("dump", dir / "Nuestra.dbf"),
              "nombre monto fecha activo anio\n"
              " |Peña Núñez Ávila|-1234.5000|20130505|T|2013.0000\n"
              "*|borrado|99.0000|None|F|1.0000\n"
              " |€ œ ¿qué?|0.0000|None|F|-12.0000\n");

    // The peer changes the table without keeping our index: the index is found
    // out of date and rebuilt, so seeks see the peer's changes.
    ASSERT_EQ(peer("change", dir / "Nuestra.dbf"), "");
    ASSERT_TRUE(engine.open("Nuestra").ok);
    WorkArea& b = engine.area("Nuestra");
    // The three rows plus the blank one the peer appended.
    EXPECT_EQ(b.recCount(), 4u);
    ASSERT_TRUE(b.addIndex("Nuestra").ok);
    // Record 2 is still deleted; the renamed record, record 3 and the appended blank record make
    // the rebuilt tag's 3 keys.
    EXPECT_EQ(b.keyCount(), 3u);
    EXPECT_TRUE(b.seek("2013"));
    EXPECT_EQ(format::RTRIM(b.getC("Nombre")), "cambiado");
    b.goTop();
    EXPECT_EQ(b.recno(), 3u); // -012 sorts first
}

} // namespace
} // namespace tables::test
