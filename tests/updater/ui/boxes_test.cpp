// The updater program end to end in a program folder: a stub calculator replaced by
// the archive's and started again, the message box answered as a user would.
#include "updater/ui/boxes.h"
#include "updater/updater.h"

#include "datastore/tempfolder.h"
#include "support/makezip.h"
#include "support/signing.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing_rv::readFile;
using testing_rv::writeFile;

TEST(UpdaterProgram, ReplacesAndRestartsTheStubCalculator) {
    testing_rv::TempProgramFolder folder(false, true);
    const fs::path prog = folder.prog();
    writeFile(prog / "INICIA.DBF", "inicio");
    // The stub script writes "viejo" when run; owner_all lets it be executed.
    writeFile(prog / "rerevoru", "#!/bin/sh\necho viejo > arrancado.txt\n");
    fs::permissions(prog / "rerevoru", fs::perms::owner_all);
    testing_rv::TestSigningKey key;
    // The replacement has mode 0755 so the restarted program can run, and it writes "nuevo".
    ASSERT_TRUE(testing_rv::makeZip(prog / "rerevoru.zip",
                                    {{"rerevoru", "#!/bin/sh\necho nuevo > arrancado.txt\n",
                                      testing_rv::ZipEntry::File, 0755}}));
    // Signed with the test key, whose public half is put into options.programKey below.
    writeFile(prog / "rerevoru.zip.sig", key.signFile(prog / "rerevoru.zip"));

    // The user reads the announcement and presses OK.
    QString shown;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            // accept() closes the box just as an OK press would.
            box->accept();
        }
    });
    timer.start(50);
    updater::ui::Boxes boxes;
    updater::Options options;
    options.programKey = key.publicHex();
    EXPECT_EQ(updater::RUNUPDATER(prog, boxes, options), updater::Outcome::Updated);
    EXPECT_EQ(shown, QStringLiteral("La actualizacion ha sido efectuada. El programa se reiniciara automaticamente"));
    // The restarted script writes its file on its own, so the test polls every 20 ms for up to 10
    // seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readFile(prog / "arrancado.txt").empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // "nuevo\n" shows that the new program ran, not the old stub.
    EXPECT_EQ(readFile(prog / "arrancado.txt"), "nuevo\n");
}

} // namespace
