// The updater's run: where it refuses to run, how it waits for the calculator, the
// signature, the swap that puts the old files back, the announcement and the restart.
#include "updater/updater.h"

#include "datastore/tempfolder.h"
#include "support/makezip.h"
#include "support/signing.h"
#include "update/handover/programlock.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing_rv::readFile;
using testing_rv::TempProgramFolder;
using testing_rv::writeFile;
using testing_rv::ZipEntry;
using updater::Outcome;

// Records the boxes and, at the announcement, what the program file then holds.
struct Boxes : kit::RecordingPrompter {
    fs::path watched;
    std::string atInfo;
protected:
    // Reads the watched file at the moment the announcement shows, so a test can tell whether the
    // swap came first.
    void showInfo(const std::string& text, const std::string& title) override {
        atInfo = readFile(watched);
        kit::RecordingPrompter::showInfo(text, title);
    }
};

class Updater : public ::testing::Test {
protected:
    TempProgramFolder folder{false, true};
    testing_rv::TestSigningKey key;
    Boxes ui;
    std::vector<fs::path> started;
    updater::Options options;

    fs::path prog() const { return folder.prog(); }

    // INICIA.DBF marks the folder as a program folder; the old program and old picture are there
    // to be replaced.
    void SetUp() override {
        writeFile(prog() / "INICIA.DBF", "tabla de inicio");
        writeFile(prog() / "rerevoru", "programa viejo");
        writeFile(prog() / "Ayuda.BMP", "dibujo viejo");
        ui.watched = prog() / "rerevoru";
        options.programKey = key.publicHex();
        // A 300 ms wait keeps the still-running case short.
        options.waitForProgram = std::chrono::milliseconds(300);
        // Launching is replaced by a recorder that returns true, so no process is started.
        options.launch = [this](const fs::path& p, const fs::path&) {
            started.push_back(p);
            return true;
        };
    }
    void putArchive(const std::vector<ZipEntry>& entries, bool sign = true) {
        ASSERT_TRUE(testing_rv::makeZip(prog() / "rerevoru.zip", entries));
        // With sign false no signature file is written.
        if (sign) writeFile(prog() / "rerevoru.zip.sig", key.signFile(prog() / "rerevoru.zip"));
    }
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> m;
        for (const auto& e : fs::recursive_directory_iterator(prog()))
            if (e.is_regular_file() && e.path().extension() != ".lck") m[fs::relative(e.path(), prog()).string()] = readFile(e.path());
        return m;
    }
};

TEST_F(Updater, InstallsThenAnnouncesThenRestarts) {
    // "AYUDA.bmp" in the archive must replace the existing "Ayuda.BMP" rather than sit beside it.
    putArchive({{"rerevoru", "programa nuevo", ZipEntry::File, 0755}, {"AYUDA.bmp", "dibujo nuevo"}});
    EXPECT_EQ(updater::RUNUPDATER(prog(), ui, options), Outcome::Updated);
    EXPECT_EQ(readFile(prog() / "rerevoru"), "programa nuevo");
    EXPECT_EQ(readFile(prog() / "Ayuda.BMP"), "dibujo nuevo");
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "info");
    EXPECT_EQ(ui.calls[0].text, "La actualizacion ha sido efectuada. El programa se reiniciara automaticamente");
    EXPECT_EQ(ui.calls[0].title, "Information");
    EXPECT_EQ(ui.atInfo, "programa nuevo"); // announced after the swap
    EXPECT_EQ(started, std::vector<fs::path>{prog() / "rerevoru"});
    EXPECT_TRUE(fs::exists(prog() / "rerevoru.zip")); // the archive stays
}

TEST_F(Updater, RefusesToRunOutsideAProgramFolder) {
    putArchive({{"rerevoru", "programa nuevo"}});
    // Without INICIA.DBF the folder is refused as a program folder.
    fs::remove(prog() / "INICIA.DBF");
    const auto before = files();
    EXPECT_EQ(updater::RUNUPDATER(prog(), ui, options), Outcome::NotProgramFolder);
    EXPECT_EQ(files(), before);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "stop");
    EXPECT_TRUE(started.empty());
}

TEST_F(Updater, WaitsForTheCalculatorToEnd) {
    putArchive({{"rerevoru", "programa nuevo"}});
    update::ProgramLock calculator;
    // Holding the lock plays the running calculator.
    ASSERT_TRUE(calculator.tryAcquire(prog()));
    // Still running after the wait: nothing is touched.
    const auto before = files();
    // The lock is still held when the 300 ms wait ends.
    EXPECT_EQ(updater::RUNUPDATER(prog(), ui, options), Outcome::ProgramStillRunning);
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(started.empty());
    // Ends while the updater waits: the update goes on.
    ui.calls.clear();
    // Five seconds of wait easily covers the release that comes after 200 ms, so this run ends
    // Updated.
    options.waitForProgram = std::chrono::seconds(5);
    std::thread ends([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        calculator.release();
    });
    EXPECT_EQ(updater::RUNUPDATER(prog(), ui, options), Outcome::Updated);
    ends.join();
    EXPECT_EQ(readFile(prog() / "rerevoru"), "programa nuevo");
}

TEST_F(Updater, AnArchiveWithoutAValidSignatureIsNotInstalled) {
    // First there is no signature at all, then a signature from a different key; both must give
    // BadSignature.
    putArchive({{"rerevoru", "programa nuevo"}}, false);
    const auto unsignedFiles = files();
    EXPECT_EQ(updater::RUNUPDATER(prog(), ui, options), Outcome::BadSignature);
    EXPECT_EQ(files(), unsignedFiles);
    testing_rv::TestSigningKey other;
    writeFile(prog() / "rerevoru.zip.sig", other.signFile(prog() / "rerevoru.zip"));
    const auto before = files();
    EXPECT_EQ(updater::RUNUPDATER(prog(), ui, options), Outcome::BadSignature);
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(started.empty());
    for (const auto& c : ui.calls) EXPECT_EQ(c.kind, "stop");
}

TEST_F(Updater, AFailedSwapPutsTheOldProgramBackAndDoesNotRestart) {
    // "ayuda" is a folder of the program folder; the archive brings a file of that name.
    fs::create_directories(prog() / "ayuda");
    writeFile(prog() / "ayuda" / "indice.txt", "ayuda");
    putArchive({{"rerevoru", "programa nuevo"}, {"nuevo.txt", "nuevo"}, {"ayuda", "archivo"}});
    const auto before = files();
    EXPECT_EQ(updater::RUNUPDATER(prog(), ui, options), Outcome::UnpackFailed);
    EXPECT_EQ(files(), before);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text, "No pudo descomprimirse el archivo de programa");
    EXPECT_EQ(ui.calls[0].title, "Stop");
    EXPECT_TRUE(started.empty());
}

TEST_F(Updater, MissingOrHostileArchivesChangeNothing) {
    const auto before = files();
    // With no archive at all the result is also UnpackFailed.
    EXPECT_EQ(updater::RUNUPDATER(prog(), ui, options), Outcome::UnpackFailed);
    EXPECT_EQ(files(), before);
    // An entry reaching the parent folder makes the whole archive be refused, its good entry
    // included.
    putArchive({{"rerevoru", "programa nuevo"}, {"../fuera", "x"}});
    const auto withArchive = files();
    EXPECT_EQ(updater::RUNUPDATER(prog(), ui, options), Outcome::UnpackFailed);
    EXPECT_EQ(files(), withArchive);
    EXPECT_FALSE(fs::exists(prog().parent_path() / "fuera"));
    EXPECT_TRUE(started.empty());
}

} // namespace
