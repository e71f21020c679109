#pragma once
// One alienation calculation screen: the frame with its folder of pages (general
// data, deductions, sellers, acquirers, state, address) over the state of one
// calculation, its "Salir" and "Grabar" buttons and the closing question. The screen
// collects the input, runs the case's calculation and shows what it left; the rules
// are those of alienation/screens.h.
#include "alienation/calcstate.h"
#include "alienation/screens.h"
#include "alienation/ui/screenenv.h"
#include "platform/kit/frame/calcframe.h"

#include <string>
#include <vector>

namespace kit {
class GridModel;
class GridView;
} // namespace kit

namespace alienation::ui {

class FieldBinder;

class CalcScreen : public kit::CalcFrame {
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

    using kit::CalcFrame::page;
    QWidget* page(PageKind kind) const;
    int pageIndex(PageKind kind) const;
    kit::GridView* sellersGrid() const { return mSellerGrid; }
    kit::GridView* acquirersGrid() const { return mAcquirerGrid; }

    // The calculation of "  Calcular" (the frame then shows the acquirers' page and
    // brings the report preview to the front).
    void calcular();
    // Every page shown again from the state and the enabling rules evaluated.
    void refreshAll();

private:
    void buildPages();
    QWidget* buildGenerales();
    QWidget* buildDeducciones(Part part);
    QWidget* buildVendedores();
    QWidget* buildAdquirientes();
    QWidget* buildEstado();
    QWidget* buildDomicilio();
    void addPageOf(QWidget* page, PageKind kind, const std::string& caption);
    void bindDwelling(QWidget* page, FieldBinder& b);
    bool grabar();
    void notAvailable(const char* what);

    ScreenEnv& mEnv;
    Screen mScreen;
    std::string mBaseName;
    CalcState mState;
    std::vector<PageDef> mPages;
    std::vector<FieldBinder*> mBinders;
    kit::GridModel* mSellerModel = nullptr;
    kit::GridModel* mAcquirerModel = nullptr;
    kit::GridView* mSellerGrid = nullptr;
    kit::GridView* mAcquirerGrid = nullptr;
    bool mDying = false;
};

} // namespace alienation::ui
