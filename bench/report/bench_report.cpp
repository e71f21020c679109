// Laying out and writing a 2,000-line calculation report.
#include "platform/kit/report/linereport.h"
#include "platform/kit/report/reportlayout.h"
#include "platform/kit/report/reportoutput.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> reportLines(int n) {
    std::vector<std::string> lines;
    lines.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (i % 25 == 24) {
            lines.emplace_back();
            continue;
        }
        std::string s = std::to_string(i + 1);
        lines.push_back("Enajenante " + std::string(5 - s.size(), '0') + s +
                        "  Ganancia gravable del año . . . . . . . .   $    1,234,567.89   ");
    }
    return lines;
}

const std::string kHeader = "Lic. Juan Pérez Ñúñez  Notario Publico No.    7";

// Times building the document, setting up the printer for it and paging it at the printer's page
// size in device pixels. Nothing is printed.
void BM_LineReportLayout(benchmark::State& state) {
    const auto lines = reportLines(static_cast<int>(state.range(0)));
    // A high-resolution PDF printer on Letter pages, set up once outside the loop.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    std::size_t pages = 0;
    for (auto _ : state) {
        const kit::ReportDocument doc = kit::lineReportDocument(lines, kHeader, "Cálculo");
        kit::setUpReportPrinter(printer, doc);
        const kit::ReportLayout layout(doc, printer,
                                       printer.pageRect(QPrinter::DevicePixel).size());
        pages = layout.pages().size();
        benchmark::DoNotOptimize(pages);
    }
    // The page count from the last iteration.
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_LineReportLayout)->Arg(2000)->Unit(benchmark::kMillisecond);

// Each iteration writes the whole report to the same file, overwriting it. The temporary folder
// and the file go away with dir.
void BM_LineReportPdf(benchmark::State& state) {
    const auto lines = reportLines(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath(QStringLiteral("reporte.pdf")).toStdString();
    for (auto _ : state) {
        if (!kit::writeLineReportPdf(file, lines, kHeader, "Cálculo", QPageSize::Letter))
            state.SkipWithError("the PDF could not be written");
    }
}
BENCHMARK(BM_LineReportPdf)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is given only the program name, so it consumes none of the arguments meant for the
    // benchmark library.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    // Any argument the library did not recognise ends the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
