// The hand-over of a program update: the archive and its signature fetched, the
// signature checked, the updater started (or the program going on when it is not).
#include "updatefixture.h"

namespace {

namespace fs = std::filesystem;
using testing_rv::readFile;
using testing_rv::UpdateFixture;
using update::Next;

// The one stop message expected for every kind of signature failure.
const std::string kBadSig =
    "El archivo de programa descargado no tiene una firma valida. No se instalo la actualizacion";

// env.launch is replaced by a recorder, so no updater really starts; launchWorks decides what the
// recorder returns. The served archive is a real zip with one entry marked 0755. It is built in
// the work folder, read into memory and removed again, so only the server holds it.
class ProgramUpdate : public UpdateFixture {
protected:
    testing_rv::TestSigningKey key;
    std::vector<std::pair<fs::path, fs::path>> started;
    bool launchWorks = true;
    std::string archive;

    void SetUp() override {
        UpdateFixture::SetUp();
        env.settings.programKey = key.publicHex();
        env.launch = [this](const fs::path& p, const fs::path& f) {
            started.emplace_back(p, f);
            return launchWorks;
        };
        const fs::path zip = work() / "hecho.zip";
        ASSERT_TRUE(testing_rv::makeZip(zip, {{"rerevoru", "#!/bin/sh\n", testing_rv::ZipEntry::File, 0755}}));
        archive = readFile(zip);
        fs::remove(zip);
        server().put("Corvana/rerevoru.zip", archive);
    }
};

// The updater is started once, from the program folder and in it, and the result is Quit. The
// archive and its signature are left in the program folder, TIndices is closed, and no message is
// shown.
TEST_F(ProgramUpdate, ASignedArchiveIsHandedToTheUpdater) {
    server().put("Corvana/rerevoru.zip.sig", key.sign(archive));
    EXPECT_EQ(update::ACTUALIZAPROGRAMA(work(), prog(), env), Next::Quit);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, prog() / "ActualizaCorvana");
    EXPECT_EQ(started[0].second, prog());
    EXPECT_EQ(readFile(prog() / "rerevoru.zip"), archive);
    EXPECT_TRUE(fs::exists(prog() / "rerevoru.zip.sig"));
    EXPECT_EQ(db.find("TIndices"), nullptr); // the tables were closed for the updater
    EXPECT_TRUE(ui.calls.empty());
}

// The failing signatures are: one from another key; one with a bit flipped in byte 10; one cut to
// 40 bytes; none on the server; and no key installed. For each, the result is Continue with one
// stop message, nothing started, nothing left in the program folder, and the tables open.
TEST_F(ProgramUpdate, WithoutAValidSignatureNothingIsInstalled) {
    testing_rv::TestSigningKey other;
    std::string flipped = key.sign(archive);
    flipped[10] ^= 1;
    struct Case {
        const char* what;
        std::string sig; // empty: the server has none
        std::string installKey;
    } cases[] = {{"another key", other.sign(archive), key.publicHex()},
                 {"damaged", flipped, key.publicHex()},
                 {"short", key.sign(archive).substr(0, 40), key.publicHex()},
                 {"none on the server", "", key.publicHex()},
                 {"no key installed", key.sign(archive), ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The server's files last across the cases, so each case starts by removing the signature
        // the previous case put there.
        fs::remove(server().files() / "Corvana/rerevoru.zip.sig");
        if (!c.sig.empty()) server().put("Corvana/rerevoru.zip.sig", c.sig);
        env.settings.programKey = c.installKey;
        ui.calls.clear();
        EXPECT_EQ(update::ACTUALIZAPROGRAMA(work(), prog(), env), Next::Continue);
        EXPECT_EQ(texts("stop"), std::vector<std::string>{kBadSig});
        EXPECT_TRUE(started.empty());
        EXPECT_FALSE(fs::exists(prog() / "rerevoru.zip"));
        EXPECT_FALSE(fs::exists(prog() / "rerevoru.zip.sig"));
        expectAllOpen();
    }
}

// Launch was attempted once and failed, so a stop message names the updater and the tables stay
// open for the program to go on.
TEST_F(ProgramUpdate, AnUpdaterThatDoesNotStartLeavesTheProgramRunning) {
    server().put("Corvana/rerevoru.zip.sig", key.sign(archive));
    launchWorks = false;
    EXPECT_EQ(update::ACTUALIZAPROGRAMA(work(), prog(), env), Next::Continue);
    EXPECT_EQ(started.size(), 1u);
    ASSERT_EQ(texts("stop").size(), 1u);
    EXPECT_NE(texts("stop")[0].find("No pudo iniciarse el programa de actualizacion"), std::string::npos);
    expectAllOpen();

    // And the real start of a program file that is not there answers false.
    EXPECT_FALSE(update::STARTPROGRAM(prog() / update::UPDATERFILE(), prog()));
}

// A missing archive on a server that does answer still gives the no-internet alert, and nothing is
// started.
TEST_F(ProgramUpdate, NoArchiveOnTheServerSaysThereIsNoInternet) {
    fs::remove(server().files() / "Corvana/rerevoru.zip");
    EXPECT_EQ(update::ACTUALIZAPROGRAMA(work(), prog(), env), Next::Continue);
    EXPECT_EQ(texts("alert"), std::vector<std::string>{"No hay internet disponible para buscar actualizaciones"});
    EXPECT_TRUE(started.empty());
    expectAllOpen();
}

} // namespace
