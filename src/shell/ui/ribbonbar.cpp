/*
 * Lays out the ribbon from two tables. One tab with a gradient group and a caption is built for
 * each entry of RIBBONTABS. COMMANDTABLE is then walked with one row cursor shared by all tabs:
 * each tab takes the consecutive rows whose tab equals its caption. Rows must therefore be grouped
 * in the same tab order. Once a row matches neither the current tab nor any later one, it and
 * every row after it get no button. Each button runs its handler through kit::runGuarded with
 * COMMANDARGS. The exit button sits on the bar itself and only emits exitRequested.
 */
#include "shell/ui/ribbonbar.h"

#include "platform/kit/base/dialogs.h"
#include "platform/kit/base/errordialog.h"
#include "platform/kit/base/gradient.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTabBar>

namespace shell::ui {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The group's background: a plain top tenth, then nine tenths that lighten downwards.
const char* const kGroupGradient =
    "{ {0.1, nRGB(218,229,243), nRGB(218,229,243)}, {0.9, nRGB(199,216,237), nRGB(218,229,243)} }";

// The caption strip is placed 2 pixels below the buttons, at kButtonTop + kButtonHeight + 2.
constexpr int kGroupCaptionHeight = 18;

// Breaks a caption into lines that fit the button's width.
QString wrapCaption(const QString& caption, const QFontMetrics& fm, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The non-empty test always accepts a line's first word, so a word wider than the button
        // stays whole on its own line.
        if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    // An empty or all-space caption gives an empty text.
    if (!line.isEmpty()) lines << line;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

RibbonBar::RibbonBar(QWidget* parent, const std::filesystem::path& programFolder,
                     std::function<std::string()> workingFolder, HandlerMap handlers)
    : QTabWidget(parent) {
    setObjectName(QStringLiteral("ribbon"));
    setFixedHeight(kRibbonHeight);
    setDocumentMode(true);
    // The tab height is the top margin minus 3. Buttons marked with the "command" property are
    // drawn flat, and those marked "rounded" also get 8-pixel corners.
    setStyleSheet(
        QStringLiteral(
            "QTabBar::tab { height: %1px; padding: 0 12px; }"
            "QToolButton#exit { border: none; }"
            "QToolButton[command=\"true\"] { border: none; border-radius: 0; }"
            "QToolButton[command=\"true\"][rounded=\"true\"] { border-radius: 8px; }"
            "QToolButton[command=\"true\"]:hover { background: rgba(255, 214, 120, 120); }")
            .arg(kRibbonTopMargin - 3));

    const auto& table = COMMANDTABLE();
    // The cursor is not reset per tab, so each tab resumes where the previous tab stopped.
    std::size_t row = 0;
    for (const RibbonTab& tab : RIBBONTABS()) {
        auto* page = new QWidget(this);
        page->setObjectName(q("tab_" + tab.group));
        auto* group = new QWidget(page);
        group->setObjectName(q("group_" + tab.group));
        group->setGeometry(0, 0, kGroupWidth, kRibbonHeight - kRibbonTopMargin);
        kit::GradientBackground::apply(group, kGroupGradient);
        auto* caption = new QLabel(q(tab.group), group);
        caption->setObjectName(QStringLiteral("groupCaption"));
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(0, kButtonTop + kButtonHeight + 2, kGroupWidth, kGroupCaptionHeight);

        for (; row < table.size() && table[row].tab == tab.caption; ++row) {
            const Command& c = table[row];
            auto* b = new QToolButton(group);
            // The name uses the table row, so cmdN is the same button that button(N) returns.
            b->setObjectName(QStringLiteral("cmd%1").arg(row));
            b->setProperty("command", true);
            b->setProperty("rounded", c.rounded);
            b->setGeometry(c.column, kButtonTop, c.width, kButtonHeight);
            QFont captionFont = b->font();
            captionFont.setPixelSize(11);
            b->setFont(captionFont);
            // The text is the wrapped form, so the full caption is kept in this property.
            b->setProperty("caption", q(c.caption));
            // Wrapping at 6 pixels less than the button width leaves room for the button's
            // margins.
            b->setText(wrapCaption(q(c.caption), b->fontMetrics(), c.width - 6));
            b->setToolTip(q(c.tooltip));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setAutoRaise(true);
            const QPixmap pm = kit::programBitmap(programFolder, c.bitmap);
            // If the bitmap is missing, the button shows its text without an icon.
            if (!pm.isNull()) {
                b->setIcon(QIcon(pm));
                b->setIconSize(QSize(32, 32));
            }
            auto h = handlers.find(c.handler);
            if (h == handlers.end() || !h->second) {
                // Its calculator is not part of this build yet: shown, not usable.
                b->setEnabled(false);
            } else {
                // The handler, command, folder and working-folder function are copied into the
                // lambda so they outlive the constructor.
                Handler fn = h->second;
                const std::filesystem::path prog = programFolder;
                connect(b, &QToolButton::clicked, this, [this, fn, c, prog, workingFolder] {
                    // A fault inside a command ends that command, not the program: the
                    // user is back at the main window with the tables still open.
                    kit::runGuarded(window(), c.caption, prog, [&] {
                        // Without a working-folder function, the command gets an empty string.
                        fn(COMMANDARGS(c, prog, workingFolder ? workingFolder() : std::string()));
                    });
                });
            }
            mButtons.push_back(b);
        }
        addTab(page, q(tab.caption));
    }
    setCurrentIndex(0);

    mExit = new QToolButton(this);
    mExit->setObjectName(QStringLiteral("exit"));
    // A fixed position that does not follow the ribbon's width.
    mExit->setGeometry(920, 4, 20, 20);
    mExit->setAutoRaise(true);
    const QPixmap exitPm = kit::programBitmap(programFolder, "exit.BMP");
    if (!exitPm.isNull()) {
        mExit->setIcon(QIcon(exitPm));
        mExit->setIconSize(QSize(16, 16));
    }
    // Raised so the tab pages, created earlier as children of the same widget, do not cover it.
    mExit->raise();
    connect(mExit, &QToolButton::clicked, this, &RibbonBar::exitRequested);
}

} // namespace shell::ui
