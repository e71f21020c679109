// Staged, checked extraction of ZIP archives.
#include "platform/zip/archive.h"
#include "support/makezip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_rv::ZipEntry;

// Reads the whole file as raw bytes. A missing file gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
void spit(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    // Creates the parent folders first, so a test can write deep paths in one call.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

// A sandbox with the target folder inside it, so a write outside the target shows.
struct Sandbox {
    // The pid plus the clock count keep sandboxes apart across processes and between tests in one
    // run.
    fs::path root = fs::temp_directory_path() /
                    ("rv-zip-" + std::to_string(::getpid()) + "-" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::path target = root / "prog";
    fs::path archive = root / "a.zip";
    Sandbox() { fs::create_directories(target); }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Every file and folder below root but the archive, with the contents of files.
    std::map<std::string, std::string> tree() const {
        std::map<std::string, std::string> t;
        // The iterator does not descend through folder links, so a write into a linked folder
        // outside root would not appear under the link.
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (e.path() == archive) continue;
            const auto rel = fs::relative(e.path(), root).string();
            // Links are checked first because is_directory follows a link to its target.
            t[rel] = e.is_symlink() ? "->" : e.is_directory() ? "/" : slurp(e.path());
        }
        return t;
    }
};

// Separators, case and a leading "./" are normalised. "DATOS\TIndices.DBF" replaces the existing
// datos/tindices.dbf, while new entries keep their own case. The folder entry is one of the five
// names but not one of the four files written. The 0755 mode gives owner execute without others
// write, and the NUL and CRLF bytes come through unchanged.
TEST(ExtractAll, WritesEveryEntryAtItsPathReplacingFilesMatchedWithoutCase) {
    Sandbox s;
    spit(s.target / "datos" / "tindices.dbf", "viejo indices");
    spit(s.target / "datos" / "otro.dbf", "se queda");
    ASSERT_TRUE(testing_rv::makeZip(
        s.archive, {{"DATOS/", "", ZipEntry::Folder},
                    {"DATOS\\TIndices.DBF", "nuevo indices"},
                    {"datos/nueva/Tablas.dbf", "tablas"},
                    {"./rerevoru", "#!/bin/sh\n", ZipEntry::File, 0755},
                    {"leeme.txt", std::string("a\0b\r\n", 5)}}));
    EXPECT_EQ(ziparchive::entryNames(s.archive).size(), 5u);
    const auto x = ziparchive::extractAll(s.archive, s.target);
    ASSERT_TRUE(x.ok) << x.error;
    EXPECT_EQ(x.files.size(), 4u);
    EXPECT_EQ(s.tree(), (std::map<std::string, std::string>{
                            {"prog", "/"},
                            {"prog/datos", "/"},
                            {"prog/datos/tindices.dbf", "nuevo indices"},
                            {"prog/datos/otro.dbf", "se queda"},
                            {"prog/datos/nueva", "/"},
                            {"prog/datos/nueva/Tablas.dbf", "tablas"},
                            {"prog/rerevoru", "#!/bin/sh\n"},
                            {"prog/leeme.txt", std::string("a\0b\r\n", 5)}}));
    const auto perms = fs::status(s.target / "rerevoru").permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(perms & fs::perms::others_write, fs::perms::none);
}

TEST(ExtractAll, HostileEntriesRefuseTheWholeArchive) {
    const std::vector<ZipEntry> hostile = {
        {"../fuera.txt", "x"},
        {"datos/../../fuera.txt", "x"},
        {"..\\fuera.txt", "x"},
        {"/tmp/fuera.txt", "x"},
        {"\\fuera.txt", "x"},
        {"C:/fuera.txt", "x"},
        {"C:fuera.txt", "x"},
        {"enlace", "/etc/passwd", ZipEntry::Link},
        {"datos/arch:flujo", "x"},
    };
    // Each hostile name gets a fresh sandbox, so one refusal cannot leave state for the next.
    for (const auto& h : hostile) {
        SCOPED_TRACE(h.name);
        Sandbox s;
        spit(s.target / "tablas.dbf", "original");
        // A good entry before the bad one must not be written either.
        ASSERT_TRUE(testing_rv::makeZip(s.archive, {{"tablas.dbf", "nuevo"}, h}));
        const auto before = s.tree();
        const auto x = ziparchive::extractAll(s.archive, s.target);
        EXPECT_FALSE(x.ok);
        // The error must name the entry that caused the refusal.
        EXPECT_NE(x.error.find(h.name), std::string::npos) << x.error;
        EXPECT_EQ(s.tree(), before);
    }
}

TEST(ExtractAll, RefusesToWriteThroughALinkOfTheTarget) {
    Sandbox s;
    fs::create_directories(s.root / "otra");
    // target/datos is a link to a folder outside the target, and the entry "DATOS/tablas.dbf"
    // would land inside it.
    fs::create_directory_symlink(s.root / "otra", s.target / "datos");
    ASSERT_TRUE(testing_rv::makeZip(s.archive, {{"DATOS/tablas.dbf", "x"}}));
    const auto before = s.tree();
    const auto x = ziparchive::extractAll(s.archive, s.target);
    EXPECT_FALSE(x.ok);
    EXPECT_EQ(s.tree(), before);
    // Nothing reached the linked folder through the link.
    EXPECT_TRUE(fs::is_empty(s.root / "otra"));
}

TEST(ExtractAll, DamagedOrMissingArchivesChangeNothing) {
    Sandbox s;
    spit(s.target / "a.dbf", "original a");
    spit(s.target / "b.dbf", "original b");
    const std::string marker(200, 'Q');
    // Three failures follow: a damaged entry, bytes that are not an archive, and a missing file.
    // None of them may touch the tree.
    ASSERT_TRUE(testing_rv::makeZip(s.archive, {{"a.dbf", "nuevo a"}, {"b.dbf", marker}}, true));
    ASSERT_TRUE(testing_rv::damage(s.archive, marker));
    const auto before = s.tree();
    auto x = ziparchive::extractAll(s.archive, s.target);
    EXPECT_FALSE(x.ok);
    // The error names the damaged entry.
    EXPECT_NE(x.error.find("b.dbf"), std::string::npos) << x.error;
    EXPECT_EQ(s.tree(), before);

    spit(s.archive, "esto no es un zip");
    x = ziparchive::extractAll(s.archive, s.target);
    EXPECT_FALSE(x.ok);
    EXPECT_EQ(s.tree(), before);

    fs::remove(s.archive);
    x = ziparchive::extractAll(s.archive, s.target);
    EXPECT_FALSE(x.ok);
    // A missing archive lists no entries.
    EXPECT_TRUE(ziparchive::entryNames(s.archive).empty());
    EXPECT_EQ(s.tree(), before);
}

// In the target, "ayuda" is a folder, while the archive brings a file of that name after earlier
// entries were already placed. The failure must put rerevoru back, remove the new "nuevo" folder
// and report that restoring succeeded.
TEST(ExtractAll, AFailedReplacementHalfWayPutsTheOldFilesBack) {
    Sandbox s;
    spit(s.target / "rerevoru", "programa viejo");
    spit(s.target / "ayuda" / "dentro.txt", "una carpeta donde el archivo trae un archivo");
    ASSERT_TRUE(testing_rv::makeZip(s.archive, {{"rerevoru", "programa nuevo"},
                                                {"nuevo/archivo.txt", "nuevo"},
                                                {"ayuda", "archivo"},
                                                {"zzz.txt", "ultimo"}}));
    const auto before = s.tree();
    const auto x = ziparchive::extractAll(s.archive, s.target);
    EXPECT_FALSE(x.ok);
    EXPECT_FALSE(x.restoreFailed);
    EXPECT_NE(x.error.find("ayuda"), std::string::npos) << x.error;
    EXPECT_EQ(s.tree(), before);
}

} // namespace
