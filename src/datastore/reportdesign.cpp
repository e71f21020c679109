/*
 * Reads and writes report formats as tables of layout objects, prints a form field's value as
 * text, and builds the Forma 15C layouts in code. READFORMAT and WRITEFORMAT both work through the
 * engine under one alias and close it before returning. WRITEFORMAT fills a temporary table and
 * then renames it over the target. FORMA15CFORMAT stacks a title and sections down the page; title
 * and section advance a shared y coordinate, so the order of the calls fixes the vertical layout.
 */
#include "datastore/reportdesign.h"

#include "datastore/filewrite.h"
#include "platform/format/codepage.h"

#include <system_error>

namespace datastore {

namespace {

constexpr const char* kAlias = "__formato";

// One label-and-field row: the label goes at the left margin and the field's value at kValue.
struct Item {
    const char* label;
    const char* field;
};

// The Forma 15C, by section: the labels a notary's office reads on the state's form.
const std::vector<Item> kNotary = {{"R.F.C. del notario:", "RFCNota"},
                                   {"C.U.R.P. del notario:", "CURPNota"},
                                   {"Nombre del notario:", "NomNota"},
                                   {"Fecha de firma:", "FechaFirma"},
                                   {"Escritura:", "Escritura"}};
const std::vector<Item> kReturn = {{"Tipo de declaración (N, C, R):", "TipoDec"},
                                   {"Número de complementaria:", "NumComp"},
                                   {"Fecha de la declaración anterior:", "FDecAnt"},
                                   {"Registro:", "Reg"}};
const std::vector<Item> kSeller = {{"R.F.C. del enajenante:", "RFCEna"},
                                   {"C.U.R.P. del enajenante:", "CURPEna"},
                                   {"Nombre del enajenante:", "NomEna"}};
const std::vector<Item> kAmounts = {{"a) Ganancia obtenida:", "aGan"},
                                    {"b) Pago 5 %:", "bPago"},
                                    {"c) Pago provisional federal:", "cPagoPro"},
                                    {"d) Impuesto a pagar a la entidad:", "dIPagar"},
                                    {"e) Monto pagado con anterioridad:", "eMtoAnt"},
                                    {"f) Cantidad a cargo:", "fACargo"},
                                    {"g) Saldo a favor:", "gExceso"},
                                    {"A. Impuesto sobre la renta:", "AISR"},
                                    {"B. Actualización:", "BAct"},
                                    {"C. Recargos:", "CRec"},
                                    {"D. Multa por corrección fiscal:", "DMul"},
                                    {"E. Total a pagar:", "ETotal"}};
const std::vector<Item> kAddress = {
    {"Calle:", "CalleIn"},      {"Número exterior:", "ExtIn"},    {"Número interior:", "IntIn"},
    {"Colonia:", "ColIn"},      {"Localidad:", "LocIn"},          {"Municipio:", "MunIn"},
    {"Código postal:", "CPIn"}, {"Entidad federativa:", "EntIn"}, {"Teléfono:", "TelIn"}};

// 600 dpi Letter: 5100 × 6600 pixels; a 600-pixel (1 inch) margin.
constexpr int kLeft = 600;
// Values start here. Labels get kValue - kLeft - 60 = 2040 pixels, leaving a 60-pixel gap before
// the value.
constexpr int kValue = 2700;
// Right edge of values and rules: a value is 4500 - 2700 = 1800 pixels wide and a rule 3900.
constexpr int kRight = 4500;
// One row is 120 pixels, a fifth of an inch at 600 dpi.
constexpr int kLine = 120;

// A bold label at the left margin; y then moves down two rows (240 pixels).
void title(std::vector<ReportObject>& out, int& y, const std::string& text, int points = 12) {
    out.push_back({'L', kLeft, y, 0, "Arial", points, true, text});
    y += kLine * 2;
}

// Adds half a row of space, a bold 10-point heading, a rule a third of a row lower, then one row
// per item. After a title (y = 740) the heading sits at 800 and the rule at 840. The first item
// lands at 960, and y ends at 960 + 120 × items.
void section(std::vector<ReportObject>& out, int& y, const std::string& text,
             const std::vector<Item>& items) {
    y += kLine / 2;
    out.push_back({'L', kLeft, y, 0, "Arial", 10, true, text});
    // The rule's underscores sit at the foot of their text cell: just under the title.
    out.push_back({'R', kLeft, y + kLine / 3, kRight - kLeft, "Arial", 9, false, ""});
    y += kLine + kLine / 3;
    for (const Item& i : items) {
        out.push_back({'L', kLeft, y, kValue - kLeft - 60, "Arial", 9, false, i.label});
        out.push_back({'F', kValue, y, kRight - kValue, "Arial", 9, false, i.field});
        y += kLine;
    }
}

} // namespace

// WRITEFORMAT gives each new format table these fields. A format read back may have fewer, since
// READFORMAT requires only four.
const std::vector<tables::FieldDef>& FORMATFIELDS() {
    static const std::vector<tables::FieldDef> fields = {
        {"OBJTYPE", 'C', 1, 0},  {"HPOS", 'N', 6, 0},      {"VPOS", 'N', 6, 0},
        {"WIDTH", 'N', 6, 0},    {"FONTFACE", 'C', 30, 0}, {"FONTSIZE", 'N', 3, 0},
        {"FONTBOLD", 'L', 1, 0}, {"EXPR", 'C', 100, 0}};
    return fields;
}

tables::Status READFORMAT(tables::Engine& db, const std::filesystem::path& frx,
                          std::vector<ReportObject>& objects) {
    // Cleared first, so a failed open or a missing field leaves the vector empty.
    objects.clear();
    if (auto s = db.open(frx.string(), kAlias, tables::OpenMode::Shared); !s) return s;
    tables::WorkArea& a = db.area(kAlias);
    // Only these four fields are required. The others fall back to defaults, so older tables with
    // fewer fields still load.
    for (const auto& f : {"OBJTYPE", "HPOS", "VPOS", "EXPR"}) {
        if (a.fieldPos(f) < 0) {
            db.close(kAlias);
            return tables::Status::failure("El formato " + frx.string() + " no tiene el campo " +
                                           f);
        }
    }
    a.scan([&] {
        ReportObject o;
        const std::string type = a.getC("OBJTYPE");
        o.type = type.empty() ? 'L' : type[0];
        o.x = static_cast<int>(a.getN("HPOS").value());
        o.y = static_cast<int>(a.getN("VPOS").value());
        // A missing WIDTH gives 0 (no limit), a missing or non-positive FONTSIZE becomes 9, and a
        // blank FONTFACE becomes Arial.
        o.width = a.fieldPos("WIDTH") >= 0 ? static_cast<int>(a.getN("WIDTH").value()) : 0;
        if (a.fieldPos("FONTFACE") >= 0) o.face = format::ALLTRIM(a.getC("FONTFACE"));
        if (o.face.empty()) o.face = "Arial";
        if (a.fieldPos("FONTSIZE") >= 0) o.points = static_cast<int>(a.getN("FONTSIZE").value());
        if (o.points <= 0) o.points = 9;
        if (a.fieldPos("FONTBOLD") >= 0) o.bold = a.getL("FONTBOLD");
        // Only the right-hand padding of the fixed-width field is removed; leading spaces in the
        // text are kept.
        o.expr = format::RTRIM(a.getC("EXPR"));
        objects.push_back(std::move(o));
    });
    db.close(kAlias);
    return tables::Status::success();
}

tables::Status WRITEFORMAT(tables::Engine& db, const std::filesystem::path& frx,
                           const std::vector<ReportObject>& objects) {
    // Writing into a temporary file beside the format leaves the existing format untouched until
    // the final rename.
    const std::filesystem::path tmp = TEMPBESIDE(frx).replace_extension(".frx.tmp");
    if (auto s = db.create(tmp.string(), FORMATFIELDS()); !s) return s;
    tables::Status st = db.open(tmp.string(), kAlias, tables::OpenMode::Exclusive);
    if (st) {
        tables::WorkArea& a = db.area(kAlias);
        for (const ReportObject& o : objects) {
            // Each step runs only while st holds success. After the first failure every later
            // append and put is skipped, though the loop still runs to its end.
            if (st) st = a.appendBlank();
            if (st) st = a.put("OBJTYPE", std::string(1, o.type));
            if (st) st = a.put("HPOS", format::Number(o.x));
            if (st) st = a.put("VPOS", format::Number(o.y));
            if (st) st = a.put("WIDTH", format::Number(o.width));
            if (st) st = a.put("FONTFACE", o.face);
            if (st) st = a.put("FONTSIZE", format::Number(o.points));
            if (st) st = a.putL("FONTBOLD", o.bold);
            if (st) st = a.put("EXPR", o.expr);
        }
        if (st) st = a.commit();
        db.close(kAlias);
    }
    std::error_code ec;
    if (st) std::filesystem::rename(tmp, frx, ec);
    // A failed write or rename removes the temporary file and returns one generic message; the
    // engine's own message is not passed on.
    if (!st || ec) {
        std::filesystem::remove(tmp, ec);
        return tables::Status::failure("No se pudo escribir el formato " + frx.string());
    }
    return tables::Status::success();
}

std::string FORMVALUE(const tables::WorkArea& form, const std::string& field) {
    const int pos = form.fieldPos(field);
    // An unknown field prints as its name between inverted question marks, so a mistyped EXPR
    // shows on the page instead of failing.
    if (pos < 0) return "¿" + field + "?";
    const tables::FieldDef& f = form.fields()[static_cast<std::size_t>(pos)];
    switch (f.type) {
    case 'N': {
        const format::Number n = form.getN(field);
        // The picture has two decimal places when the field has any decimals, whatever its own
        // count, and none otherwise. The picture's leading padding is then trimmed.
        return format::ALLTRIM(format::TRANSFORM(n.value(), f.decimals > 0 ? "999,999,999,999.99"
                                                                           : "999,999,999,999"));
    }
    case 'D':
        return form.getD(field).empty() ? std::string() : format::DTOC(form.getD(field));
    case 'L':
        return form.getL(field) ? "Sí" : "No";
    default:
        return format::ALLTRIM(form.getC(field));
    }
}

std::vector<ReportObject> FORMA15CFORMAT(const std::string& formatFile) {
    std::vector<ReportObject> out;
    int y = 500;
    const std::string upper = format::UPPER(formatFile);
    // Names are compared in upper case. Any name other than the two checked builds the
    // Aguascalientes front.
    if (upper == "15CAGSR.FRX") {
        title(out, y, "FORMA 15C  -  AGUASCALIENTES  (REVERSO)");
        section(out, y, "Enajenante", kSeller);
        section(out, y, "Domicilio donde obtuvo los ingresos", kAddress);
        section(out, y, "Datos de la declaración", kReturn);
        return out;
    }
    const bool gto = upper == "15CGTO.FRX";
    title(out, y, gto ? "FORMA 15C  -  GUANAJUATO" : "FORMA 15C  -  AGUASCALIENTES");
    out.push_back({'L', kLeft, y, 0, "Arial", 9, false,
                   "Declaración del impuesto por la enajenación de bienes inmuebles"});
    y += kLine * 2;
    section(out, y, "Fedatario público", kNotary);
    // The Aguascalientes front drops the last entry of kReturn, "Registro:".
    section(out, y, "Datos de la declaración",
            gto ? kReturn : std::vector<Item>(kReturn.begin(), kReturn.end() - 1));
    section(out, y, "Enajenante", kSeller);
    section(out, y, "Determinación del impuesto", kAmounts);
    // Guanajuato carries the address on its single page; Aguascalientes carries it on the back
    // format.
    if (gto) section(out, y, "Domicilio donde obtuvo los ingresos", kAddress);
    return out;
}

} // namespace datastore
