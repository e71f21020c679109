#pragma once
// The browse of the tariff or adjustment tables: the headers in a grid with a button
// bar, an incremental search, the form, the listing and the spreadsheet export.
#include "platform/kit/grid/gridmodel.h"
#include "platform/kit/grid/gridview.h"
#include "platform/kit/report/tablelisting.h"
#include "reference/editortables.h"
#include "reference/ui/gridheaderbrowse.h"
#include "shell/state/programstate.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QToolBar;
class QToolButton;

namespace Ui {
class TABLAS_BUSCA;
}

namespace reference::ui {

class TableFormDialog;

class TableBrowseDialog : public QDialog {
    Q_OBJECT
public:
    TableBrowseDialog(QWidget* parent, EditorEnv& env, const shell::ProgramState& st,
                      TableKind kind);
    ~TableBrowseDialog() override;

    kit::GridView* grid() const;
    kit::GridModel* model() const { return mModel.get(); }
    QToolButton* button(const QString& role) const;

    // Runs a form (exec by default); tests drive the form in its place.
    std::function<void(TableFormDialog&)> runForm;
    // Shows the listing (the report preview by default).
    std::function<void(QWidget*, tables::WorkArea&, const std::string&, const std::string&,
                       const std::vector<kit::ListingColumn>&)>
        showListing;
    // Opens an exported workbook (the desktop services by default).
    std::function<bool(const QUrl&)> openSpreadsheet;

    // The listing's columns.
    static std::vector<kit::ListingColumn> listingColumns();

    void openForm(EditMode mode);
    void printListing();
    void exportGrid();
    void done(int result) override;

private:
    void buildBar();
    void search(const QString& text);
    void headerClicked(int column);

    EditorEnv& mEnv;
    const shell::ProgramState& mState;
    TableKind mKind;
    std::unique_ptr<Ui::TABLAS_BUSCA> mUi;
    std::unique_ptr<kit::GridModel> mModel;
    std::unique_ptr<GridHeaderBrowse> mHeaderBrowse;
    QToolBar* mBar = nullptr;
};

} // namespace reference::ui
