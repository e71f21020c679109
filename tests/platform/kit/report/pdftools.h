#pragma once
// Reads PDF files back with poppler's command-line tools.
#include <filesystem>
#include <string>
#include <vector>

namespace testpdf {

// Runs a program and returns its standard output; fails the test when it cannot run.
std::string run(const std::string& program, const std::vector<std::string>& args);

// The text of each page, by `pdftotext -layout`; with a pitch (points a character),
// on that fixed grid.
std::vector<std::string> pagesText(const std::filesystem::path& pdf, double pitch = 0);
// The lines of one page's text.
std::vector<std::string> lines(const std::string& pageText);
// Width and height of the first page in points, by `pdfinfo`.
std::pair<double, double> pageSize(const std::filesystem::path& pdf);
// `pdffonts` output.
std::string fonts(const std::filesystem::path& pdf);

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return mPath; }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

} // namespace testpdf
