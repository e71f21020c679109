#pragma once
// One alienation calculation screen: the frame with its folder of pages (general
// data, deductions, sellers, acquirers, state, address) over the state of one
// calculation, its "Salir" and "Grabar" buttons and the closing question. The screen
// collects the input, runs the case's calculation and shows what it left; the rules
// are those of alienation/screens.h.
#include "alienation/calcstate.h"
#include "alienation/screens.h"
#include "alienation/ui/screenenv.h"

#include <QDialog>

#include <string>
#include <vector>

class QPushButton;
class QTabWidget;

namespace kit {
class GridModel;
class GridView;
} // namespace kit

namespace alienation::ui {

class FieldBinder;

class CalcScreen : public QDialog {
    Q_OBJECT
public:
    // The state is prepared by the caller (new, follow-on or reopened) before start().
    CalcScreen(QWidget* parent, ScreenEnv& env, Screen screen, std::string baseName = {});
    ~CalcScreen() override;

    Screen screen() const { return mScreen; }
    // The case text of the screen ("SoloTerrenoSin" ...).
    std::string caseText() const;
    CalcState& state() { return mState; }
    const std::string& baseName() const { return mBaseName; }

    // Shows the state in every page, on the "Generales" page.
    void start();

    QTabWidget* folder() const { return mFolder; }
    int pageCount() const;
    QWidget* page(int index) const;
    QWidget* page(PageKind kind) const;
    int pageIndex(PageKind kind) const;
    QPushButton* salirButton() const { return mSalir; }
    QPushButton* grabarButton() const { return mGrabar; }
    kit::GridView* sellersGrid() const { return mSellerGrid; }
    kit::GridView* acquirersGrid() const { return mAcquirerGrid; }

    // "  Calcular": the case's calculation, then the acquirers' page and the report
    // preview brought to the front.
    void calcular();
    // Every page shown again from the state and the enabling rules evaluated.
    void refreshAll();

    // The closing rule of every way out: the question, unless the excess-land step
    // ended a combined screen.
    void reject() override;

private:
    void buildPages();
    QWidget* buildGenerales();
    QWidget* buildDeducciones(Part part);
    QWidget* buildVendedores();
    QWidget* buildAdquirientes();
    QWidget* buildEstado();
    QWidget* buildDomicilio();
    void navigation(QWidget* page, int index);
    void bindDwelling(QWidget* page, FieldBinder& b);
    void grabar();
    void notAvailable(const char* what);
    void closeWithoutAsking();

    ScreenEnv& mEnv;
    Screen mScreen;
    std::string mBaseName;
    CalcState mState;
    std::vector<PageDef> mPages;
    std::vector<FieldBinder*> mBinders;
    QTabWidget* mFolder = nullptr;
    QPushButton* mSalir = nullptr;
    QPushButton* mGrabar = nullptr;
    kit::GridModel* mSellerModel = nullptr;
    kit::GridModel* mAcquirerModel = nullptr;
    kit::GridView* mSellerGrid = nullptr;
    kit::GridView* mAcquirerGrid = nullptr;
    bool mClosingAsked = false;
};

} // namespace alienation::ui
