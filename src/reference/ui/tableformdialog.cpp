/*
 * Edits one tariff or adjustment table: its header fields and its rows in a grid. In edit mode the
 * constructor loads the current header and locks it; if either fails the form never becomes ready
 * and is never shown. The grid's rows are limited to the number on show, and while adding, leaving
 * Numero or Renglones moves that limit, discards the rows of an abandoned number and applies
 * VRENGS. Aceptar validates and saves, while Cancelar and Borrar act and then close. finish, run
 * once from done or the destructor, removes unsaved added rows, lifts the row limit and unlocks
 * the header.
 */
#include "reference/ui/tableformdialog.h"

#include "platform/format/codepage.h"
#include "platform/kit/base/dialogs.h"
#include "platform/kit/base/gradient.h"
#include "ui_TABLAS_CATALOGO.h"
#include "ui_TABLAS_GRALES.h"

#include "platform/kit/fields/fieldform.h"

namespace reference::ui {

namespace {

// Turns a 0-based grid row into the position shown, e.g. with firstPosition 1, row 0 shows 1 and
// row 4 shows 5.
QVariant position(int first, int row) {
    return static_cast<double>(row + first);
}

} // namespace

std::vector<kit::GridColumn> TableFormDialog::rowColumns(TableKind kind, EditorEnv& env) {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const int first = editorTraits(kind).firstPosition;
    // In both kinds the lower limit is written through storeLowerLimit rather than storeCell.
    auto lowerLimit = [&env](tables::WorkArea& rows, format::Number v, int) {
        return storeLowerLimit(env, rows, v);
    };
    // Each call makes a writer that holds its own copy of the field name.
    auto cell = [&env](const std::string& field) {
        return [&env, field](tables::WorkArea& rows, format::Number v, int) {
            return storeCell(env, rows, field, v);
        };
    };
    std::vector<kit::GridColumn> cols;
    kit::GridColumn pos;
    pos.header = QStringLiteral("#");
    // The position comes from the row index, with no field and no writer, so it is never stored.
    pos.value = [first](tables::WorkArea&, int row) { return position(first, row); };
    pos.picture = "999";
    pos.width = 25;
    pos.alignment = right;
    cols.push_back(pos);
    if (kind == TableKind::Tarifa) {
        cols.push_back({QStringLiteral("L. Inf."),
                        "LInf",
                        {},
                        "$999,999,999.99",
                        "$999,999,999.99",
                        82,
                        right,
                        0,
                        lowerLimit});
        // In the tariff grid L. Sup. has no writer, unlike Hasta años in the adjustment grid.
        cols.push_back(
            {QStringLiteral("L. Sup."), "LSup", {}, "$999,999,999.99", "", 82, right, 0, {}});
        cols.push_back({QStringLiteral("Cuota"),
                        "Cuota",
                        {},
                        "$999,999,999.99",
                        "999,999,999.99",
                        82,
                        right,
                        0,
                        cell("Cuota")});
        cols.push_back(
            {QStringLiteral("Porc"), "POrc", {}, "999.99%", "999.99%", 50, right, 0, cell("POrc")});
    } else {
        cols.push_back({QString::fromUtf8("Desde años"),
                        "LInf",
                        {},
                        "999,999,999.99",
                        "999,999,999.99",
                        82,
                        right,
                        0,
                        lowerLimit});
        cols.push_back({QString::fromUtf8("Hasta años"),
                        "LSup",
                        {},
                        "999,999,999,999.99",
                        "999,999,999.99",
                        105,
                        right,
                        0,
                        cell("LSup")});
        cols.push_back({QStringLiteral("Factor"),
                        "Factor",
                        {},
                        "999999.999999",
                        "999999.999999",
                        82,
                        right,
                        0,
                        cell("Factor")});
    }
    return cols;
}

TableFormDialog::TableFormDialog(QWidget* parent, EditorEnv& env, const shell::ProgramState& st,
                                 TableKind kind, EditMode mode)
    : QDialog(parent), mEnv(env), mState(st), mKind(kind), mMode(mode),
      mUi(std::make_unique<Ui::TABLAS_CATALOGO>()), mPage(std::make_unique<Ui::TABLAS_GRALES>()) {
    const TableEditorTraits& traits = editorTraits(kind);
    tables::WorkArea& header = env.db.area(traits.headerAlias);
    tables::WorkArea& rows = env.db.area(traits.rowAlias);
    header.setOrder("numero");
    rows.setOrder("numero");

    HeaderBuffer b;
    if (mode == EditMode::Edita) {
        // Editing at end of file leaves the form not ready and its widgets unset.
        if (header.eof()) return;
        // The record number is kept so that saving, deleting and unlocking act on this header even
        // if the table moves.
        mHeaderRecno = header.recno();
        b = loadHeader(header);
        // The header stays locked while the form is open.
        if (!lockHeaderForEdit(env, kind)) return;
    }
    mReady = true;

    mUi->setupUi(this);
    setWindowTitle(QString::fromStdString(traits.formCaption));
    auto* page = new QWidget;
    mPage->setupUi(page);
    mUi->c110->addTab(page, QStringLiteral("Generales"));
    // The pages of a tab folder have their own brush.
    kit::GradientBackground::apply(page, st.WBGRADFOL);
    kit::prepareDialog(this, st.WBGRADDLG, true);

    // When adding, the fields start from a default HeaderBuffer.
    mPage->c100->setValue(b.Numero);
    mPage->c103->setValue(b.Rengs);
    mPage->c101->setText(QString::fromStdString(b.Nombre));
    mPage->c102->setDate(b.Vigencia);
    // Number and row count are fixed while editing, and Borrar is enabled only then.
    mPage->c100->setEnabled(mode == EditMode::Alta);
    mPage->c103->setEnabled(mode == EditMode::Alta);
    mUi->c53->setEnabled(mode == EditMode::Edita);

    const auto& prog = st.programFolder;
    kit::setBitmapButton(mUi->c51, prog, "ok.BMP", QStringLiteral("Aceptar"),
                         QStringLiteral("Acepta Seleccion"));
    kit::setBitmapButton(mUi->c52, prog, "Cancelar.BMP", QStringLiteral("Cancelar"),
                         QStringLiteral("Cancela edicion Seleccion"));
    kit::setBitmapButton(mUi->c53, prog, "Borrar.BMP", QStringLiteral("Borrar"),
                         QStringLiteral("Elimina el registro"));
    connect(mUi->c51, &QAbstractButton::clicked, this, &TableFormDialog::aceptar);
    connect(mUi->c52, &QAbstractButton::clicked, this, &TableFormDialog::cancelar);
    connect(mUi->c53, &QAbstractButton::clicked, this, &TableFormDialog::borrar);

    // Adding shows the rows stored under the number 0 (normally none).
    mShownNumber = b.Numero.value();
    // The row limit is set before the model is built, so the grid only ever sees the rows of the
    // shown number.
    limitRows(env.db, traits.rowAlias, mShownNumber);
    mModel = std::make_unique<kit::GridModel>(rows, rowColumns(kind, env));
    kit::GridView* g = grid();
    g->setGridModel(mModel.get());
    g->setRowMarquee(false);
    // Enter moves down to the next row.
    g->setAfterEnter(kit::GridView::AfterEnter::NextRow);

    // Validations run whenever a field is left, changed or not; Enter moves on.
    auto* form = new kit::FieldForm(this);
    // The number and row-count handlers act only while adding, because those fields are disabled
    // while editing.
    form->onLeave(mPage->c100, [this] {
        if (mMode == EditMode::Alta) leaveNumero();
    });
    form->add(mPage->c101);
    form->onLeave(mPage->c102, [this] { mUi->c110->currentWidget()->update(); });
    form->onLeave(mPage->c103, [this] {
        if (mMode == EditMode::Alta) leaveRenglones();
    });
}

TableFormDialog::~TableFormDialog() {
    // finish is guarded, so when done has already run it, this call does nothing.
    finish();
}

kit::GridView* TableFormDialog::grid() const {
    // A form that never became ready has no grid, and callers such as finish check for null.
    return mReady ? mPage->c110 : nullptr;
}

HeaderBuffer TableFormDialog::buffer() const {
    HeaderBuffer b;
    // A form that never became ready reports a default buffer.
    if (!mReady) return b;
    b.Numero = format::Number(mPage->c100->value().value(), 3, 0);
    b.Nombre = mPage->c101->text().toStdString();
    b.Vigencia = mPage->c102->date();
    b.Rengs = format::Number(mPage->c103->value().value(), 3, 0);
    return b;
}

void TableFormDialog::leaveNumero() {
    const double number = buffer().Numero.value();
    // For example, while adding, changing Numero from 0 to 5 discards rows appended under 0, makes
    // 5 the shown number and limits the grid to table 5.
    if (number != mShownNumber) {
        // Rows appended for a number that was then changed belong to no table.
        discardUnsavedRows(mEnv, mKind, mShownNumber);
        mShownNumber = number;
    }
    limitRows(mEnv.db, editorTraits(mKind).rowAlias, number);
    grid()->refresh();
}

void TableFormDialog::leaveRenglones() {
    const HeaderBuffer b = buffer();
    // A number typed but not yet applied is applied first, so VRENGS adjusts the rows of the right
    // table.
    if (b.Numero.value() != mShownNumber) leaveNumero();
    VRENGS(mEnv, mKind, static_cast<int>(b.Rengs.value()), b.Numero.value());
    grid()->refresh();
}

void TableFormDialog::aceptar() {
    bool busy = false;
    // VALIDAGRABA sets busy, and mSaved keeps the outcome so finish knows whether added rows must
    // be removed.
    mSaved = VALIDAGRABA(mEnv, mKind, mMode, buffer(), mHeaderRecno, &busy);
    // A table kept busy by another program leaves the form open with what was typed,
    // to be accepted again; any other outcome closes it.
    if (busy) return;
    accept();
}

void TableFormDialog::cancelar() {
    CANCELAEDICION(mEnv, mKind, mMode, buffer());
    reject();
}

void TableFormDialog::borrar() {
    // In add mode Borrar only closes the form, and finish then discards the unsaved rows.
    if (mMode == EditMode::Edita) {
        BORRA(mEnv, mKind, buffer(), mHeaderRecno);
    }
    reject();
}

void TableFormDialog::done(int result) {
    finish();
    QDialog::done(result);
}

void TableFormDialog::finish() {
    // Runs at most once, and not at all for a form that never became ready, since nothing was
    // locked or limited.
    if (mFinished || !mReady) return;
    mFinished = true;
    const TableEditorTraits& traits = editorTraits(mKind);
    // However the form closes, an added table that was not saved leaves no rows behind.
    if (mMode == EditMode::Alta && !mSaved) {
        discardUnsavedRows(mEnv, mKind, mShownNumber);
        // Rows stored under a number that was typed but not applied by leaving the field are
        // discarded as well.
        const double typed = buffer().Numero.value();
        if (typed != mShownNumber) discardUnsavedRows(mEnv, mKind, typed);
    }
    // The model is detached before the form's members are destroyed.
    if (grid()) grid()->setGridModel(nullptr);
    unlimitRows(mEnv.db, traits.rowAlias);
    tables::WorkArea& header = mEnv.db.area(traits.headerAlias);
    // Only edit mode took the header lock.
    if (mMode == EditMode::Edita) header.unlock();
}

} // namespace reference::ui
