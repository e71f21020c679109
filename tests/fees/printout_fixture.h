#pragma once
// Fixture calculations of the three fee printouts at a minimum wage of 56.70, and the
// comparison of a line list with its golden file (golden/<name>.txt, one line per
// line of the list, UTF-8) with a readable diff on failure.
#include "fees/aguascalientes.h"
#include "fees/edomex.h"
#include "fees/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fees::printtest {

inline const Number W = Number::lit("56.70");

inline Number M(double v) {
    return Number(v, 10, 2);
}

inline std::vector<std::string> readGolden(const std::string& name) {
    std::ifstream in(std::filesystem::path(RV_TEST_DATA) / "golden" / (name + ".txt"));
    std::vector<std::string> lines;
    if (!in) {
        ADD_FAILURE() << "missing golden file " << name << ".txt";
        return lines;
    }
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Line by line; a line's trailing blanks count.
inline void expectGolden(const std::string& name, const std::vector<std::string>& lines) {
    const std::vector<std::string> golden = readGolden(name);
    std::ostringstream diff;
    const std::size_t n = std::max(golden.size(), lines.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string* g = i < golden.size() ? &golden[i] : nullptr;
        const std::string* l = i < lines.size() ? &lines[i] : nullptr;
        if (g && l && *g == *l) continue;
        diff << "line " << i + 1 << "\n  golden: " << (g ? "[" + *g + "]" : "(none)")
             << "\n  built:  " << (l ? "[" + *l + "]" : "(none)") << "\n";
    }
    EXPECT_TRUE(diff.str().empty()) << name << ":\n" << diff.str();
}

// Every kind of Aguascalientes row: the three 7-IV acts (72 principal), surcharge
// notes, leaves, signatures, days with expenses, the long caption of 27, a free concept.
inline AgsValues agsFull() {
    AgsValues v;
    v.row(AgsRow::R71).WNART = M(50000);                    // 850.50, half 425.25
    v.row(AgsRow::R72) = {M(100000), true, true, true, {}}; // 1,350.50 × 2 + 283.50
    v.row(AgsRow::R73).WNART = M(85106.14);                 // 1,276.03, half 638.015
    v.row(AgsRow::R11) = {Number(2), false, true, false, {}};
    v.row(AgsRow::R13B).WNART = Number(1000); // prints "***"
    v.row(AgsRow::R14).WNART = M(200000);
    v.row(AgsRow::R16).WNART = M(1000.01);
    v.row(AgsRow::R17).WNART = Number(1);
    v.WNART17FOJAS = Number(5);
    v.row(AgsRow::R22) = {Number(1), true, false, false, {}};
    v.WNART22FIRMAS = Number(3);
    v.row(AgsRow::R23).WNART = Number(1);
    v.WNART23FOJAS = Number(11);
    v.WNART26DIAS = Number(2);
    v.WNART26TRANHOSPALIM = M(1500);
    v.row(AgsRow::R26).WLFUERANOTART = true; // no note on row 26
    v.row(AgsRow::R27).WNART = Number(1);
    v.WCOTROCONC1 = "Gestoría ante el Registro Público";
    v.WNOTROCONC1 = M(750);
    v.WCOTROCONC2 = "Descuento";
    v.WNOTROCONC2 = M(-100); // lowers the total, not printed
    CALCULAAGS(v, W);
    return v;
}

// Every Estado de México article with a fee and its detail lines.
inline EdoMexValues edoMexFull() {
    EdoMexValues v;
    v.WNMONTOART1 = M(1100000);
    v.WNMONTOART2 = M(20150);
    v.WLART3 = v.WLART4 = v.WLART5 = true;
    v.WNMONTOART6 = M(100000);
    v.WNUNIDART6 = Number(25);
    v.WNMONTOART7 = M(16120);
    v.WLART8 = v.WLSIMPLART8 = v.WLFUERAART8 = true;
    v.WLART9 = true;
    v.WNMONTOART9 = M(8060);
    v.WNMONTOART10 = M(56700.01);
    v.WNMONTOART11 = M(200000);
    v.WNMONTOART12 = M(200000);
    v.WLSOCMERC12 = true;
    v.WNPAGART13 = Number(10);
    v.WLART14 = true;
    v.WLPMART15 = true;
    v.WNPODERESART15 = Number(3);
    v.WNTDOCTOART16 = Number(2);
    v.WNNUMHOJASART16 = Number(5);
    v.WNFIRMASART17 = Number(4);
    v.WNPAGART18 = Number(3);
    v.WLART19 = v.WLART20 = v.WLART21 = v.WLINTERESART21 = true;
    CALCULAEDOMEX(v, W);
    return v;
}

// Every registry fee: 77 on 500,000, 83 a to d, every 88 item once.
inline DerechosValues derechosFull() {
    DerechosValues v;
    v.WNMONTOART77 = M(500000);
    v.WLART83A = v.WLART83B = v.WLART83C = v.WLART83D = true;
    v.WLTERR83D = true;
    for (int i = 0; i < 10; ++i) v.WACANT88[i] = Number(i + 1);
    CALCULADEREDOMEX(v);
    return v;
}

} // namespace fees::printtest
