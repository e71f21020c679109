#pragma once
// The fixture of the screen tests: the calculation tables with AuxAdq beside them, a
// screen environment over a recording prompter, and what a user does: typing into a
// field and leaving it, ticking a box, typing into a grid cell, answering the modal
// dialogs that a field opens.
#include "../calcfixture.h"

#include "alienation/ui/calcscreen.h"
#include "alienation/ui/casemenus.h"
#include "platform/kit/base/dialogs.h"
#include "platform/kit/grid/gridview.h"
#include "shell/state/programstate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

// Readable QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace alienation::uitest {

using namespace alienation::testing;
using alienation::ui::CalcScreen;

// Acts on the modal dialogs as they come up, one step per dialog, in order. A step is
// taken when the active modal window has the step's name; the script gives up after
// `limitMs` and closes whatever modal window is still up, so a test never hangs.
class ModalScript {
public:
    using Act = std::function<void(QWidget*)>;
    explicit ModalScript(int limitMs = 20000) : mLimit(limitMs) { mClock.start(); }

    ModalScript& then(const QString& name, Act act) {
        mSteps.push_back({name, std::move(act)});
        return *this;
    }
    void start() { schedule(); }
    bool done() const { return mSteps.empty(); }
    QStringList seen() const { return mSeen; }

private:
    struct Step {
        QString name;
        Act act;
    };
    void schedule() {
        if (mSteps.empty()) return;
        QTimer::singleShot(5, [this] { tick(); });
    }
    void tick() {
        QWidget* w = QApplication::activeModalWidget();
        if (mClock.elapsed() > mLimit) {
            mSteps.clear();
            if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
            return;
        }
        if (w && w->isVisible() && w->objectName() == mSteps.front().name && !handled(w)) {
            mHandled.push_back(w);
            mSeen << w->objectName();
            Step s = mSteps.front();
            mSteps.pop_front();
            schedule();
            s.act(w);
            return;
        }
        schedule();
    }
    bool handled(QWidget* w) const {
        for (const auto& p : mHandled)
            if (p == w) return true;
        return false;
    }
    std::deque<Step> mSteps;
    std::vector<QPointer<QWidget>> mHandled;
    QStringList mSeen;
    QElapsedTimer mClock;
    int mLimit;
};

class ScreenUi : public CalcFixture {
protected:
    const Date today = D(2011, 3, 15);
    shell::ProgramState program;
    alienation::ui::ScreenEnv senv{db, ui, program, handover, {}, [this] { return today; }};
    std::unique_ptr<CalcScreen> screen;

    void SetUp() override {
        CalcFixture::SetUp();
        rvtest::makeCatalogueTable(db, folder.path(), "AuxAdq");
        program.W_CNOMBRE = "NOTARIO DE PRUEBA";
        program.W_NNUMNOTA = Number(7);
    }
    void TearDown() override { screen.reset(); }

    CalcScreen& open(Screen s, OpenKind kind = OpenKind::New) {
        screen = alienation::ui::openScreen(nullptr, senv, s, kind);
        EXPECT_TRUE(screen);
        show(screen.get());
        return *screen;
    }
    static void show(QWidget* w) {
        w->resize(1366, 768);
        w->show();
        QApplication::setActiveWindow(w);
    }

    QWidget* page(PageKind kind) { return screen->page(kind); }
    template <class T = QWidget> static T* at(QWidget* page, int id) {
        T* w = kit::control<T>(page, id);
        EXPECT_NE(w, nullptr) << id;
        return w;
    }

    // Picks the page by its tab, as a user clicks it.
    void tab(PageKind kind) {
        QTabBar* bar = screen->folder()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(screen->pageIndex(kind)).center());
        ASSERT_EQ(screen->folder()->currentIndex(), screen->pageIndex(kind));
    }

    // Types into a field from the start and leaves it with Tab (or Enter). A text field
    // is emptied first, as a user selects what it holds and types over it.
    static void type(QWidget* w, const QString& text, Qt::Key leave = Qt::Key_Tab) {
        activate(w);
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->inherits("kit::PictureField") &&
                                                   !e->inherits("kit::DateField"))
            e->selectAll();
        QTest::keyClicks(w, text);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, leave);
    }
    // A date typed as a user types it: day, month and year.
    static void typeDate(QWidget* w, int y, int m, int d) {
        type(w, QStringLiteral("%1%2%3")
                    .arg(d, 2, 10, QLatin1Char('0'))
                    .arg(m, 2, 10, QLatin1Char('0'))
                    .arg(y, 4, 10, QLatin1Char('0')));
    }
    // A modal dialog that has closed leaves its parent inactive on the offscreen
    // platform; the user's next keystroke goes to the window in front again.
    static void activate(QWidget* w) {
        if (QApplication::activeWindow() != w->window()) QApplication::setActiveWindow(w->window());
    }
    // The text of a field without the blanks of its picture.
    static QString shown(QWidget* w) {
        return qobject_cast<QLineEdit*>(w)->text().remove(QLatin1Char(' '));
    }
    static void click(QAbstractButton* b) {
        activate(b);
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        else
            QTest::mouseClick(b, Qt::LeftButton);
    }
    // Types into a grid cell; the edit ends with `end` (Enter stores it).
    static void cell(kit::GridView* grid, int row, int column, const QString& text,
                     Qt::Key end = Qt::Key_Return) {
        activate(grid);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->findChild<QLineEdit*>(QStringLiteral("cellEditor"));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, end);
        // The closed editor goes now, so that the next edit finds its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::string name(const char* alias, std::uint32_t recno) {
        tables::WorkArea& a = db.area(alias);
        a.go(recno);
        std::string n = a.getC("Nombre");
        n.erase(n.find_last_not_of(' ') + 1);
        return n;
    }

    // The report shown last, as its lines.
    std::vector<std::string> reportShown() {
        for (auto it = ui.calls.rbegin(); it != ui.calls.rend(); ++it)
            if (it->kind == "report") return it->lines;
        return {};
    }
    int count(const std::string& kind) {
        int n = 0;
        for (const auto& c : ui.calls) n += c.kind == kind;
        return n;
    }
    static bool hasLine(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

} // namespace alienation::uitest
