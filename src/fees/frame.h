#pragma once
// What the three fee calculators share: the totals with their VAT, the texts of the
// totals box and the title of the printouts. No tariff and no screen here.
#include "platform/format/number.h"

#include <string>
#include <vector>

namespace fees {

using format::Number;

// The picture of the totals box's labels and of the calculators' amount fields.
inline constexpr const char* kFieldPicture = "$99,999,999.99";
// The picture of the printouts' amounts.
inline constexpr const char* kPrintPicture = "$999,999,999.99";

// Subtotal (the calculator's WNTOTAL, as the engine left it), VAT at 16 % of it
// rounded to centavos, and their sum.
struct Totals {
    Number WNTOTAL;
    Number IVA;
    Number total;
};
Totals FEETOTALS(Number WNTOTAL);

// The three texts of the totals box (labels 100, 102 and 103).
struct TotalTexts {
    std::string subtotal, iva, total;
};
TotalTexts totalTexts(const Totals& t);

// Base titles of the printouts.
inline constexpr const char* kNotaryFeesTitle = "Importe de Arenceles";
inline constexpr const char* kRegistryFeesTitle = "Derechos de Registro Edo. Mex.";

// The printout's title: the base title, a blank and the client's name, all without
// surrounding blanks (a blank client leaves the base title alone).
std::string feeReportTitle(const std::string& baseTitle, const std::string& client);

// A line of 100 "=", the rule above the totals of every printout.
std::string totalsRule();

// An amount of a printout, through kPrintPicture.
std::string printMoney(Number v);

// The end of a printout: the rule, then subtotal, VAT and total of WNTOTAL, each
// caption (with its blanks) after `indent` blanks and before the amount.
struct TotalCaptions {
    const char* subtotal;
    const char* iva;
    const char* total;
};
void appendTotals(std::vector<std::string>& lines, Number WNTOTAL, std::size_t indent,
                  const TotalCaptions& captions);

// A text cut or padded with blanks to n characters (UTF-8), and its last n characters
// of the text padded to `width` first.
std::string firstChars(const std::string& text, std::size_t n);
std::string lastChars(const std::string& text, std::size_t width, std::size_t n);

} // namespace fees
