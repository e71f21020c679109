#pragma once
// Splits a text into its lines.
#include <string>
#include <string_view>
#include <vector>

namespace datastore {

// One text per line. When the text holds a CR anywhere every line end counts as two
// characters (CR LF), otherwise as one (LF); what follows the last LF is the last
// line, and an empty line comes out as "' '".
std::vector<std::string> CONVIERTEMEMOENARRAY(std::string_view text);

} // namespace datastore
