/*
 * Builds the main window and its parts. A client widget holds the ribbon and keeps it as wide as
 * the window. A status bar holds the message text and three key labels, which an application-wide
 * event filter keeps up to date. Four status lines are placed by text row and column. Fonts::make
 * and BALLOONTOOLTIPS are free helpers the run calls before the window exists. Closing always
 * passes through closeEvent, which asks the user unless closeWithoutAsking has cleared mAsk first.
 */
#include "shell/ui/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QStatusBar>

namespace shell::ui {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The kit's text coordinates: a row is 16 pixels, a column 8.
constexpr int kRowPixels = 16;
// Text positions become pixels through these two constants: column 50 and row 20 land at x 400 and
// y 320.
constexpr int kColumnPixels = 8;

// The client area: keeps the ribbon as wide as the window.
class Client : public QWidget {
public:
    explicit Client(QWidget* parent) : QWidget(parent) {}
    // Stays null until the window's constructor sets it once the ribbon exists, so a resize before
    // then changes nothing.
    QWidget* ribbon = nullptr;

protected:
    // Only the width follows the window; the ribbon keeps the fixed height it set for itself.
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (ribbon) ribbon->setGeometry(0, 0, width(), ribbon->height());
    }
};

// The message bar's keyboard indicators: caps and num lock as the window system
// reports them with every key (X11 lock and Mod2 bits), insert mode toggled by Ins.
class KeyIndicators : public QObject {
public:
    KeyIndicators(QObject* parent, QLabel* caps, QLabel* num, QLabel* ins)
        : QObject(parent), mCaps(caps), mNum(num), mIns(ins) {
        // Caps and Num show as off until the first key event reports the real lock state; Ins
        // starts enabled, meaning insert mode is on.
        mCaps->setEnabled(false);
        mNum->setEnabled(false);
        mIns->setEnabled(true);
        // Filtering the whole application lets keys typed into any window update the labels;
        // without a QApplication the labels never change.
        if (qApp) qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Every key reaches its window once, then each widget it propagates through:
        // only the window's copy counts.
        if (watched->isWindowType() &&
            (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Events that carry neither native modifiers nor a scan code have no lock state to
            // report, so they leave Caps and Num as they are.
            if (k->nativeModifiers() != 0 || k->nativeScanCode() != 0) {
                // Native modifiers 0x12 set both bit 1 and bit 4, so Caps and Num both light; 0x02
                // lights only Caps.
                constexpr quint32 kLockMask = 1u << 1;
                constexpr quint32 kMod2Mask = 1u << 4;
                mCaps->setEnabled((k->nativeModifiers() & kLockMask) != 0);
                mNum->setEnabled((k->nativeModifiers() & kMod2Mask) != 0);
            }
            // Auto-repeat is skipped, so holding Ins down toggles insert mode only once.
            if (e->type() == QEvent::KeyPress && k->key() == Qt::Key_Insert && !k->isAutoRepeat())
                mIns->setEnabled(!mIns->isEnabled());
        }
        // The filter only observes and never consumes, so every key still reaches its widget.
        return QObject::eventFilter(watched, e);
    }

private:
    QLabel* mCaps;
    QLabel* mNum;
    QLabel* mIns;
};

} // namespace

void BALLOONTOOLTIPS() {
    if (!qApp) return;
    const QString balloon = QStringLiteral(
        "QToolTip { background-color: #ffffe1; color: black; border: 1px solid #7f8c9f;"
        " border-radius: 6px; padding: 4px; }");
    // Any existing QToolTip rule blocks the append, so repeated calls never stack the balloon
    // rule.
    if (!qApp->styleSheet().contains(QStringLiteral("QToolTip")))
        qApp->setStyleSheet(qApp->styleSheet() + balloon);
}

Fonts Fonts::make() {
    Fonts f;
    // Negative heights ask for a character height in pixels.
    f.OFONTCOURIER12 = QFont(QStringLiteral("Courier New"));
    f.OFONTCOURIER12.setPixelSize(12);
    f.OFONTCOURIER12.setStyleHint(QFont::Monospace);
    f.OFONTARIAL36 = QFont(QStringLiteral("Arial"));
    f.OFONTARIAL36.setPixelSize(16);
    f.OFONTARIAL36.setStyleHint(QFont::SansSerif);
    return f;
}

MainWindow::MainWindow(ProgramState& st, const StatusTexts& texts, const Fonts& fonts,
                       kit::Prompter& ui, HandlerMap handlers)
    : mState(st), mUi(ui) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(q(WINDOWTITLE(st)));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(242, 248, 255));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* client = new Client(this);
    client->setObjectName(QStringLiteral("client"));
    client->setAutoFillBackground(true);
    client->setPalette(pal);
    setCentralWidget(client);

    // The lambda captures a pointer instead of a copy, so every button press reads the working
    // folder as it is now; the state must outlive the ribbon.
    ProgramState* state = &mState;
    mRibbon = new RibbonBar(
        client, st.programFolder, [state] { return state->W_CDIRTRABAJO; }, std::move(handlers));
    client->ribbon = mRibbon;
    // The ribbon's exit button goes through close(), so the exit question in closeEvent still
    // applies.
    connect(mRibbon, &RibbonBar::exitRequested, this, &QWidget::close);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("messageBar"));
    bar->setSizeGripEnabled(false);
    mMessage = new QLabel(q(MESSAGEBARTEXT(st)), bar);
    mMessage->setObjectName(QStringLiteral("message"));
    mMessage->setAlignment(Qt::AlignCenter);
    bar->addWidget(mMessage, 1);
    // The three labels are filled in the order Caps, Num, Ins, which is the argument order
    // KeyIndicators expects.
    std::array<QLabel*, 3> keys{};
    const std::array<const char*, 3> keyNames = {"Caps", "Num", "Ins"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto* k = new QLabel(QString::fromUtf8(keyNames[i]), bar);
        k->setObjectName(QStringLiteral("key") + QString::fromUtf8(keyNames[i]));
        k->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        k->setMinimumWidth(40);
        k->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(k);
        keys[i] = k;
    }
    // The filter is parented to the window, which deletes it, so the pointer is not kept.
    new KeyIndicators(this, keys[0], keys[1], keys[2]);
    setStatusBar(bar);

    const std::array<std::string, 4> lines = {
        "Ultimo INPC: " + texts.inpc, "Ultima Tasa: " + texts.tasa,
        "Ultima Tabla Art. 154 : " + texts.tabla154, "Ultima Tabla de ajuste: " + texts.ajuste};
    // Every second row gives y positions of 320, 352, 384 and 416, all at x 400.
    const std::array<int, 4> rows = {20, 22, 24, 26};
    QPalette sayPal = pal;
    sayPal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto* l = new QLabel(q(lines[i]), client);
        // The names run status1 to status4, one more than the index used by statusLine.
        l->setObjectName(QStringLiteral("status%1").arg(i + 1));
        l->setFont(fonts.OFONTARIAL36);
        l->setPalette(sayPal);
        l->setAutoFillBackground(true);
        l->move(50 * kColumnPixels, rows[i] * kRowPixels);
        // The labels sit outside any layout, so adjustSize is what makes each one as large as its
        // text.
        l->adjustSize();
        mStatus[i] = l;
    }
    resize(1024, 700);
}

void MainWindow::closeWithoutAsking() {
    // Cleared before close() so that closeEvent accepts at once; it is never set back.
    mAsk = false;
    close();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // A "no" ignores the event and leaves the window open; a "yes" lets it close and ends the
    // event loop.
    if (mAsk && !mUi.yesNo("¿Desea salir?", "SALIDA")) {
        e->ignore();
        return;
    }
    e->accept();
}

} // namespace shell::ui
