#include "reference/inflation.h"

#include "platform/format/months.h"

#include <string>

namespace reference {

namespace {

using format::Number;

constexpr const char* kBusy = "La tabla esta ocupada por otro usuario. Intente mas tarde";
constexpr const char* kNoTable = "NO EXISTE LA TABLA DE INPC";
constexpr const char* kNoEndYear = "NO HAY TABLA DE INPC";

// The year records of TIndices that one call reads: sought in tag Anio and, where asked,
// locked without waiting. Every lock is released when the reader goes out of scope, and
// before a failure message is shown, so that a message box never holds another user up.
class YearReader {
public:
    YearReader(Env& env) : mEnv(env), mArea(env.db.find("TIndices")) {
        if (mArea != nullptr) mArea->setOrder("Anio");
    }
    ~YearReader() { release(); }
    YearReader(const YearReader&) = delete;
    YearReader& operator=(const YearReader&) = delete;

    // Positions on the record of year; false (after the message) when it is missing or,
    // with lock, when another user holds it.
    bool take(int year, bool lock, const char* missingMessage) {
        if (mArea == nullptr || !mArea->seek(format::STRZERO(year, 4))) {
            fail(missingMessage);
            return false;
        }
        if (lock) {
            if (!mArea->lock()) {
                fail(kBusy);
                return false;
            }
            mLocked = true;
        }
        return true;
    }

    Number get(std::string_view field) const { return mArea->getN(field); }

    void release() {
        if (mLocked && mArea != nullptr) mArea->unlock();
        mLocked = false;
    }

    void fail(const char* message) {
        release();
        mEnv.ui.info(message);
    }

private:
    Env& mEnv;
    tables::WorkArea* mArea;
    bool mLocked = false;
};

// "INPC " + month name + " " + year + "   " + value: the printed trail of one index.
std::string inpcLine(int month, int year, Number value) {
    return "INPC " + std::string(format::monthName10(month)) + " " + std::to_string(year) + "   " +
           format::TRANSFORM(value.value(), "9999.999999999999");
}

// A rate field holds 7 decimals.
constexpr double kRateUnits = 1e7;

long long rateUnits(Number rate) {
    const double v = rate.value() * kRateUnits;
    return static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5);
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

} // namespace

format::Number FACT(Env& env, std::string_view mode, format::Date s, format::Date e,
                    UpdateVars& vars) {
    YearReader years(env);
    // An empty date names no year record.
    if (s.empty() || e.empty()) {
        years.fail(kNoTable);
        return Number(0);
    }

    // Older index: the month before the start month.
    const int olderMonth = s.month() == 1 ? 12 : s.month() - 1;
    const int olderYear = s.month() == 1 ? s.year() - 1 : s.year();
    if (!years.take(olderYear, true, kNoTable)) return Number(0);
    Number older = years.get(format::inpcField(olderMonth));
    vars.WVAR1 = inpcLine(olderMonth, olderYear, older);

    // Newer index: the record sought first is locked; a fall-back into the previous year
    // is only read.
    const bool avaluo = trimRight(mode) == "AVALUO";
    const int m = e.month();
    const int y = e.year();
    int recordYear = y;
    int month = 0;
    int fallbackMonth = 0;
    bool fallbackPreviousYear = false;
    if (!avaluo) {
        if (m == 1) {
            recordYear = y - 1;
            month = 12;
            fallbackMonth = 11;
        } else if (m == 2) {
            month = 1;
            fallbackMonth = 12;
            fallbackPreviousYear = true;
        } else {
            month = m - 1;
            fallbackMonth = m - 2;
        }
    } else {
        if (m == 1) {
            month = 1;
            fallbackMonth = 12;
            fallbackPreviousYear = true;
        } else {
            month = m;
            fallbackMonth = m - 1;
        }
    }
    if (!years.take(recordYear, true, kNoTable)) return Number(0);
    Number newer = years.get(format::inpcField(month));
    int newerYear = recordYear;
    int newerMonth = month;
    if (newer == Number(0)) {
        if (fallbackPreviousYear) {
            newerYear = recordYear - 1;
            if (!years.take(newerYear, false, kNoTable)) return Number(0);
        }
        newerMonth = fallbackMonth;
        newer = years.get(format::inpcField(newerMonth));
    }

    if (older == Number(0)) {
        older = Number(1);
        newer = Number(0);
    }
    vars.WVAR2 = inpcLine(newerMonth, newerYear, newer);

    // The factor is the ratio's 9-decimal text cut after the fourth decimal: truncated,
    // except that a ratio which the 9-decimal text already carries up counts as carried.
    const std::string text = format::TRANSFORM((newer / older).value(), "99999.999999999");
    Number factor = format::VAL(std::string_view(text).substr(0, text.find('.') + 5));

    years.release();
    if (factor == Number(0)) env.ui.alert("Falta algun INPC");
    if (factor < Number(1)) factor = Number(1);
    return factor;
}

format::Number CALCULAACTUALIZACION(Env& env, format::Number amount, format::Date s, format::Date e,
                                    UpdateVars& vars) {
    // The index series the program works with starts in December 1989.
    if (s.year() < 1990) s = format::Date::fromYMD(1990, 1, s.day());
    vars.WNFACT = FACT(env, "ACTUAL", s, e, vars);
    return format::ROUND(vars.WNFACT * amount, 2);
}

format::Number INTERES(Env& env, format::Date s, format::Date e) {
    YearReader years(env);
    // An empty date names no year record.
    if (s.empty()) {
        years.fail(kNoTable);
        return Number(0);
    }
    if (e.empty()) {
        years.fail(kNoEndYear);
        return Number(0);
    }
    // A payment before its due date (here: in an earlier year) bears no surcharge.
    if (e.year() < s.year()) return Number(0);

    // A month counts once it is complete: paying on the due day of the month does not
    // complete the month.
    const int lastMonth = e.day() > s.day() ? e.month() : e.month() - 1;
    const int startYear = s.year();
    const int endYear = e.year();

    // The rates are decimal fractions with few places. Added as doubles, a long run of
    // them (1.13 every month for years) drifts below its decimal sum, and the surcharge
    // rounded from it can lose a centavo; so they are added as whole units of the
    // field's last decimal, which is exact, and the sum is the double nearest to it.
    Number sum(0);
    long long units = 0;
    auto add = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            const Number rate = years.get(format::rateField(i));
            sum += rate; // for the places the sum is shown with
            units += rateUnits(rate);
        }
    };

    if (startYear == endYear) {
        if (!years.take(startYear, true, kNoTable)) return Number(0);
        add(s.month(), lastMonth);
    } else {
        if (!years.take(startYear, true, kNoTable)) return Number(0);
        add(s.month(), 12);
        for (int year = startYear + 1; year < endYear; ++year) {
            if (!years.take(year, true, kNoTable)) return Number(0);
            add(1, 12);
        }
        if (!years.take(endYear, true, kNoEndYear)) return Number(0);
        add(1, lastMonth);
    }
    years.release();
    return Number(static_cast<double>(units) / kRateUnits, sum.ints(), sum.decs());
}

} // namespace reference
