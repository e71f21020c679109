// The table shared with another xBase engine that locks as FoxPro-style engines do on
// Linux (played by foxlock_helper, another process): each side's open modes and
// record locks keep the other out, and concurrent locked updates and appends lose
// nothing.
#include "tablestest.h"

#include "platform/tables/cdx.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace tables::test {
namespace {

// The helper process, its stdin held open until finish().
class Other {
public:
    explicit Other(std::vector<std::string> args) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
        mPid = ::fork();
        if (mPid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> argv;
            static std::string prog = FOXLOCK_HELPER;
            argv.push_back(prog.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(prog.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        mIn = in[1];
        mOut = out[0];
    }
    ~Other() {
        finish();
        ::close(mOut);
    }
    // The next line the helper prints ("" when it ends or after 20 s).
    std::string line() {
        std::string l;
        char c;
        pollfd p{mOut, POLLIN, 0};
        while (::poll(&p, 1, 20000) == 1 && ::read(mOut, &c, 1) == 1 && c != '\n') l.push_back(c);
        return l;
    }
    int finish() {
        if (mIn >= 0) ::close(mIn);
        mIn = -1;
        if (mPid > 0) {
            int st = 0;
            ::waitpid(mPid, &st, 0);
            mPid = -1;
            mCode = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        }
        return mCode;
    }

private:
    pid_t mPid = -1;
    int mIn = -1, mOut = -1;
    int mCode = -1;
};

class FoxLocksTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        ASSERT_TRUE(engine.create("Cuenta", {{"Marca", 'C', 12, 0}, {"Total", 'N', 10, 0}}));
        ASSERT_TRUE(engine.open("Cuenta"));
        for (int i = 1; i <= 6; ++i) {
            ASSERT_TRUE(engine.area("Cuenta").appendBlank());
            ASSERT_TRUE(engine.area("Cuenta").put("Total", 0.0));
        }
        engine.closeAll();
        file = (dir / "Cuenta.dbf").string();
    }
    std::string file;
};

// Their two schemes of byte locks: for a table whose index they opened ("shared") and
// for one without ("plain"); we exclude both.
class FoxSchemesTest : public FoxLocksTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string scheme() const { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Schemes, FoxSchemesTest, ::testing::Values("shared", "plain"));

TEST_F(FoxLocksTest, OpenModesExcludeEachOther) {
    {
        Other other({file, "excl", "hold"});
        ASSERT_EQ(other.line(), "ready");
        EXPECT_FALSE(engine.open("Cuenta", "c", OpenMode::Exclusive));
        EXPECT_FALSE(engine.open("Cuenta", "c", OpenMode::Shared));
    }
    {
        Other other({file, "shared", "hold"});
        ASSERT_EQ(other.line(), "ready");
        EXPECT_FALSE(engine.open("Cuenta", "c", OpenMode::Exclusive));
        EXPECT_TRUE(engine.open("Cuenta", "c", OpenMode::Shared));
        EXPECT_TRUE(engine.heldElsewhere(dir / "Cuenta.dbf"));
        engine.closeAll();
    }
    ASSERT_TRUE(engine.open("Cuenta", "c", OpenMode::Exclusive));
    {
        Other other({file, "excl", "hold"});
        EXPECT_EQ(other.line(), "busy");
        EXPECT_EQ(other.finish(), 3);
    }
    {
        Other other({file, "shared", "hold"});
        EXPECT_EQ(other.line(), "busy");
    }
    engine.closeAll();
    ASSERT_TRUE(engine.open("Cuenta", "c", OpenMode::Shared));
    Other other({file, "shared", "hold"});
    EXPECT_EQ(other.line(), "ready");
    // Our own copies still keep each other out.
    Engine second;
    EXPECT_FALSE(second.open(file, "c", OpenMode::Exclusive));
}

TEST_P(FoxSchemesTest, RecordAndFileLocksExcludeEachOther) {
    ASSERT_TRUE(engine.open("Cuenta", "c", OpenMode::Shared));
    WorkArea& a = engine.area("c");
    {
        Other other({file, scheme(), "lock", "5"});
        ASSERT_EQ(other.line(), "locked");
        a.go(5);
        EXPECT_FALSE(a.lock());
        EXPECT_FALSE(a.put("Total", 1.0)) << "a write takes the lock too";
        a.go(4);
        EXPECT_TRUE(a.lock());
        a.unlock();
    }
    a.go(6);
    ASSERT_TRUE(a.lock());
    {
        Other other({file, scheme(), "lock", "6"});
        EXPECT_EQ(other.line(), "busy");
    }
    {
        Other other({file, scheme(), "flock"});
        EXPECT_EQ(other.line(), "busy") << "their file lock waits for our record lock";
    }
    a.unlock();
    Other other({file, scheme(), "flock"});
    ASSERT_EQ(other.line(), "locked");
    a.go(2);
    EXPECT_FALSE(a.lock()) << "their file lock keeps our record locks out";
    EXPECT_FALSE(a.appendBlank()) << "and our appends";
}

TEST_P(FoxSchemesTest, LockedIncrementsOfBothSidesAllCount) {
    ASSERT_TRUE(engine.open("Cuenta", "c", OpenMode::Shared));
    WorkArea& a = engine.area("c");
    // "Total" is the second field: after the deleted flag and the 12 of "Marca".
    Other other({file, scheme(), "incr", "3", "300", "13", "10"});
    for (int i = 0; i < 300; ++i) {
        a.go(3);
        while (!a.lock()) std::this_thread::sleep_for(std::chrono::microseconds(50));
        a.skip(0);
        ASSERT_TRUE(a.put("Total", a.getN("Total").value() + 1));
        a.unlock();
    }
    ASSERT_EQ(other.line(), "done");
    EXPECT_EQ(other.finish(), 0);
    a.go(3);
    EXPECT_EQ(a.getN("Total").value(), 600);
}

TEST_P(FoxSchemesTest, AppendsOfBothSidesAreAllKept) {
    ASSERT_TRUE(engine.open("Cuenta", "c", OpenMode::Shared));
    WorkArea& a = engine.area("c");
    Other other({file, scheme(), "append", "300", "ELLOS"});
    for (int i = 1; i <= 300; ++i) {
        ASSERT_TRUE(a.appendBlank());
        ASSERT_TRUE(a.put("Marca", "NOS" + std::to_string(i)));
        ASSERT_TRUE(a.commit());
        a.unlock();
    }
    ASSERT_EQ(other.line(), "done");
    EXPECT_EQ(other.finish(), 0);
    engine.closeAll();
    ASSERT_TRUE(engine.open("Cuenta", "c", OpenMode::Shared));
    WorkArea& b = engine.area("c");
    EXPECT_EQ(b.recCount(), 606u);
    std::set<std::string> marks;
    b.scan([&] { marks.insert(b.getC("Marca")); });
    std::size_t ours = 0, theirs = 0;
    for (const auto& m : marks) {
        ours += m.rfind("NOS", 0) == 0;
        theirs += m.rfind("ELLOS", 0) == 0;
    }
    EXPECT_EQ(ours, 300u);
    EXPECT_EQ(theirs, 300u);
}

} // namespace
} // namespace tables::test

namespace tables::test {
namespace {

std::string readThrough(int fd) {
    std::string bytes;
    char buf[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
    return bytes;
}

// Another engine keeps the index open while we share the table: our changes reach
// the file it holds, never a new file put in its place.
TEST_F(FoxLocksTest, WhileSharedTheIndexChangesInItsOwnFile) {
    ASSERT_TRUE(engine.open("Cuenta", "c"));
    ASSERT_TRUE(engine.area("c").createTag("marca", "Marca"));
    engine.closeAll();
    const auto cdxPath = dir / "Cuenta.cdx";
    const int held = ::open(cdxPath.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    struct stat before {};
    ASSERT_EQ(::fstat(held, &before), 0);

    ASSERT_TRUE(engine.open("Cuenta", "c", OpenMode::Shared));
    WorkArea& a = engine.area("c");
    ASSERT_TRUE(a.addIndex("Cuenta"));
    ASSERT_TRUE(a.appendBlank());
    ASSERT_TRUE(a.put("Marca", "NUEVA"));
    ASSERT_TRUE(a.commit());
    engine.closeAll();

    struct stat now {};
    ASSERT_EQ(::stat(cdxPath.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, before.st_ino) << "the index was put in place by a rename";
    auto read = cdx::readCdxBytes(readThrough(held));
    ::close(held);
    ASSERT_TRUE(read.status) << read.status.message;
    ASSERT_EQ(read.tags.size(), 1u);
    ASSERT_EQ(read.tags[0].entries.size(), 7u);
    EXPECT_EQ(read.tags[0].entries.back().key, "NUEVA       ");
    EXPECT_EQ(read.tags[0].entries.back().recno, 7u);
}

// Their index lock is one byte at 0x7FFFFFFE of the index file, shared while they read
// it and exclusive while they change it; ours is that byte too.
TEST_F(FoxLocksTest, IndexLocksExcludeEachOther) {
    ASSERT_TRUE(engine.open("Cuenta", "c"));
    ASSERT_TRUE(engine.area("c").createTag("marca", "Marca"));
    engine.closeAll();
    const std::string cdxFile = (dir / "Cuenta.cdx").string();
    ASSERT_TRUE(engine.open("Cuenta", "c", OpenMode::Shared));
    WorkArea& a = engine.area("c");
    {
        Other other({cdxFile, "shared", "ixlock", "write"});
        ASSERT_EQ(other.line(), "locked");
        Status s = a.addIndex("Cuenta");
        EXPECT_FALSE(s) << "no reading an index while they change it";
        EXPECT_NE(s.message.find("ocupado por otro usuario"), std::string::npos) << s.message;
    }
    ASSERT_TRUE(a.addIndex("Cuenta"));
    const std::string before = slurp(dir / "Cuenta.cdx");
    {
        Other other({cdxFile, "shared", "ixlock", "read"});
        ASSERT_EQ(other.line(), "locked");
        Engine second;
        ASSERT_TRUE(second.open(file, "c2", OpenMode::Shared));
        EXPECT_TRUE(second.area("c2").addIndex("Cuenta")) << "readers share the lock";
        second.closeAll();
        a.go(1);
        ASSERT_TRUE(a.put("Marca", "PRIMERA"));
        Status s = a.commit();
        EXPECT_FALSE(s) << "no changing it while they read it";
        EXPECT_NE(s.message.find("ocupado por otro usuario"), std::string::npos) << s.message;
        EXPECT_EQ(slurp(dir / "Cuenta.cdx"), before);
        a.go(1);
        EXPECT_EQ(a.getC("Marca"), std::string(12, ' ')) << "the failed commit was taken back";
    }
    a.go(1);
    ASSERT_TRUE(a.put("Marca", "PRIMERA"));
    ASSERT_TRUE(a.commit());
    auto read = cdx::readCdx(dir / "Cuenta.cdx");
    ASSERT_TRUE(read.status) << read.status.message;
    ASSERT_EQ(read.tags.size(), 1u);
    ASSERT_EQ(read.tags[0].entries.size(), 6u);
    EXPECT_EQ(read.tags[0].entries.back().key, "PRIMERA     ");
    EXPECT_EQ(read.tags[0].entries.back().recno, 1u);
}

// While we share the table, each commit puts our key changes in the index file at
// once, and what we write holds the records another engine appended meanwhile.
TEST_F(FoxLocksTest, SharedCommitsWriteTheIndexWithOthersRecords) {
    ASSERT_TRUE(engine.open("Cuenta", "c"));
    ASSERT_TRUE(engine.area("c").createTag("marca", "Marca"));
    // Enough records that a few changed keys would not pay for an index rewrite.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(engine.area("c").appendBlank());
    engine.closeAll();
    ASSERT_TRUE(engine.open("Cuenta", "c", OpenMode::Shared));
    WorkArea& a = engine.area("c");
    ASSERT_TRUE(a.addIndex("Cuenta"));
    a.go(1);
    {
        Other other({file, "shared", "append", "1", "ELLOS"});
        ASSERT_EQ(other.line(), "done");
    }
    ASSERT_TRUE(a.put("Marca", "NOS"));
    ASSERT_TRUE(a.commit());
    // Read while the table is still open here.
    auto read = cdx::readCdx(dir / "Cuenta.cdx");
    ASSERT_TRUE(read.status) << read.status.message;
    ASSERT_EQ(read.tags.size(), 1u);
    const auto& e = read.tags[0].entries;
    ASSERT_EQ(e.size(), 207u);
    EXPECT_EQ(e[e.size() - 2].key, "ELLOS1      ");
    EXPECT_EQ(e[e.size() - 2].recno, 207u);
    EXPECT_EQ(e.back().key, "NOS         ");
    EXPECT_EQ(e.back().recno, 1u);
}

} // namespace
} // namespace tables::test
