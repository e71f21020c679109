/*
 * Holds an exclusive, non-blocking flock on the lock file of the program folder. A ProgramLock
 * owns at most one descriptor, mFd, which is -1 while the lock is not held; release and the
 * destructor unlock and close it. HOLDPROGRAMLOCK keeps a single process-wide instance that is
 * never released before the process exits.
 */
#include "update/handover/programlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace update {

ProgramLock::~ProgramLock() {
    release();
}

std::filesystem::path ProgramLock::file(const std::filesystem::path& programFolder) {
    return programFolder / "rerevoru.lck";
}

bool ProgramLock::tryAcquire(const std::filesystem::path& programFolder) {
    // Once held, the lock is reported as held for any folder passed, without reopening a file.
    if (mFd >= 0) return true;
    // Close-on-exec: the updater that the calculator starts must not inherit it.
    const int fd = ::open(file(programFolder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // LOCK_NB makes a lock held by someone else fail at once instead of blocking. The descriptor
    // is closed so that a failed try leaks nothing.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    mFd = fd;
    return true;
}

bool ProgramLock::acquire(const std::filesystem::path& programFolder,
                          std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    // Tries every 50 ms until the deadline. With a wait of 0 it makes exactly one try.
    while (!tryAcquire(programFolder)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void ProgramLock::release() {
    if (mFd < 0) return;
    ::flock(mFd, LOCK_UN);
    ::close(mFd);
    mFd = -1;
}

bool HOLDPROGRAMLOCK(const std::filesystem::path& programFolder) {
    // A function-local static, so the first call's folder decides the lock file for the rest of
    // the process.
    static ProgramLock lock;
    return lock.tryAcquire(programFolder);
}

} // namespace update
