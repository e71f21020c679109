/*
 * Gives each test its own program folder under the system temp folder, named from two random
 * numbers. It can also make the datos working folder and a Report.dbf holding one blank record.
 * The destructor deletes the whole tree. readFile and writeFile move whole files as raw bytes.
 */
#pragma once
// A program folder in a fresh temporary folder, with its "datos" working folder and
// the shipped Report.dbf; removed at the end of the test.
#include "platform/tables/engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace testing_rv {

class TempProgramFolder {
public:
    explicit TempProgramFolder(bool withReport = true, bool withDatos = true) {
        std::random_device rd;
        mRoot = std::filesystem::temp_directory_path() /
                ("rv-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(mRoot);
        if (withDatos) std::filesystem::create_directories(work());
        if (withReport) makeReport();
    }
    ~TempProgramFolder() {
        std::error_code ec;
        // Owner permissions are added back on datos first so remove_all can delete inside it. The
        // error_code overloads keep both calls from throwing in a destructor.
        std::filesystem::permissions(work(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(mRoot, ec);
    }
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const std::filesystem::path& prog() const { return mRoot; }
    std::filesystem::path work() const { return mRoot / "datos"; }

    // Builds the job record with fields MODE, PATH and REPORT and one blank row. A failing
    // ASSERT_TRUE only returns from this function.
    void makeReport() const {
        tables::Engine db;
        const std::vector<tables::FieldDef> fields = {
            {"MODE", 'C', 10, 0}, {"PATH", 'C', 254, 0}, {"REPORT", 'C', 60, 0}};
        ASSERT_TRUE(db.create((mRoot / "Report.dbf").string(), fields));
        ASSERT_TRUE(db.open((mRoot / "Report.dbf").string(), "r"));
        ASSERT_TRUE(db.area("r").appendBlank());
        db.closeAll();
    }

private:
    std::filesystem::path mRoot;
};

// A file that cannot be opened yields an empty string rather than an error.
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace testing_rv
