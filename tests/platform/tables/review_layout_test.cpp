// The bytes the engine writes, checked against the published dBase III / FoxPro
// layout one by one, and the xBase navigation rules at the edges of a scope.
#include "tablestest.h"

#include "platform/format/date.h"
#include "platform/format/number.h"

#include <ctime>

namespace tables::test {
namespace {

using format::Date;

class ReviewLayoutTest : public TablesTest {
protected:
    static int u8(const std::string& s, std::size_t at) {
        return static_cast<unsigned char>(s.at(at));
    }
    static int u16(const std::string& s, std::size_t at) { return u8(s, at) | u8(s, at + 1) << 8; }
    static std::uint32_t u32(const std::string& s, std::size_t at) {
        return static_cast<std::uint32_t>(u16(s, at)) | static_cast<std::uint32_t>(u16(s, at + 2))
                                                            << 16;
    }

    struct Expect {
        const char* name;
        char type;
        int width, decimals;
    };

    // Every header byte of a dBase III / FoxPro table without memo, whose reserved
    // bytes (12-27, 30-31; dBase IV's transaction and encryption flags at 14 and
    // 15 among them) are zero once the table is closed.
    static void checkHeader(const std::string& f, const std::vector<Expect>& fields,
                            std::uint32_t count, int tableFlags) {
        ASSERT_GE(f.size(), 32u);
        EXPECT_EQ(u8(f, 0), 0x03);
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        EXPECT_EQ(u8(f, 1), tm.tm_year); // years since 1900, as dBase III counts them
        EXPECT_EQ(u8(f, 2), tm.tm_mon + 1);
        EXPECT_EQ(u8(f, 3), tm.tm_mday);
        EXPECT_EQ(u32(f, 4), count);
        const int headerLen =
            32 + 32 * static_cast<int>(fields.size()) + 1; // no backlink outside VFP
        EXPECT_EQ(u16(f, 8), headerLen);
        int recLen = 1;
        for (const Expect& e : fields) recLen += e.width;
        EXPECT_EQ(u16(f, 10), recLen);
        for (int i = 12; i <= 27; ++i)
            EXPECT_EQ(u8(f, static_cast<std::size_t>(i)), 0) << "header byte " << i;
        EXPECT_EQ(u8(f, 28), tableFlags);
        EXPECT_EQ(u8(f, 29), 0x03); // Windows ANSI
        EXPECT_EQ(u8(f, 30), 0);
        EXPECT_EQ(u8(f, 31), 0);
        int offset = 1;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            SCOPED_TRACE(fields[i].name);
            const std::size_t at = 32 + 32 * i;
            std::string name(fields[i].name);
            for (std::size_t k = 0; k < 11; ++k)
                EXPECT_EQ(f.at(at + k), k < name.size() ? name[k] : '\0') << "name byte " << k;
            EXPECT_EQ(f.at(at + 11), fields[i].type);
            EXPECT_EQ(u32(f, at + 12),
                      static_cast<std::uint32_t>(offset)); // displacement in the record
            EXPECT_EQ(u8(f, at + 16), fields[i].width);
            EXPECT_EQ(u8(f, at + 17), fields[i].decimals);
            for (std::size_t k = 18; k < 32; ++k)
                EXPECT_EQ(u8(f, at + k), 0) << "descriptor byte " << k;
            offset += fields[i].width;
        }
        EXPECT_EQ(u8(f, static_cast<std::size_t>(headerLen - 1)), 0x0D);
        // Records follow the terminator at once; one end-of-file mark closes the file.
        const std::size_t end =
            static_cast<std::size_t>(headerLen) + count * static_cast<std::size_t>(recLen);
        ASSERT_EQ(f.size(), end + 1);
        EXPECT_EQ(u8(f, end), 0x1A);
    }

    static std::string record(const std::string& f, std::uint32_t recno) {
        const std::size_t hl = static_cast<std::size_t>(u16(f, 8)),
                          rl = static_cast<std::size_t>(u16(f, 10));
        return f.substr(hl + (recno - 1) * rl, rl);
    }

    const std::vector<Expect> people{{"NOMBRE", 'C', 10, 0},
                                     {"APROP", 'N', 8, 4},
                                     {"IMPORTE", 'N', 12, 2},
                                     {"FECHA", 'D', 8, 0},
                                     {"ACTIVO", 'L', 1, 0}};

    void makePeople(const std::string& name) {
        ASSERT_TRUE(engine
                        .create(name, {{"Nombre", 'C', 10, 0},
                                       {"AProp", 'N', 8, 4},
                                       {"Importe", 'N', 12, 2},
                                       {"Fecha", 'D', 8, 0},
                                       {"Activo", 'L', 1, 0}})
                        .ok);
    }
    void fillPeople(WorkArea& a) {
        ASSERT_TRUE(a.appendBlank().ok);
        ASSERT_TRUE(a.put("Nombre", "Peña").ok);
        ASSERT_TRUE(a.put("AProp", 33.3333).ok);
        ASSERT_TRUE(a.put("Importe", -1234.5).ok);
        ASSERT_TRUE(a.put("Fecha", Date::fromYMD(2024, 2, 29)).ok);
        ASSERT_TRUE(a.putL("Activo", true).ok);
        ASSERT_TRUE(a.appendBlank().ok); // left blank
        ASSERT_TRUE(a.appendBlank().ok);
        ASSERT_TRUE(a.put("Nombre", "Borrado").ok);
        ASSERT_TRUE(a.put("Importe", 0.0).ok);
        ASSERT_TRUE(a.put("Fecha", Date()).ok);
        ASSERT_TRUE(a.deleteRecord().ok);
    }
};

TEST_F(ReviewLayoutTest, NewTableHeaderAndRecordsFollowTheDBaseIIILayout) {
    makePeople("Personas");
    checkHeader(slurp(dir / "Personas.dbf"), people, 0, 0x00);

    for (OpenMode mode : {OpenMode::Exclusive, OpenMode::Shared}) {
        SCOPED_TRACE(mode == OpenMode::Exclusive ? "exclusive" : "shared");
        makePeople("Personas");
        ASSERT_TRUE(engine.open("Personas", "", mode).ok);
        fillPeople(engine.area("Personas"));
        engine.closeAll();
        const std::string f = slurp(dir / "Personas.dbf");
        if (mode == OpenMode::Exclusive) {
            checkHeader(f, people, 3, 0x00);
        } else {
            // Shared writers keep a change mark in the multi-user bytes 16-19, which
            // the published layouts reserve and their readers skip.
            std::string g = f;
            for (std::size_t i = 16; i < 20; ++i) g[i] = '\0';
            checkHeader(g, people, 3, 0x00);
        }
        EXPECT_EQ(record(f, 1), std::string(" Pe\xF1") + "a      " + " 33.3333" + "    -1234.50" +
                                    "20240229" + "T");
        EXPECT_EQ(record(f, 2),
                  std::string(1 + 10 + 8 + 12 + 8 + 1, ' ')); // blank numbers, date and logical
        EXPECT_EQ(record(f, 3), std::string("*Borrado   ") + std::string(8, ' ') + "        0.00" +
                                    std::string(8, ' ') + " ");
    }
}

TEST_F(ReviewLayoutTest, IndexedCopiedAndPackedTablesKeepTheLayout) {
    makePeople("Personas");
    ASSERT_TRUE(engine.open("Personas").ok);
    WorkArea& a = engine.area("Personas");
    fillPeople(a);
    ASSERT_TRUE(a.createTag("nombre", "upper(Nombre)").ok);
    ASSERT_TRUE(a.copyTo(dir / "Copia.dbf").ok);
    engine.closeAll();
    // The structural index flag, and no private mark left behind once closed.
    checkHeader(slurp(dir / "Personas.dbf"), people, 3, 0x01);
    // A copy has no index: its flag stays clear. The visible records only, in tag order.
    const std::string copy = slurp(dir / "Copia.dbf");
    checkHeader(copy, people, 2, 0x00);
    EXPECT_EQ(record(copy, 1)[0], ' ');
    EXPECT_EQ(record(copy, 1).substr(1, 10), std::string(10, ' ')); // the blank name sorts first
    EXPECT_EQ(record(copy, 2).substr(1, 10), "Pe\xF1"
                                             "a      ");

    ASSERT_TRUE(engine.open("Personas").ok);
    ASSERT_TRUE(engine.area("Personas").addIndex("Personas").ok);
    ASSERT_TRUE(engine.area("Personas").pack().ok);
    engine.closeAll();
    checkHeader(slurp(dir / "Personas.dbf"), people, 2, 0x01);

    ASSERT_TRUE(engine.open("Personas").ok);
    ASSERT_TRUE(engine.area("Personas").zap().ok);
    engine.closeAll();
    checkHeader(slurp(dir / "Personas.dbf"), people, 0, 0x01);
}

TEST_F(ReviewLayoutTest, NavigationAtTheEdgesOfAScopeBehavesAsXBase) {
    ASSERT_TRUE(engine.create("Con_Tab", {{"Numero", 'N', 3, 0}, {"Reng", 'N', 3, 0}}).ok);
    ASSERT_TRUE(engine.open("Con_Tab").ok);
    WorkArea& a = engine.area("Con_Tab");
    const int rows[][2] = {{1, 1}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {2, 4}};
    for (auto& r : rows) {
        ASSERT_TRUE(a.appendBlank().ok);
        ASSERT_TRUE(a.put("Numero", static_cast<double>(r[0])).ok);
        ASSERT_TRUE(a.put("Reng", static_cast<double>(r[1])).ok);
    }
    a.go(3); // table 2, row 2
    ASSERT_TRUE(a.deleteRecord().ok);
    ASSERT_TRUE(a.createTag("numero", "strZero(Numero,3)").ok);

    // A miss leaves the table at end of file with blank fields.
    EXPECT_FALSE(a.seek("004"));
    EXPECT_FALSE(a.found());
    EXPECT_TRUE(a.eof());
    EXPECT_EQ(a.recno(), a.recCount() + 1);
    EXPECT_EQ(a.keyNo(), 0u);
    EXPECT_EQ(a.getN("Numero").value(), 0.0);
    // Exact: a part of the key does not match; trailing blanks do.
    EXPECT_FALSE(a.seek("00"));
    EXPECT_TRUE(a.seek("003 "));
    EXPECT_EQ(a.recno(), 5u);

    a.setScopeTop("002");
    a.setScopeBottom("002");
    a.goTop();
    ASSERT_FALSE(a.eof());
    EXPECT_FALSE(a.bof());
    EXPECT_EQ(a.recno(), 2u);
    EXPECT_EQ(a.keyNo(), 1u);
    EXPECT_EQ(a.keyCount(), 3u); // the deleted row is out
    // Before the first row of the scope: beginning of file, still on that row.
    a.skip(-1);
    EXPECT_TRUE(a.bof());
    EXPECT_FALSE(a.eof());
    EXPECT_EQ(a.recno(), 2u);
    EXPECT_EQ(a.keyNo(), 1u);
    a.skip(1);
    EXPECT_FALSE(a.bof());
    EXPECT_EQ(a.recno(), 4u);
    EXPECT_EQ(a.keyNo(), 2u);
    a.skip(5);
    EXPECT_TRUE(a.eof());
    EXPECT_EQ(a.keyNo(), 0u);
    a.skip(1); // stays at end of file
    EXPECT_TRUE(a.eof());
    a.skip(-1); // back from end of file: the last row of the scope
    EXPECT_FALSE(a.eof());
    EXPECT_EQ(a.recno(), 6u);
    EXPECT_EQ(a.keyNo(), 3u);
    a.skip(-10);
    EXPECT_TRUE(a.bof());
    EXPECT_EQ(a.recno(), 2u);
    // Seeks stay inside the scope; the deleted row's key is not found either.
    EXPECT_FALSE(a.seek("001"));
    EXPECT_TRUE(a.eof());
    EXPECT_TRUE(a.seek("002"));
    EXPECT_EQ(a.recno(), 2u);
    // Deleting the current row: the next skip goes on to the following one.
    a.skip(1);
    ASSERT_EQ(a.recno(), 4u);
    ASSERT_TRUE(a.deleteRecord().ok);
    a.skip(1);
    EXPECT_EQ(a.recno(), 6u);
    EXPECT_EQ(a.keyNo(), 2u);
    EXPECT_EQ(a.keyCount(), 2u);
    a.clearScope();
    a.goTop();
    EXPECT_EQ(a.keyCount(), 4u);

    // Natural order hides deleted rows at both ends too.
    ASSERT_TRUE(a.setOrder(0));
    a.go(1);
    ASSERT_TRUE(a.deleteRecord().ok);
    a.goTop();
    EXPECT_EQ(a.recno(), 2u);
    a.skip(-1);
    EXPECT_TRUE(a.bof());
    EXPECT_EQ(a.recno(), 2u);
    EXPECT_EQ(a.keyNo(), 2u); // the record number without a tag
    a.goBottom();
    EXPECT_EQ(a.recno(), 6u);
    a.skip(1);
    EXPECT_TRUE(a.eof());
    EXPECT_EQ(a.recno(), 7u);
}

TEST_F(ReviewLayoutTest, LocksGoWithUnlockAndClose) {
    makePeople("Personas");
    ASSERT_TRUE(engine.open("Personas", "", OpenMode::Shared).ok);
    fillPeople(engine.area("Personas"));
    engine.area("Personas").unlock();
    Engine other;
    other.setDefaultFolder(dir);
    ASSERT_TRUE(other.open("Personas", "", OpenMode::Shared).ok);
    WorkArea& a = engine.area("Personas");
    WorkArea& b = other.area("Personas");
    a.go(1);
    b.go(1);
    ASSERT_TRUE(a.lock());
    EXPECT_FALSE(b.lock());
    engine.close("Personas");
    EXPECT_TRUE(b.lock());
    // A record appended by a shared copy is locked for it until it unlocks.
    ASSERT_TRUE(b.appendBlank().ok);
    ASSERT_TRUE(engine.open("Personas", "", OpenMode::Shared).ok);
    WorkArea& c = engine.area("Personas");
    c.go(4);
    EXPECT_FALSE(c.lock());
    b.unlock();
    EXPECT_TRUE(c.lock());
    c.go(1);
    EXPECT_TRUE(c.lock());
}

} // namespace
} // namespace tables::test

namespace tables::test {
namespace {

// A Visual FoxPro table as that engine writes it: version 0x30, the 263-byte
// backlink after the terminator, a binary integer field and the hidden null-flags
// field. Appends and packs here keep its layout, and a blank record holds what
// that engine holds in a blank record (binary fields as zero bytes).
TEST_F(ReviewLayoutTest, VisualFoxProTablesKeepTheirLayoutAndBlankBinaryFields) {
    struct F {
        const char* name;
        char type;
        int width;
        int flags;
    };
    const F fields[] = {{"NOMBRE", 'C', 10, 0},
                        {"CUENTA", 'I', 4, 0},
                        {"MONTO", 'N', 8, 0},
                        {"_NullFlags", '0', 1, 0x05}};
    const int n = 4;
    const int headerLen = 32 + 32 * n + 1 + 263;
    const int recLen = 1 + 10 + 4 + 8 + 1;
    std::string h(static_cast<std::size_t>(headerLen), '\0');
    h[0] = 0x30;
    h[1] = 124;
    h[2] = 5;
    h[3] = 17;
    h[4] = 1;
    h[8] = static_cast<char>(headerLen & 0xFF);
    h[9] = static_cast<char>(headerLen >> 8);
    h[10] = static_cast<char>(recLen);
    h[29] = 0x03;
    int offset = 1;
    for (int i = 0; i < n; ++i) {
        const std::size_t at = 32 + 32 * static_cast<std::size_t>(i);
        std::string name(fields[i].name);
        std::copy(name.begin(), name.end(), h.begin() + static_cast<std::ptrdiff_t>(at));
        h[at + 11] = fields[i].type;
        h[at + 12] = static_cast<char>(offset);
        h[at + 16] = static_cast<char>(fields[i].width);
        h[at + 18] = static_cast<char>(fields[i].flags);
        offset += fields[i].width;
    }
    h[32 + 32 * n] = 0x0D;
    const std::string backlink = std::string("..\\datos\\oficina.dbc");
    std::copy(backlink.begin(), backlink.end(), h.begin() + 32 + 32 * n + 1);
    std::string rec = std::string(" Antiguo   ") + std::string("\x07\x00\x00\x00", 4) + "      12" +
                      std::string(1, '\0');
    spit(dir / "Vfp.dbf", h + rec + "\x1A");

    ASSERT_TRUE(engine.open("Vfp").ok);
    WorkArea& a = engine.area("Vfp");
    EXPECT_EQ(a.getC("Nombre"), "Antiguo   ");
    EXPECT_EQ(a.getN("Cuenta").value(), 7.0);
    ASSERT_TRUE(a.appendBlank().ok);
    EXPECT_EQ(a.getN("Cuenta").value(), 0.0);
    ASSERT_TRUE(a.put("Nombre", "Nuevo").ok);
    ASSERT_TRUE(a.appendBlank().ok);
    ASSERT_TRUE(a.deleteRecord().ok);
    engine.closeAll();
    std::string f = slurp(dir / "Vfp.dbf");
    ASSERT_EQ(f.size(), static_cast<std::size_t>(headerLen + 3 * recLen + 1));
    EXPECT_EQ(u8(f, 0), 0x30);
    EXPECT_EQ(u32(f, 4), 3u);
    EXPECT_EQ(u16(f, 8), headerLen);
    EXPECT_EQ(f.substr(32, static_cast<std::size_t>(headerLen - 32)),
              h.substr(32)); // fields and backlink untouched
    EXPECT_EQ(record(f, 1), rec);
    EXPECT_EQ(record(f, 2), std::string(" Nuevo     ") + std::string(4, '\0') +
                                std::string(8, ' ') + std::string(1, '\0'));
    EXPECT_EQ(record(f, 3), std::string("*") + std::string(10, ' ') + std::string(4, '\0') +
                                std::string(8, ' ') + std::string(1, '\0'));
    EXPECT_EQ(u8(f, f.size() - 1), 0x1A);

    ASSERT_TRUE(engine.open("Vfp").ok);
    ASSERT_TRUE(engine.area("Vfp").pack().ok);
    engine.closeAll();
    f = slurp(dir / "Vfp.dbf");
    ASSERT_EQ(f.size(), static_cast<std::size_t>(headerLen + 2 * recLen + 1));
    EXPECT_EQ(u8(f, 0), 0x30);
    EXPECT_EQ(u32(f, 4), 2u);
    EXPECT_EQ(f.substr(32, static_cast<std::size_t>(headerLen - 32)), h.substr(32));
    EXPECT_EQ(record(f, 2).substr(11, 4), std::string(4, '\0'));
    EXPECT_EQ(u8(f, f.size() - 1), 0x1A);
}

} // namespace
} // namespace tables::test

namespace tables::test {
namespace {

// dBase III as older writers leave it: garbage after the NUL that ends a field
// name, an extra byte after the terminator counted in the header length, and the
// year byte as the last two digits. Records are found from the header length and
// written back there; the bytes we do not own stay as they were.
TEST_F(ReviewLayoutTest, OlderDBaseIIIHeadersOpenAndStayAsTheyWere) {
    const int headerLen = 32 + 32 * 2 + 2;
    const int recLen = 1 + 5 + 3;
    std::string h(static_cast<std::size_t>(headerLen), '\0');
    h[0] = 0x03;
    h[1] = 99;
    h[2] = 12;
    h[3] = 31;
    h[4] = 1;
    h[8] = static_cast<char>(headerLen);
    h[10] = static_cast<char>(recLen);
    const std::string d1 = std::string("CLAVE\0xq\x01zz", 11) + "C";
    const std::string d2 = std::string("NUM\0garbage", 11) + "N";
    std::copy(d1.begin(), d1.end(), h.begin() + 32);
    h[32 + 16] = 5;
    std::copy(d2.begin(), d2.end(), h.begin() + 64);
    h[64 + 16] = 3;
    h[96] = 0x0D;
    h[97] = 0x00;
    spit(dir / "VIEJA.DBF", h + " abcde  7" + "\x1A");

    ASSERT_TRUE(engine.open("vieja").ok);
    WorkArea& a = engine.area("vieja");
    ASSERT_EQ(a.fields().size(), 2u);
    EXPECT_EQ(a.fields()[0].name, "CLAVE");
    EXPECT_EQ(a.fields()[1].name, "NUM");
    EXPECT_EQ(a.getC("clave"), "abcde");
    EXPECT_EQ(a.getN("num").value(), 7.0);
    ASSERT_TRUE(a.appendBlank().ok);
    ASSERT_TRUE(a.put("Num", -12.0).ok);
    engine.closeAll();
    const std::string f = slurp(dir / "VIEJA.DBF");
    ASSERT_EQ(f.size(), static_cast<std::size_t>(headerLen + 2 * recLen + 1));
    EXPECT_EQ(u32(f, 4), 2u);
    EXPECT_EQ(f.substr(4 + 4, static_cast<std::size_t>(headerLen - 8)),
              h.substr(8)); // only date and count move
    EXPECT_EQ(record(f, 2), "      -12");
    EXPECT_EQ(u8(f, f.size() - 1), 0x1A);
}

} // namespace
} // namespace tables::test
