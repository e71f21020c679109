#pragma once
// The numbered application messages, shown in a stop box.
#include "platform/kit/prompter.h"

#include <string>

namespace datastore {

struct AppMessage {
    std::string text;
    std::string title;
};

// Text and title of message `code` ("Indefinido" for an unknown code).
AppMessage ERRORADMITEXT(int code);
// Shows message `code` in a stop box and returns when it is closed.
void ERRORADMI(kit::Prompter& ui, int code);

} // namespace datastore
