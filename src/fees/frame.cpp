/*
 * Shared helpers of the fee calculators: VAT totals and their texts, the printout title and
 * closing totals block, and UTF-8-aware cutting of the free-concept texts.
 */
#include "fees/frame.h"

#include "platform/format/codepage.h"

namespace fees {

Totals FEETOTALS(Number WNTOTAL) {
    // E.g. 1,234.56 × 0.16 = 197.5296, kept as 197.53, so the total is 1,432.09.
    const Number iva = format::ROUND(WNTOTAL * Number(0.16), 2);
    return {WNTOTAL, iva, WNTOTAL + iva};
}

TotalTexts totalTexts(const Totals& t) {
    return {format::TRANSFORM(t.WNTOTAL.value(), kFieldPicture),
            format::TRANSFORM(t.IVA.value(), kFieldPicture),
            format::TRANSFORM(t.total.value(), kFieldPicture)};
}

std::string feeReportTitle(const std::string& baseTitle, const std::string& client) {
    // Trimming the client and then the whole text means a blank client leaves no trailing blank
    // after the base title.
    return format::ALLTRIM(baseTitle + " " + format::ALLTRIM(client));
}

std::string totalsRule() {
    return std::string(100, '=');
}

std::string printMoney(Number v) {
    return format::TRANSFORM(v.value(), kPrintPicture);
}

void appendTotals(std::vector<std::string>& lines, Number WNTOTAL, std::size_t indent,
                  const TotalCaptions& captions) {
    // Uses FEETOTALS, so the printout's VAT and total match the totals box.
    const Totals t = FEETOTALS(WNTOTAL);
    const std::string pad(indent, ' ');
    lines.push_back(totalsRule());
    lines.push_back(pad + captions.subtotal + printMoney(t.WNTOTAL));
    lines.push_back(pad + captions.iva + printMoney(t.IVA));
    lines.push_back(pad + captions.total + printMoney(t.total));
}

std::string firstChars(const std::string& text, std::size_t n) {
    return format::PADR(text, n);
}

std::string lastChars(const std::string& text, std::size_t width, std::size_t n) {
    const std::string padded = format::PADR(text, width);
    const std::size_t len = format::LEN(padded);
    // Text that is no longer than n after padding is returned whole.
    if (len <= n) return padded;
    // Skip the first len − n characters, counting UTF-8 lead bytes.
    std::size_t skip = len - n, i = 0;
    // Each pass steps past one lead byte and its 10xxxxxx continuation bytes; with width 200 and n
    // 100 it skips 100 characters and returns characters 101–200.
    while (i < padded.size() && skip > 0) {
        ++i;
        while (i < padded.size() && (static_cast<unsigned char>(padded[i]) & 0xC0) == 0x80) ++i;
        --skip;
    }
    return padded.substr(i);
}

} // namespace fees
