#pragma once
// The lock that a running calculator holds on "rerevoru.lck" in its program folder,
// so that the updater program can wait until the calculator has ended before it
// replaces its files. The system releases it when the process ends, however it ends.
#include <chrono>
#include <filesystem>

namespace update {

class ProgramLock {
public:
    ProgramLock() = default;
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    // The lock file of a program folder.
    static std::filesystem::path file(const std::filesystem::path& programFolder);

    // Takes the lock when it is free; false when another process (or another
    // ProgramLock) holds it or the file cannot be made.
    bool tryAcquire(const std::filesystem::path& programFolder);
    // Waits at most `wait` for the lock.
    bool acquire(const std::filesystem::path& programFolder, std::chrono::milliseconds wait);
    void release();
    bool held() const { return mFd >= 0; }

private:
    int mFd = -1;
};

// The calculator's own lock, held from the first call until the process ends.
bool HOLDPROGRAMLOCK(const std::filesystem::path& programFolder);

} // namespace update
