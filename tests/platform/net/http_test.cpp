// The HTTP layer against a real server on 127.0.0.1 (tests/support/httpserver.py).
#include "platform/net/http.h"
#include "support/httpserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using testing_rv::TestHttpServer;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Exercises the HTTP helpers: pure URL splitting and Content-Length parsing first, then head and
// download against a local TestHttpServer filled with put() and inspected through requests(). head
// returns a result carrying ok, status, the head text and timeout or cancel flags; download writes
// a target file and must replace it only after a complete, successful body, leaving no temporary
// file. Time bounds come from net::Limits, and a progress callback that returns false abandons the
// call. Elapsed times are measured to show that every failure and cancel ends within bounds.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each instance gets its own folder named from the process id and clock ticks, so concurrent test
// runs do not collide.
struct TempDir {
    fs::path dir = fs::temp_directory_path() / ("rv-net-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(Clock::now().time_since_epoch().count()));
    TempDir() { fs::create_directories(dir); }
    // The error_code overload keeps a failed removal from throwing inside the destructor.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Names of the files in the folder, to see that no temporary file is left.
    std::vector<std::string> names() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
        // Sorted so comparisons against an expected list do not depend on directory iteration
        // order.
        std::sort(v.begin(), v.end());
        return v;
    }
};

long elapsedMs(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// The tests below expect a server that never answers to time out under these limits after 500 to
// 2000 ms.
const net::Limits kShort{2000, 600};

TEST(UrlParts, SplitAndRebuild) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        const char* file;
        const char* query;
        const char* absolute;
    } cases[] = {
        {"http://act.example.mx/Corvana/UltimasTablas.txt", "http", "act.example.mx", 0, "/Corvana/",
         "UltimasTablas.txt", "", "http://act.example.mx/Corvana/UltimasTablas.txt"},
        {"HTTP://h:8080/a/b/c.zip?x=1", "http", "h", 8080, "/a/b/", "c.zip", "x=1",
         "http://h:8080/a/b/c.zip?x=1"},
        {"http://h:0/f", "http", "h", 0, "/", "f", "", "http://h/f"},
        {"http://h", "http", "h", 0, "", "", "", "http://h/"},
        {"h/x/y.txt", "", "h", 0, "/x/", "y.txt", "", "h/x/y.txt"},
        {"https://h/f.txt", "https", "h", 0, "/", "f.txt", "", "https://h/f.txt"},
    };
    // The scheme is lowercased, a missing or zero port reads as 0 and is left out on rebuild, path
    // keeps its trailing slash without the file name, a URL without a scheme takes its first
    // segment as host, and a bare host rebuilds with a "/" path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto u = net::splitUrl(c.url);
        EXPECT_EQ(u.scheme, c.scheme);
        EXPECT_EQ(u.host, c.host);
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.path, c.path);
        EXPECT_EQ(u.file, c.file);
        EXPECT_EQ(u.query, c.query);
        EXPECT_EQ(net::absoluteUrl(u), c.absolute);
    }
}

TEST(ContentLength, HeaderLinesInAnyCaseAndSpacing) {
    struct Case {
        const char* head;
        long long size;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n", 500},
        {"HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\n", 5},
        {"HTTP/1.1 200 OK\r\nContent-Length:7\r\n\r\n", 7},
        {"HTTP/1.1 200 OK\r\n  CONTENT-LENGTH :  12 \r\n\r\n", 12},
        {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 9\r\n\r\n", 3},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: \r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length-Extra: 4\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", -1},
    };
    // Names match in any case with spaces around the colon and the value, the first of duplicate
    // headers wins, and -1 means absent, empty, non-numeric, a longer header name or a value
    // beyond the range of long long.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(net::contentLength(c.head), c.size);
    }
}

TEST(Head, SendsTheRequestLineAndHeadersAsTheUpdateServerExpects) {
    TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    srv.put("Corvana/UltimasTablas.txt", "0123456789");
    const auto r = net::head(net::splitUrl(srv.base() + "/Corvana/UltimasTablas.txt"), kShort, {});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(net::contentLength(r.head), 10);
    const auto reqs = srv.requests();
    ASSERT_EQ(reqs.size(), 1u);
    const std::string hostPort = "127.0.0.1:" + std::to_string(srv.port());
    // The request line carries the absolute URL and Connection has no space after its colon; the
    // comparison is byte for byte.
    EXPECT_EQ(reqs[0], "HEAD http://" + hostPort + "/Corvana/UltimasTablas.txt HTTP/1.1\r\n"
                       "Host: " + hostPort + "\r\n"
                       "User-Agent: HTTP-Get-File-Size\r\n"
                       "Connection:close\r\n"
                       "\r\n");
}

TEST(Head, EndsAtTheEndOfTheHeadersWithoutWaitingForTheServerToClose) {
    TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    // The head is complete but the connection stays open.
    srv.put("f.txt.stall", "HTTP/1.1 200 OK\r\nContent-Length: 42\r\n\r\n");
    const auto t0 = Clock::now();
    // The 5000 ms limit far exceeds the 1500 ms bound, so head must return on the blank line
    // ending the headers rather than on a timeout or a close.
    const auto r = net::head(net::splitUrl(srv.base() + "/f.txt"), net::Limits{2000, 5000}, {});
    EXPECT_LT(elapsedMs(t0), 1500);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(net::contentLength(r.head), 42);
}

TEST(Head, ErrorStatusSilentAndRefusedServersFailWithinTheirBounds) {
    TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    srv.put("gone.txt.raw", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\n");
    srv.put("quiet.txt.silent", "");
    auto r = net::head(net::splitUrl(srv.base() + "/gone.txt"), kShort, {});
    // An error status fails the call but keeps the status code.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 404);

    auto t0 = Clock::now();
    r = net::head(net::splitUrl(srv.base() + "/quiet.txt"), kShort, {});
    EXPECT_FALSE(r.ok);
    // timedOut tells a silent server apart from other failures; the timing bracket shows the wait
    // is bounded by kShort.
    EXPECT_TRUE(r.timedOut);
    EXPECT_GE(elapsedMs(t0), 500);
    EXPECT_LT(elapsedMs(t0), 2000);

    t0 = Clock::now();
    r = net::head(net::splitUrl("http://127.0.0.1:" + std::to_string(testing_rv::refusedPort()) + "/x"),
                  net::Limits{}, {});
    EXPECT_FALSE(r.ok);
    // A refused connection fails at once, even under default limits.
    EXPECT_LT(elapsedMs(t0), 1000);

    r = net::head(net::splitUrl("https://127.0.0.1/x"), kShort, {});
    // The https URL fails, and the server's count stays at the two requests above.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(srv.requests().size(), 2u);
}

TEST(Head, ProgressIsCalledWhileWaitingAndCanAbandon) {
    TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    srv.put("quiet.txt.silent", "");
    int calls = 0;
    const auto t0 = Clock::now();
    const auto r = net::head(net::splitUrl(srv.base() + "/quiet.txt"), net::Limits{5000, 5000},
                             [&](long long) { return ++calls < 4; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(calls, 4);
    // Far below the 5000 ms limits, so the callback is called repeatedly while waiting, not only
    // when data arrives.
    EXPECT_LT(elapsedMs(t0), 1000);
}

TEST(Download, StoresTheBodyByteForByte) {
    TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    std::string body;
    // 300 rounds of every byte value, plus mixed CR and LF, would expose any text-mode translation
    // or a stop at a zero byte.
    for (int round = 0; round < 300; ++round)
        for (int b = 0; b < 256; ++b) body.push_back(static_cast<char>(b));
    body += "\r\n\n\r";
    srv.put("Corvana/tablas.zip", body);
    TempDir tmp;
    std::vector<long long> seen;
    const auto r = net::download(srv.base() + "/Corvana/tablas.zip", tmp.dir / "tablas.zip",
                                 static_cast<long long>(body.size()), kShort,
                                 [&](long long b) { seen.push_back(b); return true; });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bytes, static_cast<long long>(body.size()));
    EXPECT_EQ(slurp(tmp.dir / "tablas.zip"), body);
    // Only the target remains, so no temporary download file is left beside it.
    EXPECT_EQ(tmp.names(), std::vector<std::string>{"tablas.zip"});
    ASSERT_FALSE(seen.empty());
    // Progress reports byte counts that never decrease.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    const auto reqs = srv.requests();
    ASSERT_EQ(reqs.size(), 1u);
    // Unlike head, the GET uses the path alone and writes "Connection: close" with a space.
    EXPECT_EQ(reqs[0].rfind("GET /Corvana/tablas.zip HTTP/1.1\r\n", 0), 0u) << reqs[0];
    EXPECT_NE(reqs[0].find("\r\nConnection: close\r\n"), std::string::npos);
}

TEST(Download, ChunkedReplyAndReplyWithoutLength) {
    TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    srv.put("c.txt.raw", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                         "5\r\nHola \r\n6\r\nmundo!\r\n0\r\n\r\n");
    srv.put("u.txt.raw", "HTTP/1.0 200 OK\r\n\r\nhasta el cierre");
    TempDir tmp;
    // Chunk sizes 5 and 6 add up to the 11 expected bytes, and the file holds the body without the
    // chunk framing.
    auto r = net::download(srv.base() + "/c.txt", tmp.dir / "c.txt", 11, kShort, {});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(slurp(tmp.dir / "c.txt"), "Hola mundo!");
    // -1 gives no expected size, so a reply without a length is read until the server closes.
    r = net::download(srv.base() + "/u.txt", tmp.dir / "u.txt", -1, kShort, {});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(slurp(tmp.dir / "u.txt"), "hasta el cierre");
}

// Every broken reply leaves the target as it was and no temporary file behind.
TEST(Download, BrokenRepliesNeverReplaceTheFile) {
    TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    srv.put("e404.raw", "HTTP/1.1 404 Not Found\r\nContent-Length: 13\r\n\r\n<h1>404</h1>\n");
    srv.put("e500.raw", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\nerror");
    srv.put("short.raw", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsolo cincuenta");
    srv.put("moved.raw", "HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n");
    srv.put("cut.raw", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nHola \r\n");
    srv.put("long.raw", "HTTP/1.0 200 OK\r\n\r\nmas de lo anunciado");
    srv.put("stall.stall", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nun poco");
    struct Case {
        const char* path;
        long long expected;
    } cases[] = {{"e404", 13}, {"e500", 5},  {"short", 100}, {"moved", 0},
                 {"cut", 11},  {"long", 5},  {"short", -1},  {"stall", 1000}};
    TempDir tmp;
    const fs::path target = tmp.dir / "tablas.zip";
    {
        // The target starts with known content that every failed case must leave intact.
        std::ofstream(target, std::ios::binary) << "archivo anterior";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto t0 = Clock::now();
        const auto r = net::download(srv.base() + "/" + c.path, target, c.expected, kShort, {});
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        // Even the stalled reply must fail within kShort.
        EXPECT_LT(elapsedMs(t0), 2000);
        EXPECT_EQ(slurp(target), "archivo anterior");
        EXPECT_EQ(tmp.names(), std::vector<std::string>{"tablas.zip"});
    }
}

TEST(Download, RefusedConnectionAndUnwritableTargetFail) {
    TempDir tmp;
    const auto t0 = Clock::now();
    auto r = net::download("http://127.0.0.1:" + std::to_string(testing_rv::refusedPort()) + "/f",
                           tmp.dir / "f", -1, net::Limits{}, {});
    EXPECT_FALSE(r.ok);
    EXPECT_LT(elapsedMs(t0), 1000);

    TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    srv.put("f", "abc");
    // The destination folder does not exist; the empty request list shows the failure comes before
    // any request is sent.
    r = net::download(srv.base() + "/f", tmp.dir / "no-such-folder" / "f", 3, kShort, {});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(srv.requests().empty());
}

TEST(Download, CancelStopsTheTransferAtOnce) {
    TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    srv.put("big.stall", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(2000, 'x'));
    TempDir tmp;
    bool cancel = false;
    Clock::time_point cancelledAt;
    const auto r = net::download(srv.base() + "/big", tmp.dir / "big", 100000, net::Limits{5000, 5000},
                                 [&](long long bytes) {
                                     // Cancels on the first report of received bytes; the reply's
                                     // 2000 bytes fall far short of its announced 100000, so only
                                     // the cancel can end the transfer early.
                                     if (bytes > 0 && !cancel) {
                                         cancel = true;
                                         cancelledAt = Clock::now();
                                     }
                                     return !cancel;
                                 });
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok);
    // cancelledAt is set inside the callback, so this bounds the time from the cancel to the
    // return.
    EXPECT_LT(elapsedMs(cancelledAt), 200);
    // A cancel leaves neither the target nor a temporary file.
    EXPECT_TRUE(tmp.names().empty());
}

} // namespace
