/*
 * Browses the headers of one table kind in a read-only grid ordered by number, with a button bar
 * built in code. Typing in the grid seeks the text with SEEKTABLAS, and a double click or Editar
 * opens TableFormDialog on the current record while Nuevo opens it to add one. Clicking a header
 * that carries a bitmap hands the column to CHECA_INDICESTXB through the grid adapter. When set,
 * the runForm, showListing and openSpreadsheet hooks replace the default form run, listing display
 * and workbook opener. Every close leaves the header table at its top.
 */
#include "reference/ui/tablebrowsedialog.h"

#include "datastore/browseheader.h"
#include "platform/format/codepage.h"
#include "platform/kit/base/dialogs.h"
#include "platform/kit/grid/gridexport.h"
#include "reference/ui/tableformdialog.h"
#include "ui_TABLAS_BUSCA.h"

#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace reference::ui {

TableBrowseDialog::TableBrowseDialog(QWidget* parent, EditorEnv& env, const shell::ProgramState& st,
                                     TableKind kind)
    : QDialog(parent), mEnv(env), mState(st), mKind(kind),
      mUi(std::make_unique<Ui::TABLAS_BUSCA>()) {
    const TableEditorTraits& traits = editorTraits(kind);
    tables::WorkArea& header = env.db.area(traits.headerAlias);
    // Ordering by number and going to the top makes the grid open on the lowest-numbered table.
    header.setOrder("numero");
    header.goTop();

    mUi->setupUi(this);
    setWindowTitle(QString::fromStdString(traits.browseCaption));
    kit::prepareDialog(this, st.WBGRADDLG, true);

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<kit::GridColumn> cols;
    cols.push_back({QStringLiteral("#"), "Numero", {}, "999", "", 80, right, 1, {}});
    cols.push_back({QStringLiteral("Nombre"),
                    "Nombre",
                    {},
                    "",
                    "",
                    200,
                    Qt::AlignLeft | Qt::AlignVCenter,
                    0,
                    {}});
    mModel = std::make_unique<kit::GridModel>(header, std::move(cols));
    mModel->setHeaderPixmaps(kit::programBitmap(st.programFolder, "IndexActivo.bmp"),
                             kit::programBitmap(st.programFolder, "IndexInactivo.BMP"));
    kit::GridView* g = grid();
    g->setGridModel(mModel.get());
    // A name of 30 characters is never cut, and the column takes the room the grid has.
    const int nameWidth = g->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('N'))) + 12;
    // The 12 pixels are margin beyond the text, e.g. if 30 N's measure 210 pixels the column gets
    // at least 222; a width already wider is kept.
    g->setColumnWidth(1, std::max(g->columnWidth(1), nameWidth));
    g->horizontalHeader()->setStretchLastSection(true);
    g->setRowMarquee(true);
    // The grid is read-only; headers change only through the form.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setIncrementalSearch(true);
    mHeaderBrowse = std::make_unique<GridHeaderBrowse>(*g);

    connect(g, &kit::GridView::searchTextChanged, this, &TableBrowseDialog::search);
    // The row index is ignored because the form edits the record where the work area stands.
    connect(g, &kit::GridView::rowActivated, this, [this](int) { openForm(EditMode::Edita); });
    connect(g, &kit::GridView::headerClicked, this, &TableBrowseDialog::headerClicked);

    buildBar();
    g->setFocus();
}

TableBrowseDialog::~TableBrowseDialog() = default;

kit::GridView* TableBrowseDialog::grid() const {
    return mUi->c101;
}

QToolButton* TableBrowseDialog::button(const QString& role) const {
    // Buttons are found by the object name buildBar gives them, such as "nuevo" or "salir".
    return findChild<QToolButton*>(role);
}

void TableBrowseDialog::buildBar() {
    mBar = new QToolBar(this);
    mBar->setObjectName(QStringLiteral("bar"));
    mBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mBar->setIconSize(QSize(24, 24));
    QFont small = mBar->font();
    // Bar and buttons use three quarters of the font size, e.g. 12 pt becomes 9 pt.
    small.setPointSizeF(small.pointSizeF() * 0.75);
    mBar->setFont(small);
    struct Entry {
        const char* role;
        const char* caption;
        const char* bitmap;
        bool separator;
        std::function<void()> action;
    };
    const std::vector<Entry> entries = {
        {"nuevo", "Nuevo", "Nuevo.BMP", false, [this] { openForm(EditMode::Alta); }},
        {"editar", "Editar", "Editar.BMP", false, [this] { openForm(EditMode::Edita); }},
        {"imprimir", "Imprimir", "Imprimir.BMP", true, [this] { printListing(); }},
        {"aexcel", "A Excel", "AExcel.BMP", false, [this] { exportGrid(); }},
        {"inicio", "Inicio", "Inicio.BMP", true, [this] { grid()->goTop(); }},
        {"fin", "Fin", "fin.BMP", false, [this] { grid()->goBottom(); }},
        {"salir", "Salir", "exit.BMP", true, [this] { accept(); }},
    };
    for (const Entry& e : entries) {
        if (e.separator) mBar->addSeparator();
        auto* b = new QToolButton(mBar);
        b->setObjectName(QString::fromUtf8(e.role));
        b->setText(QString::fromUtf8(e.caption));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(45, 45);
        b->setFont(small);
        const QPixmap pic = kit::programBitmap(mState.programFolder, e.bitmap);
        if (!pic.isNull()) b->setIcon(QIcon(pic));
        // The buttons are children of the bar, which is a child of the dialog, so the captured
        // this is alive whenever a button can be clicked.
        connect(b, &QToolButton::clicked, this, e.action);
        mBar->addWidget(b);
    }
    // The bar goes to the top of the layout only when that layout is a vertical box.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertWidget(0, mBar);
}

void TableBrowseDialog::search(const QString& text) {
    // The typed text is echoed in the label, and the grid follows the table only on a hit, so a
    // miss leaves the current row where it was.
    mUi->c102->setText(text);
    tables::WorkArea& header = mEnv.db.area(editorTraits(mKind).headerAlias);
    if (SEEKTABLAS(header, text.toStdString())) grid()->syncToArea();
}

void TableBrowseDialog::headerClicked(int column) {
    // Only columns whose header carries a bitmap react; the model's 0-based column becomes the
    // helper's 1-based one, e.g. the # column 0 is passed as 1.
    if (mModel->headerBitmap(column) <= 0) return;
    datastore::CHECA_INDICESTXB(1, column + 1, *mHeaderBrowse, mEnv.db,
                                editorTraits(mKind).headerAlias);
}

void TableBrowseDialog::openForm(EditMode mode) {
    tables::WorkArea& header = mEnv.db.area(editorTraits(mKind).headerAlias);
    // Editing needs a current record, so at end of file Editar and row activation do nothing,
    // while Nuevo still opens a form.
    if (mode == EditMode::Edita && header.eof()) return;
    {
        // The block destroys the form before the refresh, and its destructor runs finish, so rows
        // are unlimited and the header unlocked by the time the grid reloads.
        TableFormDialog form(this, mEnv, mState, mKind, mode);
        // A form that could not load or lock its header is never shown.
        if (form.ready()) {
            if (runForm)
                runForm(form);
            else
                form.exec();
        }
    }
    grid()->refresh();
}

std::vector<kit::ListingColumn> TableBrowseDialog::listingColumns() {
    return {
        {"Numero",
         [](tables::WorkArea& t) { return format::TRANSFORM(t.getN("Numero").value(), "999"); }, 0,
         Qt::AlignLeft},
        {"Nombre", [](tables::WorkArea& t) { return format::RTRIM(t.getC("Nombre")); }, 0,
         Qt::AlignLeft},
    };
}

void TableBrowseDialog::printListing() {
    const TableEditorTraits& traits = editorTraits(mKind);
    tables::WorkArea& header = mEnv.db.area(traits.headerAlias);
    // The listing walks the table from its top in number order; afterwards the table is left at
    // its bottom and the grid refreshed to follow it.
    grid()->goTop();
    header.setOrder("numero");
    header.goTop();
    const std::string notary = notaryName(mEnv.db);
    if (showListing)
        showListing(this, header, notary, traits.listingTitle, listingColumns());
    else
        kit::showTableListing(this, header, notary, traits.listingTitle, listingColumns());
    header.goBottom();
    grid()->refresh();
}

void TableBrowseDialog::exportGrid() {
    // Exports what the grid model holds into the export folder under the program folder, reporting
    // through the prompter and opening the result with openSpreadsheet.
    kit::exportGridToSpreadsheet(*mModel, mEnv.ui, kit::exportFolder(mState.programFolder),
                                 openSpreadsheet);
}

void TableBrowseDialog::done(int result) {
    // Salir, Escape and closing the window all pass through done, so the header table is always
    // returned to its top.
    mEnv.db.area(editorTraits(mKind).headerAlias).goTop();
    QDialog::done(result);
}

} // namespace reference::ui
