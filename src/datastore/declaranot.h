#pragma once
// The lines of the Declaranot import files (sale and acquisition): every field
// followed by "|", each line ended by CR LF, the whole file in Windows-1252. The
// callers choose the fields; this builds and checks the bytes and writes the file.
//
// A "|" or a line break inside a field would shift every later field of the line
// for Declaranot, and a character Windows-1252 cannot hold would be written as
// something else: such a field refuses the whole file, naming its row and field.
#include "platform/format/number.h"
#include <string>
#include <string_view>
#include <vector>

namespace datastore {

struct DeclaranotField {
    std::string name; // the field's name for a message ("Nombre", "Domi", ...)
    std::string text; // UTF-8, written as given
};

struct DeclaranotRow {
    std::string label; // the row for a message ("el enajenante 2")
    std::vector<DeclaranotField> fields;
};

// A text field: the text without leading and trailing blanks.
DeclaranotField declaranotText(std::string name, std::string_view text);
// A whole number of pesos: rounded half away from zero, its digits with a minus sign
// when negative, no separators.
DeclaranotField declaranotPesos(std::string name, format::Number amount);
std::string declaranotWhole(format::Number amount);
// A share in percent with the picture "999.9999": 8 characters, leading blanks kept.
DeclaranotField declaranotShare(std::string name, format::Number share);

struct DeclaranotBytes {
    bool ok = false;
    std::string message; // the refused row and field (Spanish, for the user)
    std::string bytes;   // Windows-1252
};

// The bytes of a file of these rows. A row whose fourth field (the person's name, in
// both the sale and the acquisition layouts) is blank is left out.
DeclaranotBytes DECLARANOTLINES(const std::vector<DeclaranotRow>& rows);

} // namespace datastore
