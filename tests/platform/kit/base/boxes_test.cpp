#include "platform/kit/base/dialogs.h"
#include "platform/kit/base/progressmeter.h"
#include "platform/kit/base/qtprompter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

QApplication& app() {
    // One application object for the whole binary, whichever test makes it first.
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "kit_base_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt tears its own globals down first at exit.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box with `button` and tells what it showed.
void answerNextBox(Seen* seen, QMessageBox::StandardButton button) {
    QTimer::singleShot(10, [seen, button] {
        auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!m) {
            answerNextBox(seen, button);
            return;
        }
        seen->title = m->windowTitle();
        seen->text = m->text();
        seen->icon = m->icon();
        m->button(button)->click();
    });
}

TEST(QtPrompter, BoxesWithTheKitsDefaultTitles) {
    app();
    kit::QtPrompter ui;
    struct Case {
        std::function<void()> show;
        const char* title;
        QMessageBox::Icon icon;
    } cases[] = {
        {[&] { ui.info("hola"); }, "Information", QMessageBox::Information},
        {[&] { ui.alert("hola"); }, "Alert", QMessageBox::Warning},
        {[&] { ui.stop("hola"); }, "Stop", QMessageBox::Critical},
        {[&] { ui.stop("hola", "¡ ATENCION !"); }, "¡ ATENCION !", QMessageBox::Critical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Seen seen;
        answerNextBox(&seen, QMessageBox::Ok);
        c.show();
        EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
        EXPECT_EQ(seen.text, QStringLiteral("hola"));
        EXPECT_EQ(seen.icon, c.icon);
    }
    Seen seen;
    answerNextBox(&seen, QMessageBox::No);
    EXPECT_FALSE(ui.yesNo("¿Desea salir?"));
    EXPECT_EQ(seen.title, QStringLiteral("Select an option"));
    answerNextBox(&seen, QMessageBox::Yes);
    EXPECT_TRUE(ui.yesNo("¿Desea salir?", "SALIDA"));
    EXPECT_EQ(seen.title, QStringLiteral("SALIDA"));
    EXPECT_EQ(seen.text, QStringLiteral("¿Desea salir?"));
}

TEST(ProgressMeter, RunsItsActionAndClosesWhenItReturns) {
    app();
    QString title, text;
    int max = 0;
    bool cancelSeen = false;
    std::vector<int> positions;
    kit::ProgressMeter* seen = nullptr;
    kit::ProgressMeter::run(
        nullptr, QStringLiteral("Abriendo Archivos..."), 14, [&](kit::ProgressMeter& m) {
            seen = &m;
            title = m.windowTitle();
            text = m.findChild<QLabel*>(QStringLiteral("text"))->text();
            max = m.findChild<QProgressBar*>(QStringLiteral("meter"))->maximum();
            cancelSeen = m.findChild<QPushButton*>(QStringLiteral("cancel")) != nullptr;
            EXPECT_TRUE(m.isVisible());
            for (int i = 1; i <= 14; ++i) {
                // Cancel does not stop the action.
                if (i == 3) m.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
                m.setPosition(i);
                positions.push_back(m.position());
            }
        });
    EXPECT_EQ(title, QStringLiteral("Please, wait"));
    EXPECT_EQ(text, QStringLiteral("Abriendo Archivos..."));
    EXPECT_EQ(max, 14);
    EXPECT_TRUE(cancelSeen);
    EXPECT_EQ(positions.size(), 14u);
    EXPECT_EQ(positions.back(), 14);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Dialogs, ProgramBitmapsAreFoundWithoutRegardToCase) {
    app();
    const auto dir =
        std::filesystem::temp_directory_path() / ("rv-kit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QString::fromStdString((dir / "OK.bmp").string()), "BMP"));
    EXPECT_FALSE(kit::programBitmap(dir, "ok.BMP").isNull());
    EXPECT_TRUE(kit::programBitmap(dir, "falta.BMP").isNull());

    QPushButton b;
    kit::setBitmapButton(&b, dir, "ok.BMP", QStringLiteral("Aceptar"),
                         QStringLiteral("Acepta Seleccion"));
    EXPECT_EQ(b.text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(b.toolTip(), QStringLiteral("Acepta Seleccion"));
    EXPECT_FALSE(b.icon().isNull());
    std::filesystem::remove_all(dir);

    QWidget parent;
    auto* label = new QLabel(&parent);
    label->setObjectName(kit::controlName(29));
    EXPECT_EQ(kit::control<QLabel>(&parent, 29), label);
    EXPECT_EQ(kit::control<QLabel>(&parent, 30), nullptr);
}

} // namespace
