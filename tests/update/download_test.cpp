// Fetching one file of the update server: size request, progress box, Cancel.
#include "update/download.h"

#include "support/httpserver.h"
#include "updatefixture.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_rv::readFile;
using testing_rv::TempProgramFolder;
using testing_rv::TestHttpServer;
using update::DESCARGAARCHIVOURL;

// Milliseconds since t, for the time bounds of the tests.
long since(Clock::time_point t) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// The target is filled with "lista anterior" before each test, so every failing case can show that
// the old file was left untouched.
struct Download : ::testing::Test {
    TestHttpServer srv;
    TempProgramFolder dir{false, true};
    update::RecordingProgressBox box;
    update::Settings settings = testing_rv::fastSettings();
    fs::path target() const { return dir.work() / "UltimasActualizaciones.txt"; }
    std::string url(const std::string& file) const { return srv.base() + "/Corvana/" + file; }
    void SetUp() override {
        ASSERT_TRUE(srv.running());
        testing_rv::writeFile(target(), "lista anterior");
    }
};

// The 500 bytes i*7 cover zero and high byte values, so the file must come back unchanged as
// binary data. The box is opened once and closed at the end, with a meter of 100 that runs from 1
// to 100. Exactly one HEAD and then one GET reach the server.
TEST_F(Download, AsksTheSizeThenFetchesTheFileInsideTheBox) {
    std::string body;
    for (int i = 0; i < 500; ++i) body.push_back(static_cast<char>(i * 7));
    srv.put("Corvana/UltimasTablas.txt", body);
    ASSERT_TRUE(DESCARGAARCHIVOURL(url("UltimasTablas.txt"), target(), box, settings));
    EXPECT_EQ(readFile(target()), body);
    EXPECT_EQ(box.opens, 1);
    EXPECT_FALSE(box.shown);
    EXPECT_EQ(box.title, "Por favor espere");
    EXPECT_EQ(box.text, "Actualizando...");
    EXPECT_EQ(box.total, 100);
    ASSERT_FALSE(box.positions.empty());
    EXPECT_EQ(box.positions.front(), 1);
    EXPECT_EQ(box.positions.back(), 100); // the meter is scaled to the announced size
    const auto reqs = srv.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].rfind("HEAD ", 0), 0u);
    EXPECT_EQ(reqs[1].rfind("GET /Corvana/UltimasTablas.txt HTTP/1.1\r\n", 0), 0u);
}

TEST_F(Download, ALowerCaseLengthIsReadLikeAnyOther) {
    // A ".head.raw" file is the raw answer to the HEAD request; here the header name is all
    // lower-case.
    srv.put("Corvana/f.txt.head.raw", "HTTP/1.1 200 OK\r\ncontent-length: 4\r\n\r\n");
    srv.put("Corvana/f.txt", "hola");
    ASSERT_TRUE(DESCARGAARCHIVOURL(url("f.txt"), target(), box, settings));
    EXPECT_EQ(readFile(target()), "hola");
}

// No usable size: nothing is fetched, no box, the old file stays.
TEST_F(Download, WithoutAnnouncedSizeNothingIsFetched) {
    // The cases are: no length (chunked); length 0; a 404 for HEAD even though it carries a
    // length; a 500 for every request; a missing file; a refused port; and an https address. Each
    // must fail within a second, without a box, leaving the old file as it was.
    srv.put("Corvana/chunked.txt.head.raw", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    srv.put("Corvana/chunked.txt", "hola");
    srv.put("Corvana/zero.txt.head.raw", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    srv.put("Corvana/gone.txt.head.raw", "HTTP/1.1 404 Not Found\r\nContent-Length: 120\r\n\r\n");
    srv.put("Corvana/gone.txt.get.raw", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nno existe");
    srv.put("Corvana/oops.txt.raw", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\nerror");
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing_rv::refusedPort()) + "/Corvana/x.txt";
    for (const std::string& u : {url("chunked.txt"), url("zero.txt"), url("gone.txt"), url("oops.txt"),
                                 url("missing.txt"), refused, std::string("https://127.0.0.1/x.txt")}) {
        SCOPED_TRACE(u);
        const auto t0 = Clock::now();
        EXPECT_FALSE(DESCARGAARCHIVOURL(u, target(), box, settings));
        EXPECT_LT(since(t0), 1000);
        EXPECT_EQ(box.opens, 0);
        EXPECT_EQ(readFile(target()), "lista anterior");
    }
    // Only HEAD requests reached the server, so no failing size request went on to a GET.
    for (const auto& r : srv.requests()) EXPECT_EQ(r.rfind("HEAD ", 0), 0u) << r;
}

TEST_F(Download, ABodyOtherThanAnnouncedIsNotStored) {
    // The size request says 10; the GET sends 6 and says so.
    srv.put("Corvana/a.txt.head.raw", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
    srv.put("Corvana/a.txt", "corto!");
    // Claims 10 and closes after 4.
    srv.put("Corvana/b.txt.head.raw", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
    srv.put("Corvana/b.txt.get.raw", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhola");
    // The error page of the GET is never stored.
    srv.put("Corvana/c.txt.head.raw", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n");
    srv.put("Corvana/c.txt.get.raw", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nno existe");
    for (const char* f : {"a.txt", "b.txt", "c.txt"}) {
        SCOPED_TRACE(f);
        // The box may open for these, but it must be closed again when the call returns.
        EXPECT_FALSE(DESCARGAARCHIVOURL(url(f), target(), box, settings));
        EXPECT_EQ(readFile(target()), "lista anterior");
        EXPECT_FALSE(box.shown);
    }
}

// A ".silent" file makes the server accept the request and never answer. The call must fail no
// earlier than the idle limit and less than a second after it.
TEST_F(Download, ASilentServerShowsTheBoxAndEndsWithinItsBound) {
    srv.put("Corvana/UltimasTablas.txt.silent", "");
    const auto t0 = Clock::now();
    EXPECT_FALSE(DESCARGAARCHIVOURL(url("UltimasTablas.txt"), target(), box, settings));
    const long ms = since(t0);
    EXPECT_GE(ms, settings.limits.idleMs);
    EXPECT_LT(ms, settings.limits.idleMs + 1000);
    EXPECT_EQ(box.opens, 1);
    EXPECT_EQ(box.title, "Por favor espere");
    EXPECT_EQ(box.total, 0); // a wait of unknown length
    EXPECT_FALSE(box.shown);
}

TEST_F(Download, CancelStopsAWaitOrATransfer) {
    srv.put("Corvana/quiet.txt.silent", "");
    srv.put("Corvana/big.zip.head.raw", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    srv.put("Corvana/big.zip.stall", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(3000, 'z'));
    // With both limits at 5 s, ending within 1.5 s can only come from Cancel, not from a timeout.
    settings.limits = net::Limits{5000, 5000};
    // quiet.txt tests a wait with no answer. big.zip announces 100000 bytes, sends 3000 and then
    // stalls, which tests a transfer in progress.
    for (const char* f : {"quiet.txt", "big.zip"}) {
        SCOPED_TRACE(f);
        update::RecordingProgressBox b;
        // The box is set to answer Cancel while the call is still running.
        b.cancelAtPoll = 3;
        const auto t0 = Clock::now();
        EXPECT_FALSE(DESCARGAARCHIVOURL(url(f), target(), b, settings));
        EXPECT_LT(since(t0), 1500);
        EXPECT_EQ(b.opens, 1);
        EXPECT_FALSE(b.shown);
        EXPECT_EQ(readFile(target()), "lista anterior");
    }
}

} // namespace
