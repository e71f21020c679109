/*
 * Computes each acquisition type into the rows of AuxAdqA and builds the report from those rows.
 * run finds AuxAdqA, picks the article or the donation loop by the type's article flag, commits,
 * shows the report and only then sets WLYACALCULADO. The six CALCULA functions and calculate only
 * route a Kind to run, and the six IMPRIME functions route it to showReport. The report reads the
 * rows back with readAcquirerRows, so it shows what was written to the table, not the values held
 * in CalcState.
 */
#include "acquisition/calculation.h"

#include "datastore/reportheader.h"
#include "platform/tables/rowwriter.h"
#include "shell/state/programstate.h"

#include <string_view>

namespace acquisition {

namespace {

using format::ROUND;
using format::TRANSFORM;

// The column spacing in both reports assumes each field is as wide as its picture; the money
// picture is 17 characters.
constexpr std::string_view kMoney = "$99999,999,999.99";
constexpr std::string_view kShare = "999.9999";
constexpr std::string_view kRecno = "999";

std::string money(Number n) {
    return TRANSFORM(n.value(), kMoney);
}
std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// The share of x: the percentage is divided by 100 first, then the product rounded.
Number shareOf(Number x, Number aprop) {
    return ROUND(x * (aprop / Number(100)), 2);
}

tables::Status noAuxAdqA() {
    return tables::Status::failure("La tabla AuxAdqA no esta abierta");
}

using tables::RowWriter;

// Goes through every row from first to last. Example: appraisal 500000, AProp 50, rate 0.20 gives
// Avaluo 250000 and tax 50000, and the tax goes into both EImporTa and FPagoPro. The first row
// whose writes fail stops the loop, and run then skips the commit.
tables::Status computeDonation(tables::WorkArea& a, const CalcState& s, Number rate) {
    a.goTop();
    while (!a.eof()) {
        RowWriter w(a);
        const Number avaluo = shareOf(s.WM_NAVALUO, a.getN("AProp"));
        const Number tax = ROUND(avaluo * rate, 2);
        // The whole appraisal, the same in every row: the Declaranot file carries it.
        w.put("DGanAcum", ROUND(s.WM_NAVALUO, 2));
        w.put("Avaluo", avaluo);
        w.put("EImporTa", tax);
        w.put("FPagoPro", tax);
        if (!w.status()) return w.status();
        a.skip(1);
    }
    return tables::Status::success();
}

// Example: consideration 100000, appraisal 120000, AProp 100, rate 0.20. The limit is 110000, and
// 120000 exceeds it, so the difference is 20000 and the tax 4000. The whole excess is taxed, not
// just the part above 10 %. An appraisal of exactly 110000 is not taxed.
tables::Status computeArticle(tables::WorkArea& a, const CalcState& s, Number rate) {
    a.goTop();
    while (!a.eof()) {
        RowWriter w(a);
        const Number aprop = a.getN("AProp");
        const Number contra = shareOf(s.WM_NCONTRA, aprop);
        const Number avaluo = shareOf(s.WM_NAVALUO, aprop);
        // Both start at zero, so an untaxed row writes zeros and replaces any result from an
        // earlier run.
        Number difference(0.0, 10, 2);
        Number tax(0.0, 10, 2);
        // Taxed only when the appraisal exceeds the consideration by more than 10 %.
        if (avaluo > ROUND(contra * Number::lit("1.1"), 2)) {
            difference = ROUND(avaluo - contra, 2);
            // A negative consideration can pass the test with a negative difference (contra -100,
            // avaluo -105, and -105 > -110); this keeps that difference, and so its tax, at zero.
            if (difference <= Number(0)) difference = Number(0.0, 10, 2);
            tax = ROUND(difference * rate, 2);
        }
        w.put("ContraPre", contra);
        w.put("Avaluo", avaluo);
        w.put("DGanAcum", difference);
        w.put("EImporTa", tax);
        w.put("FPagoPro", tax);
        if (!w.status()) return w.status();
        a.skip(1);
    }
    return tables::Status::success();
}

// The total goes under the tax column: 3 + 5 + 8 + 9 + 17 + 7 = 49 blanks. With no rows, only the
// frame and a zero total are produced.
std::vector<std::string> donationLines(Kind kind, const std::vector<AcquirerRow>& rows) {
    std::vector<std::string> lines;
    lines.push_back(kindInfo(kind).reportTitle);
    lines.push_back(std::string(67, '='));
    lines.push_back("");
    lines.push_back("");
    lines.push_back("Enaj       %             Monto avaluo                 Impuesto");
    Number total = 0;
    for (const AcquirerRow& r : rows) {
        lines.push_back(TRANSFORM(r.recno, kRecno) + blanks(5) +
                        TRANSFORM(r.AProp.value(), kShare) + blanks(9) + money(r.Avaluo) +
                        blanks(7) + money(r.FPagoPro));
        total += r.FPagoPro;
    }
    lines.push_back("");
    lines.push_back(std::string(67, '-'));
    lines.push_back(blanks(49) + money(total));
    return lines;
}

// Here the tax column starts after 3 + 5 + 8 + 3 + 17 + 1 + 17 + 1 + 17 + 1 = 73 characters.
std::vector<std::string> articleLines(Kind kind, const std::vector<AcquirerRow>& rows) {
    std::vector<std::string> lines;
    lines.push_back(kindInfo(kind).reportTitle);
    lines.push_back(std::string(90, '='));
    lines.push_back("");
    lines.push_back("");
    lines.push_back("Enaj       %        Contraprestacion         Avaluo          Diferencia  "
                    "       Impuesto");
    Number total = 0;
    for (const AcquirerRow& r : rows) {
        // The difference is shown for every row, untaxed or negative ones too.
        lines.push_back(TRANSFORM(r.recno, kRecno) + blanks(5) +
                        TRANSFORM(r.AProp.value(), kShare) + blanks(3) + money(r.ContraPre) +
                        blanks(1) + money(r.Avaluo) + blanks(1) + money(r.Avaluo - r.ContraPre) +
                        blanks(1) + money(r.FPagoPro));
        total += r.FPagoPro;
    }
    lines.push_back("");
    lines.push_back(std::string(90, '-'));
    lines.push_back(blanks(73) + money(total));
    return lines;
}

std::vector<std::string> showReport(CalcEnv& env, Kind kind) {
    std::vector<AcquirerRow> rows;
    if (tables::WorkArea* a = env.db.find("AuxAdqA")) rows = readAcquirerRows(*a);
    std::vector<std::string> lines = reportLines(kind, rows);
    env.ui.showReport(lines, reportHeaderLine(env.db, env.program));
    return lines;
}

// On a failed write or commit the table goes back to its first row and WLYACALCULADO is left as it
// was. The flag is set only after the report has been shown.
tables::Status run(CalcEnv& env, CalcState& s, Kind kind) {
    tables::WorkArea* a = env.db.find("AuxAdqA");
    if (!a) return noAuxAdqA();
    const KindInfo& info = kindInfo(kind);
    const Number rate = Number::lit(info.rate);
    tables::Status st = info.article ? computeArticle(*a, s, rate) : computeDonation(*a, s, rate);
    if (st) st = a->commit();
    if (!st) {
        a->goTop();
        return st;
    }
    a->goTop();
    showReport(env, kind);
    s.WLYACALCULADO = true;
    a->goTop();
    return tables::Status::success();
}

} // namespace

std::vector<AcquirerRow> readAcquirerRows(tables::WorkArea& a) {
    std::vector<AcquirerRow> rows;
    a.goTop();
    while (!a.eof()) {
        AcquirerRow r;
        r.recno = a.recno();
        r.Nombre = a.getC("Nombre");
        r.RFC = a.getC("RFC");
        r.Curp = a.getC("Curp");
        r.Domi = a.getC("Domi");
        r.AProp = a.getN("AProp");
        r.ContraPre = a.getN("ContraPre");
        r.Avaluo = a.getN("Avaluo");
        r.DGanAcum = a.getN("DGanAcum");
        r.EImporTa = a.getN("EImporTa");
        r.FPagoPro = a.getN("FPagoPro");
        rows.push_back(std::move(r));
        a.skip(1);
    }
    a.goTop();
    return rows;
}

std::vector<std::string> reportLines(Kind kind, const std::vector<AcquirerRow>& rows) {
    return isArticle(kind) ? articleLines(kind, rows) : donationLines(kind, rows);
}

// The number read at start is the fallback. The first Params record's Numero replaces it when
// Params is open and holds a record.
std::string reportHeaderLine(tables::Engine& db, const shell::ProgramState& program) {
    double numero = program.W_NNUMNOTA.value();
    if (tables::WorkArea* params = db.find("Params")) {
        params->goTop();
        if (!params->eof()) numero = params->getN("Numero").value();
    }
    return datastore::NOTARYHEADERLINE(program.W_CNOMBRE, numero);
}

std::vector<std::string> IMPRIMECALCULODONACION(CalcEnv& env) {
    return showReport(env, Kind::Donacion);
}
std::vector<std::string> IMPRIMECALCULOPRESCRIPCION(CalcEnv& env) {
    return showReport(env, Kind::Prescripcion);
}
std::vector<std::string> IMPRIMECALCULOCONSTMEJ(CalcEnv& env) {
    return showReport(env, Kind::ConstMej);
}
std::vector<std::string> IMPRIMECALCULOART153(CalcEnv& env) {
    return showReport(env, Kind::Art153);
}
std::vector<std::string> IMPRIMECALCULOART189(CalcEnv& env) {
    return showReport(env, Kind::Art189);
}
std::vector<std::string> IMPRIMECALCULOART190(CalcEnv& env) {
    return showReport(env, Kind::Art190);
}

tables::Status CALCULADONACION(CalcEnv& env, CalcState& s) {
    return run(env, s, Kind::Donacion);
}
tables::Status CALCULAPRESCRIPCION(CalcEnv& env, CalcState& s) {
    return run(env, s, Kind::Prescripcion);
}
tables::Status CALCULACONSTMEJ(CalcEnv& env, CalcState& s) {
    return run(env, s, Kind::ConstMej);
}
tables::Status CALCULAART153(CalcEnv& env, CalcState& s) {
    return run(env, s, Kind::Art153);
}
tables::Status CALCULAART189(CalcEnv& env, CalcState& s) {
    return run(env, s, Kind::Art189);
}
tables::Status CALCULAART190(CalcEnv& env, CalcState& s) {
    return run(env, s, Kind::Art190);
}

// The final failure is reached only when kind holds a value outside the six enumerators.
tables::Status calculate(CalcEnv& env, CalcState& s) {
    switch (s.kind) {
    case Kind::Donacion:
        return CALCULADONACION(env, s);
    case Kind::Prescripcion:
        return CALCULAPRESCRIPCION(env, s);
    case Kind::ConstMej:
        return CALCULACONSTMEJ(env, s);
    case Kind::Art153:
        return CALCULAART153(env, s);
    case Kind::Art189:
        return CALCULAART189(env, s);
    case Kind::Art190:
        return CALCULAART190(env, s);
    }
    return tables::Status::failure("Tipo de calculo desconocido");
}

} // namespace acquisition
