#pragma once
// Bounded retries of record locks and appends for the table editors. A lock held by
// another program is asked again for a short while only; then the caller tells the
// user the record is in use and leaves the data as it was.
#include "platform/tables/engine.h"

#include <chrono>
#include <functional>

namespace reference {

struct RetryPolicy {
    std::chrono::milliseconds budget{2000}; // how long a refused lock is asked again
    std::chrono::milliseconds pause{50};    // between two attempts
};

// Runs attempt until it answers true or the budget is spent; answers the last result.
bool retryFor(const std::function<bool()>& attempt, const RetryPolicy& policy);

// Locks the area's current record, asking again within the policy's budget.
bool lockWithRetry(tables::WorkArea& area, const RetryPolicy& policy);

// Appends a blank record (which becomes current), asking again within the budget.
tables::Status appendWithRetry(tables::WorkArea& area, const RetryPolicy& policy);

} // namespace reference
