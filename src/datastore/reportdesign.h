#pragma once
// Report formats (".FRX"): a table of report objects read and written through the
// table engine. One record per object:
//
//   OBJTYPE C1  "L" a label (EXPR is its text), "F" a field of the form table (EXPR is
//               the field's name), "R" a horizontal rule (EXPR unused)
//   HPOS    N6  left edge, in pixels of a 600 dpi page counted from the paper's corner
//   VPOS    N6  top edge, the same
//   WIDTH   N6  width (a rule's length; a text is cut to it, 0 = no limit)
//   FONTFACE C30 font face ("Arial", "Courier New")
//   FONTSIZE N3 font height in points
//   FONTBOLD L  bold
//   EXPR    C100 the label's text or the field's name
//
// One format lays out one page per record of its form table, on Letter paper.
#include "platform/tables/engine.h"

#include <filesystem>
#include <string>
#include <vector>

namespace datastore {

struct ReportObject {
    char type = 'L'; // 'L' label, 'F' field, 'R' rule
    int x = 0, y = 0, width = 0;
    std::string face = "Arial";
    int points = 9;
    bool bold = false;
    std::string expr;
};

// The fields of a format table.
const std::vector<tables::FieldDef>& FORMATFIELDS();

tables::Status READFORMAT(tables::Engine& db, const std::filesystem::path& frx,
                          std::vector<ReportObject>& objects);
// Writes the objects as the format file (replaced through a temporary file).
tables::Status WRITEFORMAT(tables::Engine& db, const std::filesystem::path& frx,
                           const std::vector<ReportObject>& objects);

// A value of the current record of a form table as a format prints it: texts
// trimmed, numbers as their digits, dates "dd/mm/yyyy", logicals "Sí"/"No".
std::string FORMVALUE(const tables::WorkArea& form, const std::string& field);

// The formats the program ships for the Forma 15C: Aguascalientes front ("15CAGS.FRX")
// and back ("15CAGSR.FRX"), Guanajuato front ("15CGTO.FRX"). Between them every field
// of F15CAgs is laid out with its label.
std::vector<ReportObject> FORMA15CFORMAT(const std::string& formatFile);

} // namespace datastore
