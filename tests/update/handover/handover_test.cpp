// The pieces that the calculator and the updater share: signature, lock, start.
#include "update/handover/launch.h"
#include "update/handover/programlock.h"
#include "update/handover/signature.h"

#include "datastore/tempfolder.h"
#include "support/signing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testing_rv::readFile;
using testing_rv::TempProgramFolder;
using testing_rv::writeFile;

// The signature covers every byte of the file. The key is given as hex, and upper-case digits are
// accepted as well. Another key, an empty key, a key short by one byte, non-hex digits and a
// missing signature or archive all fail, as does one added byte in either file.
TEST(Signature, OnlyTheInstalledKeysSignatureOfTheWholeFileIsValid) {
    TempProgramFolder dir(false, false);
    testing_rv::TestSigningKey key, other;
    const fs::path zip = dir.prog() / "rerevoru.zip", sig = dir.prog() / "rerevoru.zip.sig";
    writeFile(zip, std::string("PK\3\4 un programa", 17));
    writeFile(sig, key.signFile(zip));
    EXPECT_TRUE(update::VERIFICAFIRMA(zip, sig, key.publicHex()));
    std::string upperHex = key.publicHex();
    for (char& c : upperHex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(update::VERIFICAFIRMA(zip, sig, upperHex));

    EXPECT_FALSE(update::VERIFICAFIRMA(zip, sig, other.publicHex()));
    EXPECT_FALSE(update::VERIFICAFIRMA(zip, sig, ""));
    EXPECT_FALSE(update::VERIFICAFIRMA(zip, sig, key.publicHex().substr(2)));
    EXPECT_FALSE(update::VERIFICAFIRMA(zip, sig, "zz" + key.publicHex().substr(2)));
    EXPECT_FALSE(update::VERIFICAFIRMA(zip, dir.prog() / "none.sig", key.publicHex()));
    EXPECT_FALSE(update::VERIFICAFIRMA(dir.prog() / "none.zip", sig, key.publicHex()));
    writeFile(zip, std::string("PK\3\4 un programa!", 18)); // one byte more
    EXPECT_FALSE(update::VERIFICAFIRMA(zip, sig, key.publicHex()));
    writeFile(sig, readFile(sig) + "x");
    EXPECT_FALSE(update::VERIFICAFIRMA(zip, sig, key.publicHex()));
}

// Two ProgramLock objects on the same folder exclude each other even within one process. acquire
// waits its whole bound before failing. A release from another thread after 150 ms lets a waiter
// with a 5 s bound get the lock.
TEST(ProgramLock, OneHolderAtATimeAndAWaiterGetsItWhenItIsReleased) {
    TempProgramFolder dir(false, false);
    update::ProgramLock calculator, updater;
    ASSERT_TRUE(calculator.tryAcquire(dir.prog()));
    EXPECT_FALSE(updater.tryAcquire(dir.prog()));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(updater.acquire(dir.prog(), std::chrono::milliseconds(200)));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(200));
    // The thread captures calculator by reference, so it is joined before the test ends.
    std::thread ends([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        calculator.release();
    });
    EXPECT_TRUE(updater.acquire(dir.prog(), std::chrono::seconds(5)));
    ends.join();
    EXPECT_TRUE(updater.held());
}

// The stub writes its working directory into arrancado.txt. STARTPROGRAM returns without waiting
// for the stub, so the file is polled for up to 10 s.
TEST(StartProgram, StartsAProgramInTheGivenFolderAndSaysWhenItCannot) {
    TempProgramFolder dir(false, false);
    const fs::path stub = dir.prog() / "stub.sh";
    writeFile(stub, "#!/bin/sh\npwd > arrancado.txt\n");
    fs::permissions(stub, fs::perms::owner_all);
    ASSERT_TRUE(update::STARTPROGRAM(stub, dir.prog()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readFile(dir.prog() / "arrancado.txt").empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(readFile(dir.prog() / "arrancado.txt"), fs::canonical(dir.prog()).string() + "\n");
    // A program file that does not exist gives false.
    EXPECT_FALSE(update::STARTPROGRAM(dir.prog() / "no-existe", dir.prog()));
}

} // namespace
