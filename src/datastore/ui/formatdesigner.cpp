/*
 * Lays out a format's objects as drawn pages and provides the dialog that edits those objects as
 * table rows. formatPages first collects the form table's record numbers, then draws one page per
 * record and reuses one font entry per distinct face, size and weight. The dialog turns each
 * ReportObject into a row of eight text cells through addRow. objects() reads the rows back,
 * filling defaults for a blank face or size. save() hands that list to WRITEFORMAT for the file
 * given at construction.
 */
#include "datastore/ui/formatdesigner.h"

#include "ui_FORMATO_DISENO.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include <map>

namespace datastore::ui {

kit::DrawnPage formatPages(const std::vector<ReportObject>& objects, tables::WorkArea* form,
                           const std::string& title) {
    kit::DrawnPage page;
    page.title = title;
    page.fonts.clear();
    // Maps face, points and bold to an index into page.fonts, so objects that share a font share
    // one entry.
    std::map<std::tuple<std::string, int, bool>, int> fonts;
    auto fontOf = [&](const ReportObject& o) {
        const auto key = std::make_tuple(o.face, o.points, o.bold);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        page.fonts.push_back(
            {QString::fromStdString(o.face), static_cast<double>(o.points), o.bold});
        return fonts[key] = static_cast<int>(page.fonts.size()) - 1;
    };
    // Record numbers are gathered first so each page can go() to its record. Afterwards the table
    // is left on the last page's record.
    std::vector<std::uint32_t> records;
    if (form != nullptr) {
        form->goTop();
        while (!form->eof()) {
            records.push_back(form->recno());
            form->skip();
        }
    }
    // With no form table, or no records in it, one page is still drawn. Record number 0 marks it
    // as having no record, so its fields are empty and are dropped.
    if (records.empty()) records.push_back(0);
    for (std::size_t p = 0; p < records.size(); ++p) {
        if (form != nullptr && records[p] != 0) form->go(records[p]);
        for (const ReportObject& o : objects) {
            std::string text = o.expr;
            if (o.type == 'F') text = form && records[p] ? FORMVALUE(*form, o.expr) : std::string();
            if (o.type == 'R') {
                // An underscore of a 9-point face is about 0.55 of its height wide.
                const double charWidth = o.points * page.dpi / 72.0 * 0.55;
                text =
                    std::string(static_cast<std::size_t>(std::max(1.0, o.width / charWidth)), '_');
            }
            // Empty texts draw nothing and add no font entry.
            if (text.empty()) continue;
            // Each text carries its page index p, so every object repeats on every page.
            page.texts.push_back({text, static_cast<double>(o.x), static_cast<double>(o.y),
                                  fontOf(o), static_cast<int>(p)});
        }
    }
    if (page.fonts.empty()) page.fonts.push_back({});
    return page;
}

namespace {

QString typeText(char t) {
    return t == 'F'   ? QStringLiteral("Campo")
           : t == 'R' ? QStringLiteral("Línea")
                      : QStringLiteral("Etiqueta");
}

// Reverses typeText by first letter: "Campo" gives 'F', and any other text starting with L except
// "Etiqueta" gives 'R' (so "Línea"). Everything else becomes a label, 'L'.
char typeOf(const QString& s) {
    return s.startsWith(QLatin1Char('C'))                                      ? 'F'
           : s.startsWith(QLatin1Char('L')) && s != QStringLiteral("Etiqueta") ? 'R'
                                                                               : 'L';
}

} // namespace

FormatDesigner::FormatDesigner(QWidget* parent, tables::Engine& db, std::filesystem::path frx,
                               std::vector<ReportObject> objects)
    : QDialog(parent), mUi(std::make_unique<Ui::FORMATO_DISENO>()), mDb(db), mFrx(std::move(frx)) {
    // The table is filled from objects only after setupUi has created it.
    mUi->setupUi(this);
    mUi->file->setText(QStringLiteral("Formato: ") +
                       QString::fromStdString(mFrx.filename().string()));
    mUi->objects->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (const ReportObject& o : objects) addRow(o);
    mUi->objects->resizeColumnsToContents();
    mUi->objects->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(mUi->addLabel, &QPushButton::clicked, this, [this] {
        addRow({'L', 600, 600, 0, "Arial", 9, false, "Etiqueta"});
    });
    connect(mUi->addField, &QPushButton::clicked, this, [this] {
        addRow({'F', 2700, 600, 1800, "Arial", 9, false, "NomEna"});
    });
    connect(mUi->addRule, &QPushButton::clicked, this, [this] {
        addRow({'R', 600, 600, 3900, "Arial", 9, false, ""});
    });
    // Removes only the current row; nothing happens when no row is selected.
    connect(mUi->remove, &QPushButton::clicked, this, [this] {
        const int r = mUi->objects->currentRow();
        if (r >= 0) mUi->objects->removeRow(r);
    });
    connect(mUi->save, &QPushButton::clicked, this, [this] { save(); });
    // Closing only accepts the dialog, so edits not saved with Guardar are not written.
    connect(mUi->close, &QPushButton::clicked, this, &QDialog::accept);
}

FormatDesigner::~FormatDesigner() = default;

void FormatDesigner::addRow(const ReportObject& o) {
    QTableWidget* t = mUi->objects;
    const int r = t->rowCount();
    t->insertRow(r);
    // The columns are type, text or field, x, y, width, face, points and bold; objects() reads
    // back the same column numbers.
    const QStringList cells = {
        typeText(o.type),          QString::fromStdString(o.expr),
        QString::number(o.x),      QString::number(o.y),
        QString::number(o.width),  QString::fromStdString(o.face),
        QString::number(o.points), o.bold ? QStringLiteral("Sí") : QStringLiteral("No")};
    for (int c = 0; c < cells.size(); ++c) t->setItem(r, c, new QTableWidgetItem(cells[c]));
}

std::vector<ReportObject> FormatDesigner::objects() const {
    std::vector<ReportObject> out;
    const QTableWidget* t = mUi->objects;
    // A missing cell reads as empty text.
    auto cell = [t](int r, int c) {
        return t->item(r, c) ? t->item(r, c)->text().trimmed() : QString();
    };
    for (int r = 0; r < t->rowCount(); ++r) {
        ReportObject o;
        o.type = typeOf(cell(r, 0));
        o.expr = cell(r, 1).toStdString();
        // toInt gives 0 for empty or non-numeric cells.
        o.x = cell(r, 2).toInt();
        o.y = cell(r, 3).toInt();
        o.width = cell(r, 4).toInt();
        o.face = cell(r, 5).isEmpty() ? std::string("Arial") : cell(r, 5).toStdString();
        // Points that are zero, negative or not numeric become 9. The face falls back to Arial
        // above, and bold is any text starting with S or s, such as "Sí".
        o.points = cell(r, 6).toInt() > 0 ? cell(r, 6).toInt() : 9;
        o.bold = cell(r, 7).startsWith(QLatin1Char('S'), Qt::CaseInsensitive);
        out.push_back(o);
    }
    return out;
}

bool FormatDesigner::save() {
    // The file is written from the rows as they are now, through objects().
    if (tables::Status s = WRITEFORMAT(mDb, mFrx, objects()); !s) {
        QMessageBox::critical(this, QStringLiteral("Stop"), QString::fromStdString(s.message));
        return false;
    }
    return true;
}

} // namespace datastore::ui
