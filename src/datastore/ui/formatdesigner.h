#pragma once
// The report program's screens: the designer of a format's objects, and the pages a
// format lays out from the records of its form table.
#include "datastore/reportdesign.h"
#include "platform/kit/report/drawnpage.h"

#include <QDialog>

#include <filesystem>
#include <memory>
#include <vector>

namespace Ui {
class FORMATO_DISENO;
}

namespace datastore::ui {

// One page per record of the form table (one page when there is none), each object of
// the format at its place: labels as written, fields with the record's value, rules as
// a line of underscores across their width.
kit::DrawnPage formatPages(const std::vector<ReportObject>& objects, tables::WorkArea* form,
                           const std::string& title);

// A table of the format's objects, one row each: type, text or field, position, width,
// font. "Guardar" writes the format file.
class FormatDesigner : public QDialog {
    Q_OBJECT
public:
    FormatDesigner(QWidget* parent, tables::Engine& db, std::filesystem::path frx,
                   std::vector<ReportObject> objects);
    ~FormatDesigner() override;

    std::vector<ReportObject> objects() const;
    bool save(); // false after a message

private:
    void addRow(const ReportObject& o);
    std::unique_ptr<Ui::FORMATO_DISENO> mUi;
    tables::Engine& mDb;
    std::filesystem::path mFrx;
};

} // namespace datastore::ui
