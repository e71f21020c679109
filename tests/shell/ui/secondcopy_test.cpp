/*
 * Runs the scripted program twice as separate processes in the same program folder. The second
 * copy must find the database held exclusively, print the stop message, exit with code 1 without
 * reaching the main window, and leave two of the folder's tables byte-for-byte unchanged. The
 * first copy must then still have its tables open, append a row to its work table, and quit with
 * code 0. Afterwards a fresh engine checks that the appended row reached the file.
 */
#include "../../datastore/tempfolder.h"
#include "qtapp.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QProcess* startCopy(const std::filesystem::path& folder, QObject* owner) {
    // Parenting to `owner` ties the QProcess object's lifetime to that object.
    auto* p = new QProcess(owner);
    p->setWorkingDirectory(QString::fromStdString(folder.string()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the copies create windows without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(RV_SCRIPTED_PROGRAM), {});
    return p;
}

// Collects stdout until `wanted` appears, the time limit passes, or the process ends. After an
// exit it drains the rest once. The text is returned even on timeout, and the caller checks it.
std::string readUntil(QProcess* p, const std::string& wanted, int ms = 20000) {
    std::string out;
    QElapsedTimer t;
    t.start();
    while (out.find(wanted) == std::string::npos && t.elapsed() < ms) {
        p->waitForReadyRead(200);
        out += p->readAllStandardOutput().toStdString();
        if (p->state() == QProcess::NotRunning) {
            out += p->readAllStandardOutput().toStdString();
            break;
        }
    }
    return out;
}

TEST(SecondCopy, ShowsMessageOneAndEndsWhileTheFirstGoesOn) {
    testing_rv::qtApp();
    testing_rv::TempProgramFolder f;
    QObject owner;
    QProcess* first = startCopy(f.prog(), &owner);
    ASSERT_NE(readUntil(first, "READY").find("READY"), std::string::npos)
        << first->readAllStandardError().toStdString();
    // Snapshots taken before the second copy starts, so they can show it wrote nothing to these
    // files.
    const std::string formBefore = testing_rv::readFile(f.prog() / "F15CAgs.dbf");
    const std::string presupBefore = testing_rv::readFile(f.prog() / "Presup.dbf");

    QProcess* second = startCopy(f.prog(), &owner);
    ASSERT_TRUE(second->waitForFinished(20000));
    const std::string out = second->readAllStandardOutput().toStdString();
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_NE(
        out.find("stop|¡ ATENCION !|La base de datos esta siendo usada en forma exclusiva por otro "
                 "usuario. Por favor intente mas tarde"),
        std::string::npos)
        << out;
    // No READY means the second copy never reached its main window.
    EXPECT_EQ(out.find("READY"), std::string::npos);
    EXPECT_EQ(testing_rv::readFile(f.prog() / "F15CAgs.dbf"), formBefore);
    EXPECT_EQ(testing_rv::readFile(f.prog() / "Presup.dbf"), presupBefore);

    // The first copy still has every table and writes to its work table.
    first->write("check append\n");
    // Waits for the append reply, which is printed after the check reply in the same batch.
    const std::string reply = readUntil(first, "append ");
    EXPECT_NE(reply.find("open 14"), std::string::npos) << reply;
    EXPECT_NE(reply.find("append ok"), std::string::npos) << reply;
    first->write("quit\n");
    ASSERT_TRUE(first->waitForFinished(20000));
    // Code 0 because the closing question is answered Yes.
    EXPECT_EQ(first->exitCode(), 0);

    tables::Engine db;
    ASSERT_TRUE(db.open((f.work() / "AuxVen.dbf").string(), "AuxVen"));
    // One record is expected after the single append.
    EXPECT_EQ(db.area("AuxVen").recCount(), 1u);
}

} // namespace
