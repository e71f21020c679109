/*
 * Wraps the poppler command-line tools for the report tests. run starts a program through QProcess
 * and returns its standard output, recording a test failure, not throwing, when the program cannot
 * finish. pagesText splits pdftotext output at form feeds into pages, and pageSize parses the
 * page-size line of pdfinfo. TempDir gives each test a folder that is removed when the object is
 * destroyed.
 */
#include "pdftools.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>

namespace testpdf {

std::string run(const std::string& program, const std::vector<std::string>& args) {
    QStringList qargs;
    for (const std::string& a : args) qargs << QString::fromStdString(a);
    QProcess p;
    p.start(QString::fromStdString(program), qargs);
    // Waits up to 30 seconds; a timeout, a crash or a nonzero exit gives an empty string, so
    // callers see empty text and a recorded failure.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program << " failed: " << p.readAllStandardError().toStdString()
                      << " (poppler-utils must be installed)";
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

std::vector<std::string> pagesText(const std::filesystem::path& pdf, double pitch) {
    std::vector<std::string> args = {"-layout", "-enc", "UTF-8"};
    if (pitch > 0) {
        args.push_back("-fixed");
        // The pitch goes to pdftotext with a decimal point, whatever the locale.
        char buf[32];
        // Three fixed decimals, so 7.2 is passed as "7.200".
        const auto r = std::to_chars(buf, buf + sizeof buf, pitch, std::chars_format::fixed, 3);
        args.emplace_back(buf, r.ptr);
    }
    args.push_back(pdf.string());
    args.push_back("-");
    std::string all = run("pdftotext", args);
    std::vector<std::string> pages;
    std::size_t start = 0;
    // The text before each form feed is one page.
    for (std::size_t ff; (ff = all.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(all.substr(start, ff - start));
    // Text after the last form feed counts as a page only if it holds more than newlines, so a
    // trailing newline adds no empty page.
    if (start < all.size() && all.find_first_not_of("\n", start) != std::string::npos)
        pages.push_back(all.substr(start));
    return pages;
}

std::vector<std::string> lines(const std::string& pageText) {
    std::vector<std::string> out;
    std::istringstream in(pageText);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::pair<double, double> pageSize(const std::filesystem::path& pdf) {
    std::istringstream in(run("pdfinfo", {pdf.string()}));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Page size:", 0) != 0) continue;
        // Skips the 10-character label; the rest reads as width, a separator word and height, so
        // "612 x 792 pts" gives 612 and 792.
        std::istringstream fields(line.substr(10));
        double w = 0, h = 0;
        std::string x;
        fields >> w >> x >> h;
        return {w, h};
    }
    ADD_FAILURE() << "no page size in pdfinfo output";
    return {0, 0};
}

std::string fonts(const std::filesystem::path& pdf) {
    return run("pdffonts", {pdf.string()});
}

TempDir::TempDir() {
    QTemporaryDir dir;
    // Auto-remove is off so the folder outlives this QTemporaryDir; the destructor removes it
    // instead.
    dir.setAutoRemove(false);
    mPath = std::filesystem::path(dir.path().toStdString());
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(mPath, ec);
}

} // namespace testpdf
