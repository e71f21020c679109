/*
 * Builds the TIndices grid editor. columns lists the year and twelve monthly columns, and each
 * month cell writes back through storeCell under its own field name. The constructor positions the
 * table, sets up the tab page and puts a model of those columns on the grid. agregar calls
 * AGREGAREGINPC and moves the grid to the last row. The destructor detaches the model from the
 * grid while both still exist.
 */
#include "reference/ui/indiceseditordialog.h"

#include "platform/format/months.h"
#include "platform/kit/base/dialogs.h"
#include "platform/kit/base/gradient.h"
#include "reference/editorindices.h"
#include "ui_TINDICES_CATALOGO.h"
#include "ui_TINDICES_GRALES.h"

namespace reference::ui {

std::vector<kit::GridColumn> IndicesEditorDialog::columns(Values values, EditorEnv& env) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<kit::GridColumn> cols;
    cols.push_back({QString::fromUtf8("Año"), "Anio", {}, "9999", "", 50, right, 0, {}});
    const bool inpc = values == Values::Inpc;
    const std::string picture = inpc ? "99999.999999999999" : "999.999";
    for (std::size_t m = 0; m < 12; ++m) {
        // The header text always comes from the INPC list while the bound field switches to the
        // rate list, so both grids share the same column titles.
        const std::string field(inpc ? format::INPC_FIELDS[m] : format::RATE_FIELDS[m]);
        cols.push_back({QString::fromUtf8(format::INPC_FIELDS[m].data(),
                                          static_cast<int>(format::INPC_FIELDS[m].size())),
                        field,
                        {},
                        picture,
                        picture,
                        inpc ? 110 : 82,
                        right,
                        0,
                        [&env, field](tables::WorkArea& a, format::Number v, int) {
                            return storeCell(env, a, field, v);
                        }});
    }
    return cols;
}

IndicesEditorDialog::IndicesEditorDialog(QWidget* parent, EditorEnv& env,
                                         const shell::ProgramState& st, Values values)
    : QDialog(parent), mEnv(env), mUi(std::make_unique<Ui::TINDICES_CATALOGO>()),
      mPage(std::make_unique<Ui::TINDICES_GRALES>()) {
    tables::WorkArea& indices = env.db.area("TIndices");
    // The INPC editor opens positioned on the current year; the rates editor only orders the table
    // by year.
    if (values == Values::Inpc)
        positionOnYear(indices, format::today().year());
    else
        indices.setOrder("Anio");

    mUi->setupUi(this);
    if (values == Values::Rates) setWindowTitle(QStringLiteral("Tabla de Recargos"));
    auto* page = new QWidget;
    mPage->setupUi(page);
    mUi->c110->addTab(page, QStringLiteral("Generales"));
    // The pages of a tab folder have their own brush.
    kit::GradientBackground::apply(page, st.WBGRADFOL);
    kit::prepareDialog(this, st.WBGRADDLG, true);

    mModel = std::make_unique<kit::GridModel>(indices, columns(values, env));
    kit::GridView* g = grid();
    g->setGridModel(mModel.get());
    g->setRowMarquee(false);
    // Freezing the first column keeps the year in view while scrolling across the months.
    g->setFrozenColumns(1);
    g->setAfterEnter(kit::GridView::AfterEnter::NextColumn);

    kit::setBitmapButton(mUi->c51, st.programFolder, "ok.BMP", QStringLiteral("Aceptar"),
                         QStringLiteral("Acepta Seleccion"));
    kit::setBitmapButton(mUi->c52, st.programFolder, "Agregar.BMP", QStringLiteral("Agregar"),
                         QStringLiteral("Agrega nuevo registro"));
    connect(mUi->c51, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(mUi->c52, &QAbstractButton::clicked, this, &IndicesEditorDialog::agregar);
    g->setFocus();
}

IndicesEditorDialog::~IndicesEditorDialog() {
    // This body runs before mModel is destroyed, while the grid lives on as a child of the dialog
    // until the QDialog base goes, so the grid is left with no pointer to a freed model.
    if (mPage && mPage->c110) mPage->c110->setGridModel(nullptr);
}

kit::GridView* IndicesEditorDialog::grid() const {
    return mPage->c110;
}

void IndicesEditorDialog::agregar() {
    AGREGAREGINPC(mEnv);
    // The refresh lets the grid see what AGREGAREGINPC changed before it moves to the bottom.
    grid()->refresh();
    grid()->goBottom();
}

} // namespace reference::ui
