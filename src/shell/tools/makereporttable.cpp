// Makes the report job table Report.dbf that ships in the program folder: the three
// fields of the job record and the one blank record the program writes its jobs into.
#include "platform/tables/engine.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s RUTA/Report.dbf\n", argv[0]);
        return 2;
    }
    tables::Engine db;
    // PATH holds the program folder and its trailing separator; REPORT a format's
    // file name with ".FRX".
    const std::vector<tables::FieldDef> fields = {
        {"MODE", 'C', 10, 0}, {"PATH", 'C', 254, 0}, {"REPORT", 'C', 60, 0}};
    tables::Status s = db.create(argv[1], fields);
    if (s) s = db.open(argv[1], "reporte", tables::OpenMode::Exclusive);
    if (s) {
        s = db.area("reporte").appendBlank();
        if (s) s = db.area("reporte").commit();
        db.closeAll();
    }
    if (!s) {
        std::fprintf(stderr, "No pudo crearse %s: %s\n", argv[1], s.message.c_str());
        return 1;
    }
    return 0;
}
