/*
 * Retries a lock or an append at a fixed pause until it succeeds or the policy's budget would be
 * passed. lockWithRetry and appendWithRetry both route their engine call through retryFor.
 */
#include "reference/editorlock.h"

#include <thread>

namespace reference {

bool retryFor(const std::function<bool()>& attempt, const RetryPolicy& policy) {
    const auto deadline = std::chrono::steady_clock::now() + policy.budget;
    for (;;) {
        if (attempt()) return true;
        // No attempt is started that would begin after the deadline, so the total wait never
        // exceeds the budget.
        if (std::chrono::steady_clock::now() + policy.pause > deadline) return false;
        std::this_thread::sleep_for(policy.pause);
    }
}

bool lockWithRetry(tables::WorkArea& area, const RetryPolicy& policy) {
    if (area.eof()) return false;
    return retryFor([&] { return area.lock(); }, policy);
}

tables::Status appendWithRetry(tables::WorkArea& area, const RetryPolicy& policy) {
    // last holds the status of the final attempt, whether it succeeded or was refused.
    tables::Status last;
    retryFor(
        [&] {
            last = area.appendBlank();
            return last.ok;
        },
        policy);
    return last;
}

} // namespace reference
