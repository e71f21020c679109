/*
 * Test fixture that prepares a temporary program folder whose tables are open, with INICIA.DBF
 * pointing at a local HTTP server. SetUp starts that server unless wantsServer() returns false,
 * writes INICIA with the server's base URL, then creates and opens the catalogue tables and INICIA
 * itself. env bundles the engine, the recording prompter, the recording progress box, the meter,
 * the version "2.01" and fastSettings(), so a test passes env to an update function and then reads
 * ui.calls. texts() and expectAllOpen() read back what the prompter recorded and which tables are
 * still open.
 */
#pragma once
// A program folder with its tables open and INICIA.DBF pointing at a test server on
// 127.0.0.1, with the update's recording prompter and progress box.
#include "datastore/catalogue.h"
#include "datastore/tempfolder.h"
#include "platform/kit/prompter.h"
#include "platform/tables/engine.h"
#include "support/httpserver.h"
#include "support/makezip.h"
#include "support/signing.h"
#include "update/check.h"
#include "update/handover/programlock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace testing_rv {

// Short network limits and a 100 ms box delay keep the tests fast; the empty programKey matches
// the line in the start-up test.
inline update::Settings fastSettings() {
    update::Settings s;
    s.limits = net::Limits{2000, 800};
    s.boxDelay = std::chrono::milliseconds(100);
    s.programKey = "";
    return s;
}

class UpdateFixture : public ::testing::Test {
protected:
    std::unique_ptr<TestHttpServer> serverPtr;
    TempProgramFolder folder;
    tables::Engine db;
    kit::RecordingPrompter ui;
    update::RecordingProgressBox box;
    datastore::NullMeterRunner meter;
    // Declared after the members it refers to, so they are built before it; members are
    // initialized in declaration order.
    update::UpdateEnv env{db, ui, box, meter, "2.01", fastSettings()};

    std::filesystem::path prog() const { return folder.prog(); }
    std::filesystem::path work() const { return folder.work(); }
    TestHttpServer& server() { return *serverPtr; }
    std::string base() const {
        return serverPtr ? serverPtr->base() + "/Corvana" : "http://127.0.0.1:9/Corvana";
    }
    // The comparisons of the update list need no server.
    virtual bool wantsServer() const { return true; }

    void SetUp() override {
        if (wantsServer()) {
            serverPtr = std::make_unique<TestHttpServer>();
            ASSERT_TRUE(serverPtr->running());
        }
        makeInicia(base());
        openAll();
    }

    void makeInicia(const std::string& url) {
        const auto path = (prog() / "INICIA.DBF").string();
        // INICIA may already be open when a test calls this after SetUp, so it is closed first;
        // the remove error is swallowed when there is no file.
        db.close("INICIA");
        const std::vector<tables::FieldDef> fields = {
            {"NomEmpresa", 'C', 60, 0}, {"DirTrabajo", 'C', 40, 0}, {"UrlActua", 'C', 100, 0}};
        std::error_code ec;
        std::filesystem::remove(path, ec);
        ASSERT_TRUE(db.create(path, fields));
        ASSERT_TRUE(db.open(path, "INICIA", tables::OpenMode::Shared));
        tables::WorkArea& a = db.area("INICIA");
        ASSERT_TRUE(a.appendBlank());
        ASSERT_TRUE(a.put("NomEmpresa", std::string_view("Morvelta")));
        ASSERT_TRUE(a.put("DirTrabajo", std::string_view(work().string())));
        ASSERT_TRUE(a.put("UrlActua", std::string_view(url)));
        ASSERT_TRUE(a.commit());
        // Closed again so that openAll(), or the test, decides when it is reopened.
        db.close("INICIA");
    }

    void openAll() {
        // The catalogue files are created before they are opened.
        ASSERT_TRUE(datastore::CREAARCHIVOS(db, work(), prog()));
        ASSERT_TRUE(datastore::ABREARCHIVOS(db, work(), prog(), ui, meter));
        ASSERT_TRUE(db.open((prog() / "INICIA.DBF").string(), "INICIA", tables::OpenMode::Shared));
    }

    // Every table of the catalogue and INICIA are open.
    void expectAllOpen() {
        // The alias is added to the failure message, so a missing table is named.
        for (const auto& alias : datastore::OPENORDER()) EXPECT_NE(db.find(alias), nullptr) << alias;
        EXPECT_NE(db.find("INICIA"), nullptr);
    }

    std::vector<std::string> texts(const std::string& kind) const {
        std::vector<std::string> v;
        for (const auto& c : ui.calls)
            if (c.kind == kind) v.push_back(c.text);
        return v;
    }
};

} // namespace testing_rv
