// Two processes on one table: opening modes and record locks through the
// operating system's locks.
#include "tablestest.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace tables::test {
namespace {

// A forked copy that runs body(in, out) on the test's folder; the two sides
// talk with single bytes over pipes.
class Peer {
public:
    // Makes two pipes and forks. The child keeps the read end of a and the write end of b, runs
    // body and exits with its result. The parent keeps the opposite ends as mTo and mFrom. Each
    // side closes the ends it does not use, so once the child exits no write end of b is left open
    // and receive sees end-of-file instead of blocking.
    template <class Body> explicit Peer(Body body) {
        int a[2], b[2];
        if (::pipe(a) != 0 || ::pipe(b) != 0) std::abort();
        mPid = ::fork();
        if (mPid == 0) {
            ::close(a[1]);
            ::close(b[0]);
            // _exit keeps the child from going on into the rest of the test program or running
            // destructors of objects it copied from the parent.
            int code = body(a[0], b[1]);
            ::_exit(code);
        }
        ::close(a[0]);
        ::close(b[1]);
        mTo = a[1];
        mFrom = b[0];
    }
    // Only a child that wait has not reaped is killed. SIGKILL also ends a child that is blocked
    // in get or pause, and waitpid then reaps it.
    ~Peer() {
        if (mPid > 0) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
        ::close(mTo);
        ::close(mFrom);
    }
    // A failed ASSERT here only returns from send, not from the calling test.
    void send(char c) { ASSERT_EQ(::write(mTo, &c, 1), 1); }
    // Blocks until the child writes a byte. Returns '\0' once the child has exited without
    // writing, so a check for a given byte fails rather than hanging.
    char receive() {
        char c = 0;
        return ::read(mFrom, &c, 1) == 1 ? c : '\0';
    }
    // Setting mPid to -1 stops the destructor from killing a reaped child. A child ended by a
    // signal gives -1.
    int wait() {
        int st = 0;
        ::waitpid(mPid, &st, 0);
        mPid = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

    static char get(int in) {
        char c = 0;
        return ::read(in, &c, 1) == 1 ? c : '\0';
    }
    static void put(int out, char c) {
        // A failed write ends the child with code 90, which the parent then sees from wait.
        if (::write(out, &c, 1) != 1) ::_exit(90);
    }

private:
    pid_t mPid = -1;
    int mTo = -1, mFrom = -1;
};

class SharingTest : public TablesTest {
protected:
    // Seeds three records with Numero 1, 2 and 3, then closes them so each test opens the table in
    // the mode it is testing.
    void SetUp() override {
        TablesTest::SetUp();
        makeHeaders();
        ASSERT_TRUE(engine.open("Tablas").ok);
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(engine.area("Tablas").appendBlank().ok);
            ASSERT_TRUE(engine.area("Tablas").put("Numero", static_cast<double>(i)).ok);
        }
        engine.closeAll();
    }
};

TEST_F(SharingTest, ExclusiveOpenOfAnotherProcessKeepsEveryOpenOut) {
    const std::filesystem::path d = dir;
    Peer peer([d](int in, int out) {
        Engine e;
        e.setDefaultFolder(d);
        if (!e.open("Tablas", "", OpenMode::Exclusive).ok) return 1;
        Peer::put(out, 'o');
        Peer::get(in); // hold it until told
        e.closeAll();
        Peer::put(out, 'c');
        Peer::get(in);
        return 0;
    });
    // The 'o' byte means the child now holds the table exclusively, so both opens below must fail
    // and neterr must report a sharing conflict.
    ASSERT_EQ(peer.receive(), 'o');
    EXPECT_FALSE(engine.open("Tablas", "", OpenMode::Shared).ok);
    EXPECT_TRUE(engine.neterr());
    EXPECT_FALSE(engine.open("Tablas", "", OpenMode::Exclusive).ok);
    peer.send('x');
    // The 'c' byte means the child has closed, so a shared open succeeds and neterr is cleared.
    ASSERT_EQ(peer.receive(), 'c');
    EXPECT_TRUE(engine.open("Tablas", "", OpenMode::Shared).ok);
    EXPECT_FALSE(engine.neterr());
    peer.send('x');
    EXPECT_EQ(peer.wait(), 0);
}

TEST_F(SharingTest, SharedOpenOfAnotherProcessRefusesOnlyExclusiveUse) {
    ASSERT_TRUE(engine.open("Tablas", "", OpenMode::Shared).ok);
    const std::filesystem::path d = dir;
    Peer peer([d](int, int) {
        Engine e;
        e.setDefaultFolder(d);
        // The return codes 1 to 3 tell the parent through wait which step went wrong.
        if (e.open("Tablas", "x", OpenMode::Exclusive).ok || !e.neterr()) return 1;
        if (!e.open("Tablas", "y", OpenMode::Shared).ok) return 2;
        // Packing needs exclusive use, which this copy does not have.
        if (e.area("y").pack().ok) return 3;
        return 0;
    });
    EXPECT_EQ(peer.wait(), 0);
    // After the parent closes, a fresh process can take exclusive use, so closeAll let go of the
    // shared hold.
    engine.closeAll();
    Peer after([d](int, int) {
        Engine e;
        e.setDefaultFolder(d);
        return e.open("Tablas", "", OpenMode::Exclusive).ok ? 0 : 1;
    });
    EXPECT_EQ(after.wait(), 0);
}

TEST_F(SharingTest, RecordLocksOfAnotherProcessAreRefusedAtOnce) {
    const std::filesystem::path d = dir;
    Peer peer([d](int in, int out) {
        Engine e;
        e.setDefaultFolder(d);
        if (!e.open("Tablas", "", OpenMode::Shared).ok) return 1;
        WorkArea& a = e.area("Tablas");
        a.go(2);
        if (!a.lock()) return 2;
        Peer::put(out, 'l');
        Peer::get(in);
        a.unlock();
        Peer::put(out, 'u');
        Peer::get(in);
        return 0; // the process ends holding nothing
    });
    ASSERT_EQ(peer.receive(), 'l');
    ASSERT_TRUE(engine.open("Tablas", "", OpenMode::Shared).ok);
    WorkArea& a = engine.area("Tablas");
    a.go(2);
    const auto t0 = std::chrono::steady_clock::now();
    // A record held by another process is refused at once rather than waited for; the 200 ms bound
    // checks this.
    EXPECT_FALSE(a.lock());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(200));
    // Writing to a record this area has not locked fails.
    EXPECT_FALSE(a.put("Nombre", "no").ok);
    a.go(1);
    EXPECT_TRUE(a.lock());
    peer.send('x');
    ASSERT_EQ(peer.receive(), 'u');
    a.go(2);
    EXPECT_TRUE(a.lock());
    // Locking record 2 leaves the lock on record 1 in place, so one area can hold several record
    // locks.
    EXPECT_TRUE(a.locked(1));
    EXPECT_TRUE(a.locked(2));
    a.unlock();
    peer.send('x');
    EXPECT_EQ(peer.wait(), 0);

    // Locks die with their process.
    auto crash = std::make_unique<Peer>([d](int, int out) {
        Engine e;
        e.setDefaultFolder(d);
        if (!e.open("Tablas", "", OpenMode::Shared).ok) return 1;
        e.area("Tablas").go(3);
        if (!e.area("Tablas").lock()) return 2;
        Peer::put(out, 'l');
        ::pause();
        return 0;
    });
    ASSERT_EQ(crash->receive(), 'l');
    a.go(3);
    EXPECT_FALSE(a.lock());
    crash.reset(); // killed
    // The operating system dropped the killed process's lock, so record 3 can now be locked.
    EXPECT_TRUE(a.lock());
}

// Two processes each append 200 records at the same time. 3 seeded plus 2 × 200 gives 403.
// Counting names by their first letter shows that each writer's 200 records survived.
TEST_F(SharingTest, AppendsOfTwoProcessesNeverOverwriteEachOther) {
    const std::filesystem::path d = dir;
    auto writer = [d](char tag) {
        return [d, tag](int, int) {
            Engine e;
            e.setDefaultFolder(d);
            if (!e.open("Tablas", "", OpenMode::Shared).ok) return 1;
            WorkArea& a = e.area("Tablas");
            for (int i = 0; i < 200; ++i) {
                if (!a.appendBlank().ok) return 2;
                if (!a.put("Nombre", std::string(1, tag) + std::to_string(i)).ok) return 3;
                if (!a.commit().ok) return 4;
                a.unlock();
            }
            return 0;
        };
    };
    Peer p1(writer('a'));
    Peer p2(writer('b'));
    EXPECT_EQ(p1.wait(), 0);
    EXPECT_EQ(p2.wait(), 0);
    // Opened only after both writers have been reaped, so no other process holds the table.
    ASSERT_TRUE(engine.open("Tablas").ok);
    WorkArea& a = engine.area("Tablas");
    EXPECT_EQ(a.recCount(), 403u);
    int as = 0, bs = 0;
    a.scan([&] {
        std::string n = a.getC("Nombre");
        as += n[0] == 'a';
        bs += n[0] == 'b';
    });
    EXPECT_EQ(as, 200);
    EXPECT_EQ(bs, 200);
}

} // namespace
} // namespace tables::test
