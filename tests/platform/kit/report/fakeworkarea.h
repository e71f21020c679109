/*
 * Stands in for a table work area with a vector of records, each a map from field name to text,
 * and a cursor index into that vector. Navigation calls move the cursor, and eof holds once the
 * cursor passes the last record. getC and getN read the current record, so a caller scans by
 * calling goTop, reading fields, then calling skip until eof; scan does this loop for it. Index,
 * scope, seek and write calls do nothing or return one shared failure status, and the field list
 * stays empty, so only code that scans and reads by name can run against it.
 */
#pragma once
// A work area over records held in memory: enough of a table for the listings,
// which only scan the table and read its fields.
#include "platform/tables/engine.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class FakeWorkArea : public tables::WorkArea {
public:
    using Record = std::map<std::string, std::string>;

    // Takes the records by value and moves them in; the cursor starts on the first record, or
    // already at the end when the vector is empty.
    explicit FakeWorkArea(std::vector<Record> records) : mRecords(std::move(records)) {}

    const std::string& alias() const override { return mAlias; }
    const std::filesystem::path& path() const override { return mPath; }
    bool exclusive() const override { return true; }
    const std::vector<tables::FieldDef>& fields() const override { return mFields; }
    // Every name maps to -1, which matches the empty field list.
    int fieldPos(std::string_view) const override { return -1; }

    tables::Status addIndex(const std::string&) override { return unsupported(); }
    tables::Status createTag(const std::string&, const std::string&, const std::string&) override {
        return unsupported();
    }
    std::vector<std::string> tagNames() const override { return {}; }
    bool setOrder(std::string_view) override { return false; }
    bool setOrder(int) override { return false; }
    int order() const override { return 0; }
    std::string orderName() const override { return {}; }
    bool seek(std::string_view) override { return false; }
    bool seek(double) override { return false; }
    bool found() const override { return false; }

    void goTop() override { mPos = 0; }
    // On an empty table the cursor stays at 0, which eof already treats as past the end.
    void goBottom() override { mPos = mRecords.empty() ? 0 : mRecords.size() - 1; }
    // Adds the step in signed arithmetic so a step below the first record stops at 0 instead of
    // wrapping, while a forward step stops at the record count, the end position. With 3 records
    // at position 2, skip(5) gives 7, which is clamped to 3, and eof is then true.
    void skip(long n = 1) override {
        long p = static_cast<long>(mPos) + n;
        mPos = p < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(p), mRecords.size());
    }
    // Record numbers are 1-based: go(1) lands on index 0, and go(0) puts the cursor at the end, so
    // eof holds.
    void go(std::uint32_t recno) override { mPos = recno == 0 ? mRecords.size() : recno - 1; }
    bool eof() const override { return mPos >= mRecords.size(); }
    bool bof() const override { return false; }
    // The cursor plus one, so at the end this reports the record count plus one.
    std::uint32_t recno() const override { return static_cast<std::uint32_t>(mPos + 1); }
    std::uint32_t recCount() const override { return static_cast<std::uint32_t>(mRecords.size()); }
    // At the end this is 0; otherwise it is the physical record number, since no index order
    // exists.
    std::uint32_t keyNo() const override { return eof() ? 0 : recno(); }
    std::uint32_t keyCount() const override { return recCount(); }
    void setScopeTop(std::string_view) override {}
    void setScopeBottom(std::string_view) override {}
    void clearScope() override {}

    // Returns an empty string at the end or when the current record lacks the field, so a missing
    // field reads as blank and raises no error.
    std::string getC(std::string_view field) const override {
        if (eof()) return {};
        auto it = mRecords[mPos].find(std::string(field));
        return it == mRecords[mPos].end() ? std::string() : it->second;
    }
    // Parses the text with strtod, so a blank or non-numeric field gives 0 and "12.5" gives 12.5.
    format::Number getN(std::string_view field) const override {
        return format::Number(std::strtod(getC(field).c_str(), nullptr), 10, 0);
    }
    format::Date getD(std::string_view) const override { return {}; }
    bool getL(std::string_view) const override { return false; }

    tables::Status put(std::string_view, std::string_view) override { return unsupported(); }
    tables::Status put(std::string_view, format::Number) override { return unsupported(); }
    tables::Status put(std::string_view, double) override { return unsupported(); }
    tables::Status put(std::string_view, format::Date) override { return unsupported(); }
    tables::Status putL(std::string_view, bool) override { return unsupported(); }
    tables::Status appendBlank() override { return unsupported(); }
    tables::Status deleteRecord() override { return unsupported(); }
    tables::Status recallRecord() override { return unsupported(); }
    bool deleted() const override { return false; }
    bool lock() override { return true; }
    void unlock() override {}
    bool locked(std::uint32_t) const override { return false; }
    // Returns a default-constructed status rather than the unsupported one the other write calls
    // return.
    tables::Status commit() override { return {}; }
    tables::Status zap() override { return unsupported(); }
    tables::Status pack() override { return unsupported(); }
    tables::Status copyTo(const std::filesystem::path&) override { return unsupported(); }
    tables::Status appendFrom(const std::filesystem::path&) override { return unsupported(); }

    // Visits each record once, from the first, and leaves the cursor at the end; fn reads the
    // current record through getC or getN.
    void scan(const std::function<void()>& fn) override {
        for (goTop(); !eof(); skip()) fn();
    }

private:
    // Every write and index call returns this one failure status.
    static tables::Status unsupported() { return {false, "not in the fake"}; }

    std::vector<Record> mRecords;
    // Cursor index; it equals the record count when past the last record.
    std::size_t mPos = 0;
    std::string mAlias = "Fake";
    std::filesystem::path mPath;
    std::vector<tables::FieldDef> mFields;
};
