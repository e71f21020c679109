#pragma once
// The saved-variables file of the saved calculations (".MEC" of the alienation
// screens, ".MED" of the acquisition wizards): the encoding of a set of named values
// into the file's bytes and the reading of those bytes back. It knows nothing of the
// calculations: the caller hands it the variables to write and, for reading, says
// which names and types it declares.
//
// Layout (no file header; little-endian numbers):
//
//   per variable, a 32-byte header
//     0..9   the name: its first 10 characters, upper case, padded with zero bytes
//     10     0
//     11     type: 0xC3 text, 0xC4 date, 0xCC logical, 0xCE number ('C','D','L','N' + 128)
//     12..15 0 (other xBase writers leave garbage here: never read)
//     16     text: low byte of (length + 1); number: its display width; date, logical: 1
//     17     text: high byte of (length + 1); number: its decimals; date, logical: 0
//     18..31 0
//   then the value
//     text    length + 1 bytes: the bytes as held, then 0x00
//     date    f64 Julian day number (0 for the empty date)
//     number  f64 value
//     logical one byte, 1 true, 0 false
//   records in descending byte order of the full upper-case names, then one 0x1A.
//
// The display width of byte 16 is the number's default text length: integer places,
// plus the point and the decimals when it has decimals.
#include "platform/format/date.h"
#include "platform/format/number.h"
#include "platform/tables/status.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace datastore {

enum class SavedType { Text, Date, Logical, Number };

// A value as the file holds it. Texts are bytes (Windows-1252 for the free texts;
// the packed array texts hold binary lengths): the codec never converts them.
using SavedValue = std::variant<std::string, format::Number, format::Date, bool>;

SavedType savedTypeOf(const SavedValue& v);

struct SavedVariable {
    std::string
        name; // the full name when writing; the stored (at most 10-character) name when read
    SavedValue value;
};

// The longest text a file stores; longer ones are left out.
constexpr std::size_t kSavedTextMax = 32766;

// The file's bytes for every variable whose full name begins with prefix (compared
// without regard to case) and whose value is not a text longer than kSavedTextMax,
// in descending order of the full upper-case names, closed by 0x1A.
std::string ENCODESAVEDVARS(const std::vector<SavedVariable>& vars, std::string_view prefix);

// Whether the reader declares a stored name (upper case, at most 10 characters) with
// the given type. A record that is not declared makes the whole file refused.
using SavedDeclared = std::function<bool(std::string_view name, SavedType type)>;

struct SavedRead {
    bool ok = false;
    std::string message;             // why the file was refused (Spanish, for the user)
    std::vector<SavedVariable> vars; // in file order; a later record of a name wins
};

// Reads the bytes of a saved-variables file. Nothing is returned unless the whole
// file is sound: every header complete with a known type byte, a name that is not
// empty, a length that fits in the bytes left, a text closed by its zero byte, a date
// that is a whole day number, a number that is finite with a width that holds its
// decimals, a declared name and type; after the last record exactly the byte 0x1A.
SavedRead DECODESAVEDVARS(std::string_view bytes, const SavedDeclared& declared);

// Reads a whole file (bounded: a saved-variables file over 16 MB is refused).
SavedRead READSAVEDVARS(const std::filesystem::path& file, const SavedDeclared& declared);

} // namespace datastore
