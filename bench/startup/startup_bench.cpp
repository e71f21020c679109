// Start-up of a program folder whose tables exist and are empty, up to the shown
// main window: the start-up table, creation of what is missing and of the form
// tables, the opening of the fourteen tables in their progress box, the status
// texts, and the window with its ribbon shown maximised.
#include "datastore/ui/qtmeterrunner.h"
#include "shell/startup.h"
#include "shell/ui/commands.h"
#include "shell/ui/mainwindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

namespace {

// Answers every yes-or-no question with yes and every file or text request with nothing. It shows
// nothing except stop messages, which go to standard error so a failed start-up can be read.
class SilentPrompter : public kit::Prompter {
protected:
    void showInfo(const std::string&, const std::string&) override {}
    void showAlert(const std::string&, const std::string&) override {}
    void showStop(const std::string& t, const std::string&) override {
        std::fprintf(stderr, "%s\n", t.c_str());
    }
    bool askYesNo(const std::string&, const std::string&, bool) override { return true; }
    void previewReport(const std::vector<std::string>&, const std::string&,
                       const std::string&) override {}
    std::string askFile(const kit::FileRequest&) override { return {}; }
    std::optional<std::string> askText(const std::string&, const std::string&,
                                       const std::string&, int) override {
        return std::nullopt;
    }
};

// Creates a folder with a random name holding a "datos" subfolder, plus copies of the bitmaps and
// .dbf files found in RV_BITMAP_DIR. The extension test is case-sensitive, so only .BMP, .bmp and
// .dbf match.
std::filesystem::path makeProgramFolder() {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("rv-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir / "datos");
    for (const auto& e : std::filesystem::directory_iterator(RV_BITMAP_DIR)) {
        const auto ext = e.path().extension().string();
        if (ext == ".BMP" || ext == ".bmp" || ext == ".dbf")
            std::filesystem::copy_file(e.path(), dir / e.path().filename());
    }
    return dir;
}

void BM_StartupToShownWindow(benchmark::State& state) {
    const auto dir = makeProgramFolder();
    // The start-ups run with the new folder as the working directory.
    std::filesystem::current_path(dir);
    SilentPrompter ui;
    {
        // The first start creates the tables; the measured starts find them.
        shell::ProgramState st;
        st.programFolder = shell::PROGRAMFOLDER();
        tables::Engine db;
        datastore::ui::QtMeterRunner meter;
        if (!shell::STARTUP(db, st, ui, meter).run) {
            state.SkipWithError("the first start failed");
            return;
        }
    }
    // Each iteration uses a new program state, fonts, engine and meter, so nothing opened by one
    // start-up carries into the next.
    for (auto _ : state) {
        shell::ProgramState st;
        st.programFolder = shell::PROGRAMFOLDER();
        const auto fonts = shell::ui::Fonts::make();
        tables::Engine db;
        datastore::ui::QtMeterRunner meter;
        const auto r = shell::STARTUP(db, st, ui, meter);
        if (!r.run) {
            state.SkipWithError("start-up failed");
            break;
        }
        // The window source returns nullptr and the int callback is empty. The environment only
        // serves to build the built-in handlers given to the window.
        shell::ui::CommandEnv env{[] { return nullptr; }, db, st, ui, [](int) {}};
        shell::ui::MainWindow w(st, r.texts, fonts, ui, shell::ui::BUILTINHANDLERS(env));
        w.showMaximized();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.isVisible());
        // Closes without the confirmation question, so the next iteration starts with no window
        // open.
        w.closeWithoutAsking();
    }
    // Leaves the folder before removing it, since it is still the working directory.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
}
// Wall-clock time is reported, so waits on the disk and on the window system are counted.
BENCHMARK(BM_StartupToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Offscreen is chosen only when there is neither an X11 nor a Wayland display. The last
    // argument 0 keeps any QT_QPA_PLATFORM already set.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
