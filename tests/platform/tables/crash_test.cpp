// A writer killed at any point: the table opens, keeps every committed record
// and its indexes agree with it.
#include "tablestest.h"

#include "platform/format/number.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tables::test {
namespace {

// The writer reports each committed state on a pipe: "C id" (records up to id
// committed), "D id" (records up to id whose Id is a multiple of 3 deleted), "V g"
// (every visible record committed with Valor g).
int writer(const std::filesystem::path& dir, int out, unsigned seed) {
    Engine e;
    e.setDefaultFolder(dir);
    if (!e.open("Hist").ok) return 1;
    WorkArea& a = e.area("Hist");
    if (!a.addIndex("Hist").ok) return 2;
    auto report = [&](char what, long v) {
        std::string line = std::string(1, what) + " " + std::to_string(v) + "\n";
        if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(3);
    };
    report('R', 0); // ready: the kill is timed from here
    long next = 1, valor = 0;
    a.setOrder(0);
    for (std::uint32_t r = 1; r <= a.recCount();
         ++r) { // deleted records too: an Id is never used twice
        a.go(r);
        next = std::max(next, static_cast<long>(a.getN("Id").value()) + 1);
        valor = std::max(valor, static_cast<long>(a.getN("Valor").value()));
    }
    std::mt19937 rng(seed);
    for (int round = 0;; ++round) {
        a.setOrder(static_cast<int>(rng() % 4));
        int n = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i, ++next) {
            if (!a.appendBlank().ok) return 4;
            a.put("Id", static_cast<double>(next));
            a.put("Clave", format::STRZERO(static_cast<double>(next), 10));
            a.put("Valor", static_cast<double>(valor));
        }
        if (!a.commit().ok) return 5;
        report('C', next - 1);
        switch (rng() % 4) {
        case 0: { // delete the multiples of 3
            long upTo = next - 1;
            a.scan([&] {
                if (static_cast<long>(a.getN("Id").value()) % 3 == 0) a.deleteRecord();
            });
            if (!a.commit().ok) return 6;
            report('D', upTo);
            break;
        }
        case 1: // rewrite every record (in natural order: a changed key moves its record in a tag)
            ++valor;
            a.setOrder(0);
            a.scan([&] { a.put("Valor", static_cast<double>(valor)); });
            if (!a.commit().ok) return 7;
            report('V', valor);
            break;
        case 2:
            if (!a.pack().ok) return 8;
            break;
        default: // rebuild a tag
            if (!a.createTag("valor", "strZero(Valor,10)").ok) return 9;
            break;
        }
    }
}

class CrashTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // Only the page cache matters to a killed process; a memory folder keeps
        // the many index writes (each synced to disk) from slowing the loop.
        if (std::filesystem::is_directory("/dev/shm")) {
            std::filesystem::remove_all(dir);
            dir = std::filesystem::path("/dev/shm") / dir.filename();
            std::filesystem::create_directories(dir);
            engine.setDefaultFolder(dir);
        }
    }

    struct Known {
        long committed = 0, deleted = 0, valor = -1;
    };

    void verify(const Known& k) {
        Engine e;
        e.setDefaultFolder(dir);
        Status s = e.open("Hist");
        ASSERT_TRUE(s.ok) << s.message;
        WorkArea& a = e.area("Hist");
        s = a.addIndex("Hist");
        ASSERT_TRUE(s.ok) << s.message;
        ASSERT_EQ(a.tagNames(), (std::vector<std::string>{"CLAVE", "ID", "VALOR"}));
        ASSERT_TRUE(a.setOrder(0));
        std::map<long, std::uint32_t> ids; // Id -> recno
        std::uint32_t visible = 0;
        a.scan([&] {
            ++visible;
            long id = static_cast<long>(a.getN("Id").value());
            if (id == 0) return; // an append cut short before its values
            EXPECT_TRUE(ids.emplace(id, a.recno()).second) << "duplicate " << id;
            if (id <= k.committed) {
                EXPECT_EQ(a.getC("Clave"), format::STRZERO(static_cast<double>(id), 10));
                EXPECT_GE(a.getN("Valor").value(), static_cast<double>(k.valor));
            }
        });
        for (long id = 1; id <= k.committed; ++id) {
            bool gone = id % 3 == 0 && id <= k.deleted;
            if (gone) {
                EXPECT_EQ(ids.count(id), 0u) << "deleted " << id << " came back";
            } else if (id % 3 != 0) {
                EXPECT_EQ(ids.count(id), 1u) << "committed " << id << " lost";
            }
        }
        // Every tag holds exactly the visible records, in key order.
        for (const char* tag : {"clave", "id", "valor"}) {
            SCOPED_TRACE(tag);
            ASSERT_TRUE(a.setOrder(tag));
            EXPECT_EQ(a.keyCount(), visible);
            std::uint32_t n = 0;
            std::string last;
            double lastN = -1e300;
            a.scan([&] {
                ++n;
                if (std::string(tag) == "clave") {
                    EXPECT_LE(last, a.getC("Clave"));
                    last = a.getC("Clave");
                } else {
                    double v = a.getN(std::string(tag) == "id" ? "Id" : "Valor").value();
                    EXPECT_LE(lastN, v);
                    lastN = v;
                }
            });
            EXPECT_EQ(n, visible);
        }
        ASSERT_TRUE(a.setOrder("id"));
        for (auto [id, recno] : ids) {
            ASSERT_TRUE(a.seek(static_cast<double>(id))) << id;
            EXPECT_EQ(a.recno(), recno);
        }
    }
};

TEST_F(CrashTest, KilledWriterLeavesACommittedConsistentTable) {
    ASSERT_TRUE(
        engine.create("Hist", {{"Id", 'N', 10, 0}, {"Clave", 'C', 10, 0}, {"Valor", 'N', 10, 0}})
            .ok);
    ASSERT_TRUE(engine.open("Hist").ok);
    ASSERT_TRUE(engine.area("Hist").createTag("clave", "Clave").ok);
    ASSERT_TRUE(engine.area("Hist").createTag("id", "Id").ok);
    ASSERT_TRUE(engine.area("Hist").createTag("valor", "strZero(Valor,10)").ok);
    engine.closeAll();

    Known k;
    std::mt19937 rng(20260101);
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    // About three seconds of rounds; at least six even on a slow machine, never past ten seconds.
    auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    while ((elapsed() < std::chrono::seconds(3) && rounds < 60) ||
           (rounds < 6 && elapsed() < std::chrono::seconds(10))) {
        ++rounds;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const unsigned seed = rng();
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ::_exit(writer(dir, fds[1], seed));
        }
        ::close(fds[1]);
        std::string text;
        char buf[4096];
        // Let the writer get through a random number of its steps (ready, then
        // commits), then kill it a random moment later, wherever it is by then.
        const std::size_t steps = 1 + rng() % 4;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < steps &&
               std::chrono::steady_clock::now() < giveUp) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            ssize_t r = ::read(fds[0], buf, sizeof buf);
            if (r <= 0) break;
            text.append(buf, static_cast<std::size_t>(r));
        }
        ::usleep(rng() % 30000);
        ::kill(pid, SIGKILL);
        int st = 0;
        ::waitpid(pid, &st, 0);
        ASSERT_TRUE(WIFSIGNALED(st)) << "writer stopped by itself: " << WEXITSTATUS(st);
        for (ssize_t r; (r = ::read(fds[0], buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<std::size_t>(r));
        ::close(fds[0]);
        std::istringstream in(text);
        char what;
        long v;
        while (in >> what >> v) {
            if (what == 'C') k.committed = std::max(k.committed, v);
            if (what == 'D') k.deleted = std::max(k.deleted, v);
            if (what == 'V') k.valor = std::max(k.valor, v);
        }
        SCOPED_TRACE("round " + std::to_string(rounds));
        verify(k);
        if (HasFatalFailure() || HasNonfatalFailure()) break;
    }
    EXPECT_GT(k.committed, 0);
}

TEST_F(CrashTest, CommitsThatLeaveTheIndexFileBehindAreRecoveredAtOpen) {
    // On a large table a commit writes the records but not the whole index file;
    // a process that then dies leaves an index that the next open rebuilds.
    ASSERT_TRUE(
        engine.create("Hist", {{"Id", 'N', 10, 0}, {"Clave", 'C', 10, 0}, {"Valor", 'N', 10, 0}})
            .ok);
    ASSERT_TRUE(engine.open("Hist").ok);
    WorkArea& a = engine.area("Hist");
    for (int i = 1; i <= 500; ++i) {
        ASSERT_TRUE(a.appendBlank().ok);
        ASSERT_TRUE(a.put("Id", static_cast<double>(i)).ok);
    }
    ASSERT_TRUE(a.createTag("id", "Id").ok);
    engine.closeAll();
    const std::string indexBefore = slurp(dir / "Hist.cdx");
    pid_t pid = ::fork();
    if (pid == 0) {
        Engine e;
        e.setDefaultFolder(dir);
        if (!e.open("Hist").ok || !e.area("Hist").addIndex("Hist").ok) ::_exit(1);
        WorkArea& w = e.area("Hist");
        if (!w.seek(250.0) || !w.put("Id", 9999.0).ok || !w.commit().ok) ::_exit(2);
        ::_exit(slurp(dir / "Hist.cdx") == indexBefore ? 0 : 3); // dies without closing
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st));
    ASSERT_EQ(WEXITSTATUS(st), 0);
    ASSERT_TRUE(engine.open("Hist").ok);
    WorkArea& b = engine.area("Hist");
    ASSERT_TRUE(b.addIndex("Hist").ok);
    EXPECT_FALSE(b.seek(250.0));
    EXPECT_TRUE(b.seek(9999.0));
    EXPECT_EQ(b.recno(), 250u);
    b.goBottom();
    EXPECT_EQ(b.recno(), 250u);
}

} // namespace
} // namespace tables::test
