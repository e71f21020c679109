#pragma once
// How the online update reaches the server and checks what it fetches.
#include "platform/net/http.h"
#include "update/handover/signature.h"

#include <chrono>
#include <string>

namespace update {

struct Settings {
    // Connect time-out 20000 ms; idle time-out once connected.
    net::Limits limits{20000, 10000};
    // The size request shows the progress box once it has waited this long.
    std::chrono::milliseconds boxDelay{400};
    // The key program archives must be signed with.
    std::string programKey = PROGRAMKEY();
};

} // namespace update
