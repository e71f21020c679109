/*
 * Turns rows of named text fields into the bytes of a Declaranot import file. The three builders
 * turn a value into field text: trimmed text, whole pesos or a share picture. DECLARANOTLINES
 * joins each row's fields, checks and converts each one to Windows-1252, and stops at the first
 * refused field with a message naming its row and field.
 */
#include "datastore/declaranot.h"

#include "platform/format/codepage.h"

namespace datastore {

DeclaranotField declaranotText(std::string name, std::string_view text) {
    return {std::move(name), format::ALLTRIM(text)};
}

std::string declaranotWhole(format::Number amount) {
    // Example: 1234.5 rounds to 1235 and is written "1235"; -0.4 rounds to a zero that may be
    // negative, and v == 0.0 holds for both zeros. STR's 20-wide padding is then trimmed.
    const double v = format::ROUND(amount, 0).value();
    // A value that rounds to zero is written "0", never "-0".
    return format::ALLTRIM(format::STR(v == 0.0 ? 0.0 : v, 20, 0));
}

DeclaranotField declaranotPesos(std::string name, format::Number amount) {
    return {std::move(name), declaranotWhole(amount)};
}

DeclaranotField declaranotShare(std::string name, format::Number share) {
    return {std::move(name), format::TRANSFORM(share.value(), "999.9999")};
}

DeclaranotBytes DECLARANOTLINES(const std::vector<DeclaranotRow>& rows) {
    DeclaranotBytes r;
    for (const DeclaranotRow& row : rows) {
        // The blank-name test comes before any field is checked, so a skipped row is never
        // refused; rows with fewer than four fields are always written.
        if (row.fields.size() >= 4 && format::ALLTRIM(row.fields[3].text).empty()) continue;
        std::string line;
        for (const DeclaranotField& f : row.fields) {
            const std::string what = "El campo " + f.name + " de " + row.label;
            if (f.text.find('|') != std::string::npos) {
                r.message = what + " contiene el carácter \"|\", que Declaranot usa para "
                                   "separar los campos. Corríjalo y genere de nuevo los archivos.";
                return r;
            }
            if (f.text.find_first_of("\r\n") != std::string::npos) {
                r.message = what + " contiene un salto de línea. Corríjalo y genere de nuevo "
                                   "los archivos.";
                return r;
            }
            // The text is converted to Windows-1252 and back; any difference means a character
            // would have been lost or replaced.
            const std::string bytes = format::utf8ToCp1252(f.text);
            if (format::cp1252ToUtf8(bytes) != f.text) {
                r.message = what + " contiene un carácter que el archivo de Declaranot no "
                                   "puede guardar. Corríjalo y genere de nuevo los archivos.";
                return r;
            }
            // Every field, the last one included, is followed by '|'. Example: fields "A" and "B"
            // give "A|B|" then CR LF.
            line += bytes;
            line += '|';
        }
        r.bytes += line;
        r.bytes += "\r\n";
    }
    // ok is set only once every row has passed; after a refusal, bytes holds the rows built so far
    // and ok stays false.
    r.ok = true;
    return r;
}

} // namespace datastore
