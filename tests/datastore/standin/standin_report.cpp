// A stand-in for the report program: appends the job record it was handed, and whether
// it could take the form table F15CAgs for itself, to "jobs.txt" of its current folder.
#include "platform/tables/engine.h"

#include <fstream>

int main() {
    tables::Engine db;
    std::ofstream out("jobs.txt", std::ios::app);
    if (!db.open("Report.dbf", "r", tables::OpenMode::Shared)) {
        out << "no job record\n";
        return 3;
    }
    tables::WorkArea& r = db.area("r");
    const bool formFree =
        static_cast<bool>(db.open("F15CAgs.dbf", "f", tables::OpenMode::Exclusive));
    out << r.getC("MODE") << "|" << r.getC("PATH") << "|" << r.getC("REPORT") << "|"
        << (formFree ? "free" : "held") << "\n";
    return 0;
}
