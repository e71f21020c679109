// The program's whole run with a prompter that writes every message to standard
// output and answers Yes, so that a test can run copies of it as processes. Once the
// main window shows it prints "READY" and takes commands from standard input:
// "check" (every table open?), "append" (a row into AuxVen), "quit".
#include "datastore/catalogue.h"
#include "datastore/ui/qtmeterrunner.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/program.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// Stands in for every dialog of the program: each message becomes one stdout line
// "kind|title|text", so the parent test process can see what a real user would have been shown.
class PrintingPrompter : public kit::Prompter {
protected:
    void showInfo(const std::string& t, const std::string& ti) override { say("info", t, ti); }
    void showAlert(const std::string& t, const std::string& ti) override { say("alert", t, ti); }
    void showStop(const std::string& t, const std::string& ti) override { say("stop", t, ti); }
    // The default is ignored and the answer is always Yes, so any confirmation the program asks
    // for, including the one on closing, goes ahead with no person present.
    bool askYesNo(const std::string& t, const std::string& ti, bool) override {
        say("yesNo", t, ti);
        return true;
    }
    void previewReport(const std::vector<std::string>&, const std::string& h,
                       const std::string& ti) override {
        say("report", h, ti);
    }
    // An empty name means no file was chosen; the folder is printed where the other kinds print
    // the text.
    std::string askFile(const kit::FileRequest& r) override {
        say("file", r.title, r.folder);
        return {};
    }
    // Returns no text, as if the user cancelled; the prompt is printed in the text slot.
    std::optional<std::string> askText(const std::string& p, const std::string& ti,
                                       const std::string&, int) override {
        say("text", p, ti);
        return std::nullopt;
    }

private:
    // The title goes before the text. Each line is flushed at once because stdout on a pipe is
    // fully buffered, and the test reads lines while this process is still running.
    static void say(const char* kind, const std::string& t, const std::string& ti) {
        std::printf("%s|%s|%s\n", kind, ti.c_str(), t.c_str());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PrintingPrompter ui;
    datastore::ui::QtMeterRunner meter;
    shell::ui::RunHooks hooks;
    // The notifier is parented to the window, so it goes away with the window.
    hooks.shown = [](shell::ui::MainWindow& w, tables::Engine& db, shell::ProgramState&) {
        auto* n = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &w);
        QObject::connect(n, &QSocketNotifier::activated, &w, [&w, &db, n] {
            char buf[256];
            // A single read of at most 255 bytes makes up one batch of commands. Commands are
            // matched by substring, so "check append\n" runs both, always in the order check,
            // append, quit, whatever order they were written in.
            const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf - 1);
            // Zero means the test closed our stdin, and negative is an error. The notifier is
            // disabled so end-of-input does not keep firing, and the window closes without the
            // quit question.
            if (got <= 0) {
                n->setEnabled(false);
                w.closeWithoutAsking();
                return;
            }
            const std::string cmd(buf, static_cast<std::size_t>(got));
            if (cmd.find("check") != std::string::npos) {
                int open = 0;
                // Counts how many of the catalogue's tables in OPENORDER are open on this engine;
                // the test compares the number.
                for (const auto& alias : datastore::OPENORDER()) open += db.isOpen(alias) ? 1 : 0;
                std::printf("open %d\n", open);
            }
            if (cmd.find("append") != std::string::npos) {
                auto& a = db.area("AuxVen");
                // The steps short-circuit: the first that fails skips the rest, and the line reads
                // "append failed".
                const bool ok = a.appendBlank() &&
                                a.put("Nombre", std::string_view("VENDEDOR UNO")) && a.commit();
                std::printf("append %s\n", ok ? "ok" : "failed");
            }
            std::fflush(stdout);
            // Uses the normal close path; its question is answered Yes by PrintingPrompter, so the
            // window closes.
            if (cmd.find("quit") != std::string::npos) w.close();
        });
        // Printed only after the notifier is connected, so a command written right after READY
        // cannot be missed.
        std::printf("READY\n");
        std::fflush(stdout);
    };
    return shell::ui::RUNPROGRAM(ui, meter, {}, hooks);
}
