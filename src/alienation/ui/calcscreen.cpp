/*
 * The calculation screen builds a tabbed frame with one page per entry of pageSequence for its
 * screen and binds each page's controls by numeric id to fields of mState through a FieldBinder
 * per page. After all pages exist, every binder's change callback refreshes all binders, so
 * enabling rules and derived fields on any page follow each edit. Leaving certain fields runs the
 * rules declared in screens.h (sale date, VAT, row counts, UDI check). The sellers' and acquirers'
 * grids show the AuxVen and AuxAdq work areas and are reloaded after each step that can rebuild
 * them. Printing, Declaranot files, report editing, fee calculators and saving come from optional
 * hooks in the environment.
 */
#include "alienation/ui/calcscreen.h"

#include "alienation/calculation.h"
#include "alienation/reporthook.h"
#include "alienation/saved.h"
#include "alienation/ui/dwellingdialogs.h"
#include "alienation/ui/fieldbinder.h"
#include "platform/kit/base/dialogs.h"
#include "platform/kit/fields/datefield.h"
#include "platform/kit/fields/picturefield.h"
#include "platform/kit/grid/gridmodel.h"
#include "platform/kit/grid/gridview.h"
#include "platform/kit/report/reportpreview.h"
#include "shell/state/programstate.h"
#include "ui_ADQUIRIENTES_GRALES.h"
#include "ui_CALCULOS_DEDUCCIONES.h"
#include "ui_ENTIDAD_GRALES.h"
#include "ui_ESTADO_DOMICILIO.h"
#include "ui_SOLOCONST_GRALES.h"
#include "ui_SOLOTERRENO_GRALES.h"
#include "ui_TERRYCONSTMISMA_GRALES.h"
#include "ui_TERRYCONST_GRALES.h"
#include "ui_VENDEDORES_GRALES.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace alienation::ui {

namespace {

// The picture shared by every amount field of the general-data and deductions pages.
constexpr const char* kAmount = "$99999,999,999.99";

// A page from its form; the generated class only holds pointers to the widgets the
// page owns, so it is not kept.
template <class Ui> QWidget* formPage(QWidget* parent) {
    // The page is parented to the screen, so the screen owns it and the widgets setupUi creates
    // inside it; the Ui object can go out of scope on return.
    auto* w = new QWidget(parent);
    Ui ui;
    ui.setupUi(w);
    return w;
}

// Controls are found by the form's numeric control id; a missing id trips the assertion in debug
// builds.
template <class T = QWidget> T* ctl(QWidget* page, int id) {
    T* w = kit::control<T>(page, id);
    Q_ASSERT(w);
    return w;
}

QString q(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// The three frame callbacks capture this and are set before buildPages. The bypass rule is
// evaluated when the frame closes, not here, so it sees the state the calculation left behind.
CalcScreen::CalcScreen(QWidget* parent, ScreenEnv& env, Screen screen, std::string baseName)
    : kit::CalcFrame(
          parent,
          kit::FrameLook{env.program.programFolder, env.program.WBGRADDLG, env.program.WBGRADFOL},
          QString::fromStdString(screenDef(screen).title)),
      mEnv(env), mScreen(screen), mBaseName(std::move(baseName)) {
    setPrompter(&env.ui);
    setOnCalculate([this] { calcular(); });
    setOnSave([this] { return grabar(); });
    // A combined screen ended by the excess-land step closes without the question.
    setBypassClosingQuestion([this] { return closesWithoutAsking(mState, mScreen); });
    buildPages();
}

CalcScreen::~CalcScreen() {
    // The field that has the focus is left now, while every page is still there; the
    // leave does nothing more once the screen is going.
    mDying = true;
    // Clearing the focus fires the field's leave handlers now; refreshAll and the UDI check test
    // mDying and return at once.
    if (QWidget* f = focusWidget()) f->clearFocus();
}

std::string CalcScreen::caseText() const {
    return alienation::caseText(mScreen);
}

// A linear search over mPages, whose order matches the tab order because buildPages adds the pages
// in that order; it gives -1 when the screen has no page of that kind, and page() then gives
// nullptr.
int CalcScreen::pageIndex(PageKind kind) const {
    for (std::size_t i = 0; i < mPages.size(); ++i)
        if (mPages[i].kind == kind) return static_cast<int>(i);
    return -1;
}

QWidget* CalcScreen::page(PageKind kind) const {
    const int i = pageIndex(kind);
    return i < 0 ? nullptr : page(i);
}

// The grid models are null when their work area was not found, hence the checks. The grids reload
// before the fields so that both show the same state, and the folder opens on its first page, the
// general data.
void CalcScreen::start() {
    if (mSellerModel) mSellerModel->refresh();
    if (mAcquirerModel) mAcquirerModel->refresh();
    refreshAll();
    setCurrentPage(0);
}

// Once the screen is being destroyed no binder is refreshed, since pages may already be gone.
void CalcScreen::refreshAll() {
    if (mDying) return;
    for (FieldBinder* b : mBinders) b->refresh();
}

void CalcScreen::buildPages() {
    mPages = pageSequence(mScreen);
    for (std::size_t i = 0; i < mPages.size(); ++i) {
        QWidget* p = nullptr;
        switch (mPages[i].kind) {
        case PageKind::Generales:
            p = buildGenerales();
            break;
        case PageKind::Deducciones:
        case PageKind::DeduccionesTerreno:
        case PageKind::DeduccionesConstruccion:
            // On combined screens deductionPart gives the land's part for one page and the
            // construction's for the other, so each page binds its own set of deduction variables.
            p = buildDeducciones(deductionPart(mScreen, mPages[i].kind));
            break;
        case PageKind::Vendedores:
            p = buildVendedores();
            break;
        case PageKind::Adquirientes:
            p = buildAdquirientes();
            break;
        case PageKind::Estado:
            p = buildEstado();
            break;
        case PageKind::Domicilio:
            p = buildDomicilio();
            break;
        }
        addPageOf(p, mPages[i].kind, mPages[i].caption);
    }
    // Set only after every page is built, so the callback is installed on every binder in mBinders
    // and a change on one page re-evaluates the enabling rules on all the others.
    for (FieldBinder* b : mBinders) b->setAfterChange([this] { refreshAll(); });
}

// The page buttons: "  Anterior" and "  Siguiente" move through the folder; the
// sellers' page calculates and the address page prints the Forma 15C.
void CalcScreen::addPageOf(QWidget* p, PageKind kind, const std::string& caption) {
    using kit::PageButton;
    const QString title = QString::fromStdString(caption);
    switch (kind) {
    case PageKind::Generales:
        // The general-data page is always first, so it has no "Anterior" button.
        addPage(p, title, {{51, PageButton::Next}});
        return;
    case PageKind::Vendedores:
        // On the sellers' page, button 52 runs the calculation instead of moving on.
        addPage(p, title, {{51, PageButton::Previous}, {52, PageButton::Calculate}});
        return;
    case PageKind::Domicilio: {
        addPage(p, title, {{51, PageButton::Previous}});
        // On the address page, button 52 is made to look like "Siguiente", but it prints the Forma
        // 15C with the current state.
        auto* b52 = ctl<QPushButton>(p, 52);
        kit::setBitmapButton(b52, mEnv.program.programFolder, "SIGUIENTE.BMP", q("  Siguiente"),
                             q("Siguiente paso"));
        connect(b52, &QPushButton::clicked, this, [this] {
            // Without the hook the user gets the not-available message and nothing is printed.
            if (!mEnv.hooks.forma15c) return notAvailable("La impresion de la forma 15C");
            mEnv.hooks.forma15c(this, mState);
        });
        return;
    }
    default:
        addPage(p, title, {{51, PageButton::Previous}, {52, PageButton::Next}});
        return;
    }
}

// ---- General data ----

QWidget* CalcScreen::buildGenerales() {
    // The form comes from the screen's general page, and the control ids depend on the case kind.
    // Example: TerrConst has a land purchase date (100) and a construction purchase date (102)
    // with their costs, so the sale date is at 104 and the two prices at 105 and 106; the
    // single-part cases use 100 to 103.
    const GeneralPage general = screenDef(mScreen).general;
    QWidget* p = nullptr;
    switch (general) {
    case GeneralPage::SOLOTERRENO_GRALES:
        p = formPage<Ui::SOLOTERRENO_GRALES>(this);
        break;
    case GeneralPage::SOLOCONST_GRALES:
        p = formPage<Ui::SOLOCONST_GRALES>(this);
        break;
    case GeneralPage::TERRYCONSTMISMA_GRALES:
        p = formPage<Ui::TERRYCONSTMISMA_GRALES>(this);
        break;
    case GeneralPage::TERRYCONST_GRALES:
        p = formPage<Ui::TERRYCONST_GRALES>(this);
        break;
    }
    auto* b = new FieldBinder(p);
    mBinders.push_back(b);
    CalcState& s = mState;
    auto date = [&](int id, Date& v) { b->date(ctl<kit::DateField>(p, id), v); };
    auto amount = [&](int id, Number& v) { b->number(ctl<kit::PictureField>(p, id), v, kAmount); };
    // Every case binds the same sale date, WM_DFVENTA; leaving it makes the payment date follow it
    // through saleDateLeft.
    auto saleDate = [&](int id) {
        date(id, s.WM_DFVENTA);
        b->onLeave(ctl(p, id), [this] { saleDateLeft(mState); });
    };
    switch (mScreen.kind) {
    case CaseKind::SoloTerreno:
        date(100, s.WM_DFCOMPRATERR);
        amount(101, s.WM_NACOSTOCOMPRATERR);
        saleDate(102);
        amount(103, s.WM_NPRECIOVENTA_1525);
        break;
    case CaseKind::SoloConstruccion:
        date(100, s.WM_DCFCOMPRACONST);
        amount(101, s.WM_NCACOSTOCOMPRACONST);
        saleDate(102);
        amount(103, s.WM_NPRECIOVENTA_1525);
        break;
    case CaseKind::TerrConstMisma8020:
        date(100, s.WM_DCFCOMPRA);
        amount(101, s.WM_NCACOSTOCOMPRA);
        saleDate(102);
        amount(103, s.WM_NPRECIOVENTA_1525);
        break;
    case CaseKind::TerrConstMisma:
        date(100, s.WM_DCFCOMPRA);
        amount(101, s.WM_NCATCOSTOCOMPRA);
        amount(102, s.WM_NCACCOSTOCOMPRA);
        saleDate(103);
        amount(104, s.WM_NPRECIOVENTA_1525);
        break;
    case CaseKind::TerrConst:
        date(100, s.WM_DTFCOMPRA);
        amount(101, s.WM_NCATCOSTOCOMPRA);
        date(102, s.WM_DCFCOMPRA);
        amount(103, s.WM_NCACCOSTOCOMPRA);
        saleDate(104);
        amount(105, s.WM_NPRECITERRENOVENTA);
        amount(106, s.WM_NPRECIOVENTA_1525);
        break;
    }
    std::vector<QAbstractButton*> tipo{ctl<QRadioButton>(p, 150), ctl<QRadioButton>(p, 151),
                                       ctl<QRadioButton>(p, 152)};
    b->radios(tipo, s.WM_NTIPOCA);
    // All three seller-type radios share the one rule tipoEnabled, which depends on the screen as
    // well as the state.
    for (QAbstractButton* r : tipo) b->enable(r, [this] { return tipoEnabled(mState, mScreen); });
    b->text(ctl<QLineEdit>(p, 200), s.WM_CNOFACT, 12);
    date(201, s.WM_DFECPAG);
    // The land-only form has no dwelling box with ids 153 to 155, so it is bound only on the other
    // forms.
    if (general != GeneralPage::SOLOTERRENO_GRALES) bindDwelling(p, *b);
    return p;
}

void CalcScreen::bindDwelling(QWidget* p, FieldBinder& b) {
    auto* casa = ctl<QCheckBox>(p, 153);
    auto* exent = ctl<QCheckBox>(p, 155);
    auto* udi = ctl<kit::PictureField>(p, 154);
    // casaChanged runs before the refresh, so an unticked dwelling has already dropped the
    // exemption when the exemption box re-evaluates its enabling rule.
    b.check(casa, mState.WM_LESCASA, [this, exent] {
        casaChanged(mState);
        refreshAll();
        exent->setFocus();
    });
    b.check(exent, mState.WM_LEXENT, [this, udi] {
        refreshAll();
        udi->setFocus();
    });
    b.number(udi, mState.WM_NVALUDI, "99.99999");
    b.enable(casa, [this] { return casaEnabled(mState); });
    b.enable(exent, [this] { return exentEnabled(mState); });
    b.enable(udi, [this] { return udiEnabled(mState); });
    // Leaving the UDI value runs the dwelling check, but not while the screen is dying or hidden.
    // When the check sets WLSALECALCULO, the screen closes at once.
    b.onLeave(udi, [this] {
        if (mDying || !isVisible()) return;
        CHECAUDISEXC(this, mEnv, mState, mScreen.kind);
        if (mState.WLSALECALCULO) closeNow();
    });
    // The box is worked left to right as it is claimed: dwelling, right, UDI value.
    QWidget::setTabOrder(casa, exent);
    QWidget::setTabOrder(exent, udi);
}

// ---- Deductions ----

QWidget* CalcScreen::buildDeducciones(Part part) {
    QWidget* p = formPage<Ui::CALCULOS_DEDUCCIONES>(this);
    auto* b = new FieldBinder(p);
    mBinders.push_back(b);
    // Each expense kind k takes four ids starting at 100 + 4k: date, amount, second date, second
    // amount. Example: k = 1 gives 104, 105, 106 and 107.
    for (std::size_t k = 0; k < kExpenseKinds.size(); ++k) {
        const int id = 100 + 4 * static_cast<int>(k);
        for (bool second : {false, true}) {
            ExpenseRef e = expense(mState, part, kExpenseKinds[k], second);
            const int at = id + (second ? 2 : 0);
            b->date(ctl<kit::DateField>(p, at), e.DFE);
            b->number(ctl<kit::PictureField>(p, at + 1), e.NIA, kAmount);
        }
    }
    // Ids 120 to 122 bind only the first improvement entry. Button 123 opens the dialog for the
    // others, and refreshAll afterwards shows what it changed.
    ImprovementRef m = improvements(mState, part);
    b->date(ctl<kit::DateField>(p, 120), m.DFEMEJ[0]);
    b->number(ctl<kit::PictureField>(p, 121), m.NIAMEJ[0], kAmount);
    b->check(ctl<QCheckBox>(p, 122), m.LDEMEJ[0]);
    auto* more = ctl<QPushButton>(p, 123);
    connect(more, &QPushButton::clicked, this, [this, part] {
        if (part == Part::Land)
            CAPTURAOTRASMEJORASTERRENO(this, mEnv, mState);
        else
            CAPTURAOTRASMEJORASCONSTRUCCION(this, mEnv, mState);
        refreshAll();
    });
    return p;
}

// ---- Sellers and acquirers ----

namespace {

void setUpGrid(kit::GridView* grid, kit::GridModel* model, bool sellers) {
    // Rows alternate between the two background colours with black text.
    model->setRowColours(QColor(193, 221, 255), QColor(221, 245, 255), Qt::black);
    grid->setGridModel(model);
    grid->setRowMarquee(false);
    // The position, share and name columns stay visible while scrolling.
    grid->setFrozenColumns(3);
    // Column 0, the position, is skipped. On the sellers' grid, Enter in column 1 (the share) goes
    // down to the next row, so shares are typed down the column; everywhere else Enter goes to the
    // next column.
    for (int c = 1; c < model->columnCount(); ++c)
        grid->setAfterEnter(c, sellers && c == 1 ? kit::GridView::AfterEnter::NextRow
                                                 : kit::GridView::AfterEnter::NextColumn);
}

} // namespace

QWidget* CalcScreen::buildVendedores() {
    QWidget* p = formPage<Ui::VENDEDORES_GRALES>(this);
    auto* b = new FieldBinder(p);
    mBinders.push_back(b);
    // When AuxVen is not found, the fields are still bound but no grid model is made and the count
    // and equal-share handlers return without acting.
    tables::WorkArea* av = mEnv.db.find("AuxVen");
    CalcState& s = mState;
    b->number(ctl<kit::PictureField>(p, 100), s.WM_NVENGRABADOS, "999");
    b->onLeave(ctl(p, 100), [this, av] {
        if (av == nullptr) return;
        // On failure the message is shown, and the grid still reloads so it shows whatever rows
        // the table holds.
        if (tables::Status st = sellersCountLeft(mState, *av); !st) mEnv.ui.stop(st.message);
        mSellerModel->refresh();
    });
    auto* iguales = ctl<QCheckBox>(p, 101);
    // Ticking the box gives every row 100 ÷ the rows, rounded to 4: for 3 sellers that is 33.3333
    // each. Unticking sets every share to 0.
    b->check(iguales, s.WM_LPORCIGUALES, [this, av] {
        if (av == nullptr) return;
        if (tables::Status st = CALCULAPORCIGUALES(*av, mState.WM_LPORCIGUALES); !st)
            mEnv.ui.stop(st.message);
        mSellerModel->refresh();
    });
    b->enable(iguales, [this] { return porIgualesEnabled(mState); });
    b->number(ctl<kit::PictureField>(p, 104), s.WM_NTOTALEX, "999.99");
    b->enable(ctl(p, 104), [this] { return nonTaxedEnabled(mState); });
    b->number(ctl<kit::PictureField>(p, 105), s.WM_NIMPIVA, "999,999,999.99");
    // Both VAT inputs recompute WM_NTOTIVA when left. Example: 1,000.00 at 16 gives 1,000.00 ×
    // 0.16 = 160.00.
    b->onLeave(ctl(p, 105), [this] { VATTOTAL(mState); });
    b->number(ctl<kit::PictureField>(p, 106), s.WM_NPORIVA, "999.99");
    b->onLeave(ctl(p, 106), [this] { VATTOTAL(mState); });
    b->number(ctl<kit::PictureField>(p, 107), s.WM_NTOTIVA, "999,999,999.99");

    mSellerGrid = ctl<kit::GridView>(p, 110);
    if (av != nullptr) {
        kit::GridColumn share;
        share.header = QStringLiteral("Prop.");
        share.field = "AProp";
        share.picture = "999.9999%";
        share.editPicture = "999.9999";
        share.width = 82;
        share.alignment = Qt::AlignRight | Qt::AlignVCenter;
        // The column order matches the three frozen columns: position, share, name.
        mSellerModel = new kit::GridModel(
            *av,
            {kit::GridColumn::position(25), share, kit::GridColumn::text("Nombre", "Nombre", 150),
             kit::GridColumn::text("Domicilio", "Domi", 150),
             kit::GridColumn::text("RFC", "RFC", 82), kit::GridColumn::text("CURP", "Curp", 150)},
            p);
        setUpGrid(mSellerGrid, mSellerModel, true);
    }
    return p;
}

QWidget* CalcScreen::buildAdquirientes() {
    QWidget* p = formPage<Ui::ADQUIRIENTES_GRALES>(this);
    auto* b = new FieldBinder(p);
    mBinders.push_back(b);
    // As on the sellers' page, a missing AuxAdq leaves the count field bound but the grid without
    // a model.
    tables::WorkArea* aq = mEnv.db.find("AuxAdq");
    b->number(ctl<kit::PictureField>(p, 100), mState.WM_NADQUI, "999");
    b->onLeave(ctl(p, 100), [this, aq] {
        if (aq == nullptr) return;
        if (tables::Status st = acquirersCountLeft(mState, *aq); !st) mEnv.ui.stop(st.message);
        mAcquirerModel->refresh();
    });
    mAcquirerGrid = ctl<kit::GridView>(p, 110);
    if (aq != nullptr) {
        mAcquirerModel = new kit::GridModel(
            *aq,
            {kit::GridColumn::position(25), kit::GridColumn::text("Nombre", "Nombre", 200),
             kit::GridColumn::text("Domicilio", "Domi", 175),
             kit::GridColumn::text("RFC", "RFC", 82), kit::GridColumn::text("CURP", "Curp", 150)},
            p);
        setUpGrid(mAcquirerGrid, mAcquirerModel, false);
    }
    auto* declaranot = ctl<QPushButton>(p, 53);
    kit::setBitmapButton(declaranot, mEnv.program.programFolder, "GENDEC.BMP",
                         q("  Generar Archivos para Declaranot"),
                         q("Genera los archivos de Enajenantes y Adquirientes para Declaranot"));
    connect(declaranot, &QPushButton::clicked, this, [this] {
        if (!mEnv.hooks.declaranot)
            return notAvailable("La generacion de archivos para Declaranot");
        mEnv.hooks.declaranot(this, mState, mScreen, mBaseName);
        // After the hook, each grid that has a model reloads and returns to its first row; a grid
        // without a model is skipped.
        for (kit::GridView* g : {mSellerGrid, mAcquirerGrid})
            if (g && g->gridModel()) {
                g->gridModel()->refresh();
                g->goTop();
            }
    });
    return p;
}

// ---- State and address ----

QWidget* CalcScreen::buildEstado() {
    QWidget* p = formPage<Ui::ENTIDAD_GRALES>(this);
    auto* b = new FieldBinder(p);
    mBinders.push_back(b);
    CalcState& s = mState;
    b->combo(ctl<QComboBox>(p, 100), s.WM_CENTIDAD, {"Aguascalientes", "Guanajuato"});
    // Choosing a complementary or correction return clears the filing date and the amounts through
    // tipoDeclaracionChanged; the complementary return's number stays.
    b->radios({ctl<QRadioButton>(p, 101), ctl<QRadioButton>(p, 102), ctl<QRadioButton>(p, 103)},
              s.WM_NTDECLA, [this](int type) { tipoDeclaracionChanged(mState, type); });
    b->number(ctl<kit::PictureField>(p, 104), s.WM_NCOMP, "9");
    b->date(ctl<kit::DateField>(p, 105), s.WM_DFDEC);
    b->number(ctl<kit::PictureField>(p, 106), s.WM_NMONTANT, "$999,999,999.99");
    b->number(ctl<kit::PictureField>(p, 107), s.WM_NMULCORR, "$999,999,999.99");
    // Fields 104 to 107 share one rule, so they are enabled or disabled together.
    for (int id = 104; id <= 107; ++id)
        b->enable(ctl(p, id), [this] { return complementEnabled(mState); });
    return p;
}

QWidget* CalcScreen::buildDomicilio() {
    QWidget* p = formPage<Ui::ESTADO_DOMICILIO>(this);
    auto* b = new FieldBinder(p);
    mBinders.push_back(b);
    CalcState& s = mState;
    struct Text {
        int id;
        std::string* value;
        int length;
    };
    // Each address field is bound with its maximum length in characters.
    const Text texts[] = {{103, &s.WM_CCALLEI, 100}, {104, &s.WM_CEXTI, 5},  {105, &s.WM_CINTI, 5},
                          {106, &s.WM_CCOLI, 100},   {107, &s.WM_CLOCI, 50}, {108, &s.WM_CMUNI, 50},
                          {109, &s.WM_CENTI, 50},    {112, &s.WM_CTELI, 50}};
    for (const Text& t : texts) b->text(ctl<QLineEdit>(p, t.id), *t.value, t.length);
    b->text(ctl<QLineEdit>(p, 111), s.WM_CCP, 5, true);

    auto* formato = ctl<QPushButton>(p, 53);
    connect(formato, &QPushButton::clicked, this, [this] {
        if (!mEnv.hooks.editaReporte) return notAvailable("La edicion del formato 15C");
        mEnv.hooks.editaReporte(this);
    });
    // The fee calculators open over the screen and get nothing of it.
    auto* aranceles = ctl<QPushButton>(p, 54);
    auto* derechos = ctl<QPushButton>(p, 55);
    // The fee buttons are disabled when their hook is absent, unlike the other hook buttons, which
    // stay enabled and report that the function is not available.
    aranceles->setEnabled(bool(mEnv.hooks.aranceles));
    derechos->setEnabled(bool(mEnv.hooks.derechos));
    connect(aranceles, &QPushButton::clicked, this, [this] {
        if (mEnv.hooks.aranceles) mEnv.hooks.aranceles(this);
    });
    connect(derechos, &QPushButton::clicked, this, [this] {
        if (mEnv.hooks.derechos) mEnv.hooks.derechos(this);
    });
    return p;
}

// ---- The frame's actions ----

void CalcScreen::calcular() {
    // The reference environment wraps the database and the prompter; the calculation also gets the
    // excess-land hand-over and a report hook built from the program settings.
    reference::Env ref{mEnv.db, mEnv.ui};
    CalcEnv env{ref, mEnv.handover, makeReportHook(ref, mEnv.program)};
    // A failed calculation shows its message, but the seller grid and every field are still
    // refreshed, so whatever the calculation already wrote to the state and AuxVen is shown.
    if (tables::Status st = alienation::calculate(env, mState, mScreen); !st)
        mEnv.ui.stop(st.message);
    if (mSellerModel) mSellerModel->refresh();
    refreshAll();
}

void CalcScreen::notAvailable(const char* what) {
    // The message is the given subject followed by a fixed phrase.
    mEnv.ui.info(std::string(what) + " aun no esta disponible en esta version.");
}

bool CalcScreen::grabar() {
    // Without a saving hook the user is told so, and false is returned without touching the state.
    if (!mEnv.hooks.grabar) {
        notAvailable("La grabacion de calculos");
        return false;
    }
    // The improvement arrays go into their texts first, land before construction.
    if (mScreen.withDeductions) {
        // Land improvements are written for every screen except construction-only, and
        // construction improvements for every screen except land-only, so combined screens write
        // both, land first. Screens without deductions write neither.
        if (mScreen.kind != CaseKind::SoloConstruccion) BAJAVARMEJTERR(mState);
        if (mScreen.kind != CaseKind::SoloTerreno) BAJAVARMEJCONST(mState);
    }
    return mEnv.hooks.grabar(this, mState, mScreen);
}

} // namespace alienation::ui
