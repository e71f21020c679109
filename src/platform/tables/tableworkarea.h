#pragma once
// The work area of one open table: record buffer, position, tags in memory and
// their upkeep, and the index file that keeps them between runs.
#include "platform/tables/cdx.h"
#include "platform/tables/engine.h"
#include "platform/tables/expression.h"
#include "platform/tables/keylist.h"
#include "platform/tables/tablefile.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

namespace tables {

class TableWorkArea final : public WorkArea {
public:
    TableWorkArea(std::string alias, bool* neterr);
    ~TableWorkArea() override;

    Status open(const std::filesystem::path& file, OpenMode mode);
    Status closeArea();

    const std::string& alias() const override { return mAlias; }
    const std::filesystem::path& path() const override { return mFile.path(); }
    bool exclusive() const override { return mFile.exclusive(); }
    const std::vector<FieldDef>& fields() const override { return mFile.fields(); }
    int fieldPos(std::string_view name) const override;

    Status addIndex(const std::string& cdxName) override;
    Status createTag(const std::string& tag, const std::string& keyExpr,
                     const std::string& forExpr) override;
    std::vector<std::string> tagNames() const override;
    std::string tagKey(std::string_view tag) const override;
    bool setOrder(std::string_view tag) override;
    bool setOrder(int n) override;
    int order() const override { return mOrder; }
    std::string orderName() const override;

    bool seek(std::string_view key) override;
    bool seek(double key) override;
    bool found() const override { return mFound; }

    void goTop() override;
    void goBottom() override;
    void skip(long n) override;
    void go(std::uint32_t recno) override;
    bool eof() const override { return mEof; }
    bool bof() const override { return mBof; }
    std::uint32_t recno() const override { return mRecno; }
    std::uint32_t recCount() const override;
    std::uint32_t keyNo() const override;
    std::uint32_t keyCount() const override;

    void setScopeTop(std::string_view key) override;
    void setScopeBottom(std::string_view key) override;
    void clearScope() override;

    std::string getC(std::string_view field) const override;
    format::Number getN(std::string_view field) const override;
    format::Date getD(std::string_view field) const override;
    bool getL(std::string_view field) const override;

    Status put(std::string_view field, std::string_view text) override;
    Status put(std::string_view field, format::Number value) override;
    Status put(std::string_view field, double value) override;
    Status put(std::string_view field, format::Date value) override;
    Status putL(std::string_view field, bool value) override;

    Status appendBlank() override;
    Status deleteRecord() override;
    Status recallRecord() override;
    bool deleted() const override;

    bool lock() override;
    void unlock() override;
    bool locked(std::uint32_t recno) const override;

    Status commit() override;
    Status zap() override;
    Status pack() override;
    Status copyTo(const std::filesystem::path& dest) override;
    Status appendFrom(const std::filesystem::path& source) override;
    void scan(const std::function<void()>& fn) override;

private:
    struct Tag {
        std::string name;
        std::string keyText, forText;
        Expression key, cond;
        bool hasCond = false;
        bool condIsNotDeleted = false;
        bool numeric = false; // numeric or date keys (dates as day numbers)
        bool dateKeys = false;
        int keyLen = 0;
        bool descending = false;
        bool unique = false;
        std::filesystem::path file;
        KeyList keys;                                     // what navigation sees
        std::unique_ptr<KeyList> all;                     // unique tags: every record with its key
        std::optional<std::string> scopeTop, scopeBottom; // keys in stored form
    };

    // Tags
    Status compileTag(Tag& t, const std::string& name, const std::string& keyExpr,
                      const std::string& forExpr) const;
    bool memberKey(const Tag& t, const char* rec, std::string& key) const;
    std::string makeKey(const Tag& t, const char* rec) const;
    static std::string orderKey(const Tag& t, std::string key); // in-memory form of a key
    static void insertKey(Tag& t, const std::string& key, std::uint32_t recno);
    static void eraseKey(Tag& t, const std::string& key, std::uint32_t recno);
    static void setKeys(Tag& t, KeyBuilder& built);
    std::optional<std::string> searchKey(const Tag& t, std::string_view key) const;
    void rebuildTags(const std::vector<std::size_t>& which);
    Status loadIndexFile(const std::filesystem::path& file);
    Status ensureIndexForWrite();
    Status persistTags();
    std::filesystem::path structuralIndexPath() const;
    Tag* controlling();
    const Tag* controlling() const;

    // Records
    template <class Fn> Status change(Fn&& mutate);
    Status writeGuard();
    Status flush();
    void settleKeys() const; // the keys of a new record into the tags
    Status commitWrites();
    void markCommitted();
    void rollback();
    void load(std::uint32_t recno);
    void setEof();
    void positionRank(std::size_t rank);
    std::size_t currentRank(bool& exact) const;
    void scopeRange(const Tag& t, std::size_t& lo, std::size_t& hi) const;
    bool recordDeleted(std::uint32_t recno) const;
    std::uint32_t visibleCount() const;
    void refreshShared();
    template <class Fn> bool forEachRecord(Fn&& fn) const; // fn(recno, rec)
    const FieldLayout* layoutOf(std::string_view field) const;
    Status putRaw(const FieldLayout& f, std::string_view bytes);

    std::string mAlias;
    bool* mNeterr;
    TableFile mFile;
    // Field names to positions, looked up in any case without a copy of the name.
    struct NoCaseHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept;
    };
    struct NoCaseEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept;
    };
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> mFieldIndex;

    std::string mBuf;
    std::uint32_t mRecno = 1;
    bool mEof = true, mBof = true, mFound = false;
    bool mDirty = false;
    bool mKeysPending = false; // the current, new record's keys are not in the tags yet
    bool mModified = false;
    std::uint32_t mImplicitLock = 0;
    std::set<std::uint32_t> mLocks;
    // Since the last commit: the record count then, what the records changed since
    // looked like then, and (shared tables) the records we appended since; a failed
    // commit puts the table back as it was.
    std::uint32_t mCommitted = 0;
    std::unordered_map<std::uint32_t, std::string> mUndo;
    std::set<std::uint32_t> mAppended;

    std::vector<Tag> mTags;
    struct Unkept {
        std::string name, why;
        std::filesystem::path file;
    };
    std::vector<Unkept> mUnkept; // tags of our index files that we cannot keep
    Status unkeptGuard(std::string_view replacing) const;
    std::set<std::filesystem::path> mLoadedFiles;
    bool mStructuralChecked = false;
    bool mTagsDirty = false;
    std::uint64_t mUnwrittenKeys = 0; // key changes not yet in the index file
    int mOrder = 0;
    mutable std::size_t mRank = 0;
    mutable std::uint64_t mRankVersion = ~std::uint64_t{0};
    mutable std::optional<std::uint32_t> mDeletedCount;
};

} // namespace tables
