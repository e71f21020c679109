// A table on a file system of 2 MB filled up by appends: every record reported
// committed is in the table afterwards, none whose append or commit failed, and the
// failure says that the disk is full.
#include "platform/tables/engine.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// A tmpfs of the given size mounted on a fresh folder, unmounted at the end. Needs
// root (or the right to mount); without it the tests that need it are skipped.
class TinyDisk {
public:
    explicit TinyDisk(const char* size) {
        mDir = fs::temp_directory_path() / ("rv_tinydisk_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(std::random_device{}()));
        fs::create_directories(mDir);
        const std::string opts = std::string("size=") + size;
        if (::geteuid() != 0) {
            mWhy = "a 2 MB file system is mounted for this test, which needs root";
        } else if (::mount("tmpfs", mDir.c_str(), "tmpfs", 0, opts.c_str()) != 0) {
            mWhy = std::string("tmpfs could not be mounted here: ") + std::strerror(errno);
        } else {
            mMounted = true;
        }
    }
    ~TinyDisk() {
        if (mMounted) ::umount2(mDir.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(mDir, ec);
    }
    bool mounted() const { return mMounted; }
    const std::string& why() const { return mWhy; }
    const fs::path& dir() const { return mDir; }

private:
    fs::path mDir;
    bool mMounted = false;
    std::string mWhy;
};

std::string padded(int i) {
    return "Registro " + std::to_string(i);
}

struct Fill {
    bool withTag;
    bool commitEach;
};

TEST(FullDisk, CommittedRecordsStayAndFailedOnesLeaveNoTrace) {
    for (const Fill fill : {Fill{true, true}, Fill{false, true}, Fill{true, false}}) {
        SCOPED_TRACE(std::string(fill.withTag ? "with a tag" : "without tags") +
                     (fill.commitEach ? ", a commit per record" : ", a commit per 50 records"));
        TinyDisk disk("2m");
        if (!disk.mounted()) GTEST_SKIP() << disk.why();
        const std::string table = (disk.dir() / "Hist.dbf").string();
        int committed = 0, written = 0;
        std::string failure;
        {
            tables::Engine db;
            ASSERT_TRUE(db.create(table, {{"Numero", 'N', 8, 0}, {"Nombre", 'C', 60, 0}}));
            ASSERT_TRUE(db.open(table, "Hist"));
            tables::WorkArea& a = db.area("Hist");
            if (fill.withTag) {
                ASSERT_TRUE(a.createTag("numero", "strZero(Numero,8)"));
            }
            for (int i = 1; i < 200000 && failure.empty(); ++i) {
                tables::Status s = a.appendBlank();
                if (s) s = a.put("Numero", static_cast<double>(i));
                if (s) s = a.put("Nombre", padded(i));
                if (s && (fill.commitEach || i % 50 == 0)) {
                    s = a.commit();
                    if (s) committed = i;
                }
                if (s) written = i;
                if (!s) failure = s.message;
            }
            db.closeAll();
        }
        ASSERT_FALSE(failure.empty()) << "the disk never filled up";
        EXPECT_NE(failure.find("El disco está lleno"), std::string::npos) << failure;
        ASSERT_GT(committed, 100);

        // Read back in a fresh engine: the committed records, in order; the close may
        // have committed some of those appended after, never the one that failed.
        tables::Engine db;
        ASSERT_TRUE(db.open(table, "Hist", tables::OpenMode::Shared));
        tables::WorkArea& a = db.area("Hist");
        if (fill.commitEach) {
            EXPECT_EQ(a.recCount(), static_cast<std::uint32_t>(committed));
        }
        EXPECT_GE(a.recCount(), static_cast<std::uint32_t>(committed));
        EXPECT_LE(a.recCount(), static_cast<std::uint32_t>(written));
        committed = static_cast<int>(a.recCount());
        int n = 0;
        bool inOrder = true;
        a.scan([&]() {
            ++n;
            inOrder = inOrder && a.getN("Numero").value() == n &&
                      a.getC("Nombre").rfind(padded(n), 0) == 0;
        });
        EXPECT_EQ(n, committed);
        EXPECT_TRUE(inOrder);
        if (fill.withTag) {
            ASSERT_TRUE(a.addIndex("Hist"));
            EXPECT_EQ(a.keyCount(), static_cast<std::uint32_t>(committed));
            char key[16];
            std::snprintf(key, sizeof key, "%08d", committed);
            EXPECT_TRUE(a.seek(key));
        }
    }
}

} // namespace
