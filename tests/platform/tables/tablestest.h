/*
 * Gives each table engine test a folder of its own under the system temporary directory, named
 * from the process id and a random number, and points the engine's default folder and search path
 * there before the test body runs. TearDown closes every table before deleting the folder. The
 * static helpers read or write a whole file as raw bytes, and makeHeaders builds the four-field
 * header table that the sharing tests seed.
 */
#pragma once
// Shared fixture of the table engine tests: a fresh temporary folder per test.
#include "platform/tables/engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

namespace tables::test {

class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The pid and the random number keep folders apart when tests run in several processes at
        // once.
        dir = std::filesystem::temp_directory_path() /
              ("rv_tables_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        engine.setDefaultFolder(dir);
        engine.setSearchPath({dir});
    }
    void TearDown() override {
        engine.closeAll();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::filesystem::remove_all(dir, ec);
    }

    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void spit(const std::filesystem::path& p, const std::string& data) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }

    // Tablas-like header table: Numero N3, Nombre C30, Vigencia D, Rengs N3.
    void makeHeaders(const std::string& name = "Tablas") {
        ASSERT_TRUE(engine
                        .create(name, {{"Numero", 'N', 3, 0},
                                       {"Nombre", 'C', 30, 0},
                                       {"Vigencia", 'D', 8, 0},
                                       {"Rengs", 'N', 3, 0}})
                        .ok);
    }

    std::filesystem::path dir;
    Engine engine;
};

} // namespace tables::test
