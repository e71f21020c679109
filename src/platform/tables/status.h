#pragma once
#include <string>
#include <utility>

namespace tables {

// The outcome of an engine call: ok, or a message (Spanish, for the user or a log).
struct Status {
    bool ok = true;
    std::string message;
    static Status success() { return {}; }
    static Status failure(std::string msg) { return {false, std::move(msg)}; }
    explicit operator bool() const { return ok; }
};

} // namespace tables
