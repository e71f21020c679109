// The calculation screens: opening the combined screen with deductions (its seven
// pages built and shown from a new calculation), and "  Calcular" on 10 sellers through
// the report's layout in pages (the preview's own drawing left out).
#include "alienation/handover.h"
#include "alienation/ui/calcscreen.h"
#include "alienation/ui/casemenus.h"
#include "benchtables.h"
#include "platform/kit/prompter.h"
#include "platform/kit/report/linereport.h"
#include "platform/kit/report/reportlayout.h"
#include "platform/tables/engine.h"
#include "shell/state/programstate.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using format::Date;
using format::Number;

using benchtables::check;
using benchtables::Tables;

// Messages recorded; a report laid out in pages as the preview would, not drawn.
class LayoutPrompter : public kit::RecordingPrompter {
public:
    // The page count of the last report laid out; it stays 0 until a report is previewed.
    std::size_t pages = 0;

protected:
    // Builds the same document the preview would show and lays it out on a page image, so only the
    // drawing on screen is left out of the time.
    void previewReport(const std::vector<std::string>& lines, const std::string& header,
                       const std::string& title) override {
        const kit::ReportDocument doc = kit::lineReportDocument(lines, header, title);
        // The 760 by 1000 area passed below leaves a margin of 28 pixels on each side of this 816
        // by 1056 page.
        QImage page(816, 1056, QImage::Format_RGB32); // Letter at 96 dpi
        const kit::ReportLayout layout(doc, page, QSizeF(760, 1000));
        pages = layout.pages().size();
    }
};

// Members are constructed in declaration order, so t, ui, program and handover exist before env
// takes references to them. env must stay last.
struct Screens {
    explicit Screens(int sellers) : t("screens", sellers) {}
    Tables t;
    LayoutPrompter ui;
    shell::ProgramState program;
    alienation::Handover handover;
    // The lambda fixes today at 15 March 2011, so every new calculation starts on the same date.
    alienation::ui::ScreenEnv env{t.db,     ui, program,
                                  handover, {}, [] { return Date::fromYMD(2011, 3, 15); }};
};

const alienation::Screen kCombinedCon{alienation::CaseKind::TerrConstMisma, true};

// Each iteration opens, shows and lays out a new combined screen. The window goes out of scope at
// the end of each iteration.
void openScreen(benchmark::State& state) {
    Screens s(1);
    for (auto _ : state) {
        auto w =
            alienation::ui::openScreen(nullptr, s.env, kCombinedCon, alienation::OpenKind::New);
        w->show();
        // processEvents lets the pending show and layout events run inside the timed iteration.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(w.get());
    }
}

// The tables hold one seller record while WM_NVENGRABADOS is 10. check throws before timing starts
// if sellersCountLeft fails on these inputs.
void calcular10Sellers(benchmark::State& state) {
    Screens s(1);
    auto w = alienation::ui::openScreen(nullptr, s.env, kCombinedCon, alienation::OpenKind::New);
    alienation::CalcState& c = w->state();
    c.WM_DCFCOMPRA = Date::fromYMD(2001, 3, 15);
    c.WM_NCATCOSTOCOMPRA = Number(500000.0, 10, 2);
    c.WM_NCACCOSTOCOMPRA = Number(1000000.0, 10, 2);
    c.WM_NPRECIOVENTA_1525 = Number(40000000.0, 10, 2);
    c.WM_NVENGRABADOS = Number(10);
    c.WM_LPORCIGUALES = true;
    check(alienation::sellersCountLeft(c, s.t.db.area("AuxVen")), "sellers");
    w->show();
    for (auto _ : state) {
        // Each iteration reruns the calculation on the same filled screen. LayoutPrompter lays out
        // the report it previews, and its page count is kept from being optimised away.
        w->calcular();
        benchmark::DoNotOptimize(s.ui.pages);
    }
}

} // namespace

BENCHMARK(openScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(calcular10Sellers)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Offscreen is chosen only when no platform is set, so a run can still ask for a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication has to exist before the benchmarks open any widget.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
