// The check of the start-up: quiet when the server cannot be reached, bounded when
// it does not answer, and the comparisons when the list comes.
#include "updatefixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_rv::readFile;
using testing_rv::UpdateFixture;
using update::Next;

// Milliseconds elapsed on the steady clock since t, as a long so tests can compare it with plain
// integer bounds.
long since(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

class StartupCheck : public UpdateFixture {};

TEST_F(StartupCheck, ARefusedConnectionIsSilentAndQuick) {
    // INICIA is rewritten to point at the port returned by refusedPort(), so the connection is
    // refused rather than left waiting.
    makeInicia("http://127.0.0.1:" + std::to_string(testing_rv::refusedPort()) + "/Corvana");
    // The fixture's short limits are swapped for default Settings, so finishing under one second
    // shows that a refusal waits out no time-out; programKey is then cleared, as fastSettings()
    // also does.
    env.settings = update::Settings(); // the real time-outs
    env.settings.programKey = "";
    const auto t0 = Clock::now();
    EXPECT_EQ(update::STARTUPCHECK(work(), prog(), env), Next::Continue);
    EXPECT_LT(since(t0), 1000);
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(box.opens, 0);
    expectAllOpen();
}

TEST_F(StartupCheck, ASilentServerShowsTheBoxAndGivesUpWithinItsBound) {
    // The .silent suffix gives a server that takes the request but sends no answer.
    server().put("Corvana/UltimasTablas.txt.silent", "");
    const auto t0 = Clock::now();
    EXPECT_EQ(update::STARTUPCHECK(work(), prog(), env), Next::Continue);
    // The bound is the idle limit (800 ms under fastSettings) plus one second of slack; the box
    // opened once and is closed again by the time the call returns.
    EXPECT_LT(since(t0), env.settings.limits.idleMs + 1000);
    EXPECT_EQ(box.opens, 1);
    EXPECT_FALSE(box.shown);
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_FALSE(fs::exists(work() / "UltimasActualizaciones.txt"));
}

TEST_F(StartupCheck, TheListIsSavedAndCompared) {
    const std::string list = "INPC:  02/2011\r\nRecarg 01/2011\r\nTablas 01/2011\r\nAjuste 01/2011\r\nVersion 2.01\r\n";
    server().put("Corvana/UltimasTablas.txt", list);
    // The single answer is No to the one yes/no question the comparison asks.
    ui.answers = {false};
    EXPECT_EQ(update::STARTUPCHECK(work(), prog(), env), Next::Continue);
    // The list is saved byte for byte, CRLF line ends included.
    EXPECT_EQ(readFile(work() / "UltimasActualizaciones.txt"), list);
    ASSERT_EQ(ui.calls.size(), 2u);
    // "Version 2.01" equals env's "2.01", and exactly two calls are expected: one piece of news
    // and one question.
    EXPECT_EQ(ui.calls[0].text, "Hay actualizaciones de INPC disponibles");
    EXPECT_EQ(ui.calls[1].kind, "yesNo");
    expectAllOpen();
}

} // namespace
