/*
 * Exercises the kit's prompting layer under a live Qt application: the Qt prompter's message,
 * yes/no, text and file boxes, the progress meter's run, the bitmap and control-name helpers, and
 * the recording prompter's queued answers. Each Qt box blocks in its own modal loop, so before a
 * call a test arms a QTimer callback that finds the active modal widget, records what it shows and
 * answers it; only then does the call return. app() must run before any widget is made.
 */
#include "platform/kit/base/dialogs.h"
#include "platform/kit/base/progressmeter.h"
#include "platform/kit/base/qtprompter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <unistd.h>

namespace {

// Reuses whatever QApplication already exists, else builds one once; argc and argv are static
// because QApplication keeps referring to them for its whole life.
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

// What answerNextBox read off the box it answered; the icon starts at NoIcon, so a box that never
// came fails the icon check instead of matching by default.
struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box with `button` and tells what it showed.
void answerNextBox(Seen* seen, QMessageBox::StandardButton button) {
    // The timer fires inside the box's modal event loop, so the box is normally up; if it is not
    // yet, the callback re-arms every 10 ms with no limit. `seen` must outlive the callback.
    QTimer::singleShot(10, [seen, button] {
        auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!m) {
            answerNextBox(seen, button);
            return;
        }
        seen->title = m->windowTitle();
        seen->text = m->text();
        seen->icon = m->icon();
        // Clicking closes the box and lets the blocking call in the test return; the box must
        // offer this button, since button() gives null otherwise.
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
    // The answer is armed before show() because show() does not return until the box is dismissed.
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
    // Answering No makes yesNo return false; later, Yes gives true, and a given title replaces the
    // default one.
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
    // run shows the meter, calls the action with it while visible, and returns only after the
    // action returns, so every check below sees the finished run.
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
    // No modal widget left means the meter closed itself once the action returned.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Dialogs, ProgramBitmapsAreFoundWithoutRegardToCase) {
    app();
    // The process id in the folder name keeps test binaries running at the same time apart.
    const auto dir =
        std::filesystem::temp_directory_path() / ("rv-kit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QString::fromStdString((dir / "OK.bmp").string()), "BMP"));
    // The file was saved as OK.bmp, so finding it as ok.BMP shows the lookup ignores case; a
    // missing name gives a null image.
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
    // controlName(29) gives the object name that control<QLabel>(parent, 29) looks for; number 30
    // matches no child and gives null.
    label->setObjectName(kit::controlName(29));
    EXPECT_EQ(kit::control<QLabel>(&parent, 29), label);
    EXPECT_EQ(kit::control<QLabel>(&parent, 30), nullptr);
}

} // namespace

namespace {

// Runs `act` on the next modal dialog of the given object name once it shows.
void onNextDialog(const QString& name, std::function<void(QDialog*)> act, int tries = 300) {
    // Unlike answerNextBox it also matches the object name, and stops after `tries` re-arms (300 ×
    // 10 ms, about three seconds), after which act never runs.
    QTimer::singleShot(10, [name, act, tries] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName() != name) {
            if (tries > 0) onNextDialog(name, act, tries - 1);
            return;
        }
        act(d);
    });
}

} // namespace

TEST(QtPrompter, TheOneLineInputBoxAnswersWhatWasTypedOrNothing) {
    app();
    kit::QtPrompter ui;
    QString title;
    onNextDialog(QStringLiteral("kitTextPrompt"), [&title](QDialog* d) {
        title = d->windowTitle();
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("text"));
        edit->setText(edit->text() + QStringLiteral(" PÉREZ"));
        // With RV_SCREENSHOTS set to a folder, the box is saved there as a picture.
        const QString dir = qEnvironmentVariable("RV_SCREENSHOTS");
        if (!dir.isEmpty() && QDir().mkpath(dir))
            d->grab().save(dir + QStringLiteral("/entrada_texto.png"));
        d->accept();
    });
    // The box opens holding the default "JUAN", and the callback appends " PÉREZ", so accepting
    // returns the joined text; with an empty second argument the title comes out empty.
    EXPECT_EQ(ui.text("Cliente", "", "JUAN", 200), std::optional<std::string>("JUAN PÉREZ"));
    EXPECT_EQ(title, QString());

    int maxLength = 0;
    onNextDialog(QStringLiteral("kitTextPrompt"), [&maxLength](QDialog* d) {
        maxLength = d->findChild<QLineEdit*>(QStringLiteral("text"))->maxLength();
        d->reject();
    });
    // Rejecting answers nullopt, and the last argument, 200, became the line edit's maximum
    // length.
    EXPECT_EQ(ui.text("Cliente", "", "", 200), std::nullopt);
    EXPECT_EQ(maxLength, 200);
}

TEST(QtPrompter, TheFileDialogStartsInItsFolderAndTakesANewNameOnlyWhenAllowed) {
    app();
    // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder, giving each run its
    // own starting directory.
    char tmpl[] = "/tmp/rv_kit_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const QString folder = QString::fromLatin1(tmpl);
    kit::QtPrompter ui;
    kit::FileRequest save{"Seleccione la ruta y el nombre del archivo", "Calculos", "*.MEC",
                          folder.toStdString(), true};
    QString shownTitle, shownFolder;
    QStringList filters;
    onNextDialog(QStringLiteral("kitFileDialog"), [&](QDialog* d) {
        auto* f = qobject_cast<QFileDialog*>(d);
        shownTitle = f->windowTitle();
        shownFolder = f->directory().absolutePath();
        filters = f->nameFilters();
        f->selectFile(folder + QStringLiteral("/CASO1.MEC"));
        d->accept();
    });
    EXPECT_EQ(ui.file(save), (folder + QStringLiteral("/CASO1.MEC")).toStdString());
    EXPECT_EQ(shownTitle, QStringLiteral("Seleccione la ruta y el nombre del archivo"));
    EXPECT_EQ(shownFolder, folder);
    ASSERT_EQ(filters.size(), 1);
    // Only the start of the filter is checked, from the description to the pattern.
    EXPECT_TRUE(filters.front().startsWith(QStringLiteral("Calculos (*.MEC")));

    // Cancel answers nothing.
    onNextDialog(QStringLiteral("kitFileDialog"), [](QDialog* d) { d->reject(); });
    EXPECT_EQ(ui.file(save), "");

    // Opening takes only a file that exists.
    kit::FileRequest open = save;
    // With newName false the dialog switches to ExistingFile mode, as checked after the rejected
    // call.
    open.newName = false;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    onNextDialog(QStringLiteral("kitFileDialog"), [&mode](QDialog* d) {
        mode = qobject_cast<QFileDialog*>(d)->fileMode();
        d->reject();
    });
    EXPECT_EQ(ui.file(open), "");
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    QDir(folder).removeRecursively();
}

TEST(RecordingPrompter, FileAndTextAnswersComeFromTheirQueuesAndDefaultToCancel) {
    // Each file or text call takes the front of its queue, and an empty queue answers "" or
    // nullopt; every call, answered or not, is appended to calls in order.
    kit::RecordingPrompter ui;
    ui.files = {"/tmp/CASO.MEC"};
    ui.texts = {std::string("ANA")};
    kit::FileRequest r{"Seleccione la ruta y el nombre del archivo", "Calculos", "*.MEC",
                       "/prog/calculos", true};
    EXPECT_EQ(ui.file(r), "/tmp/CASO.MEC");
    EXPECT_EQ(ui.file(r), "");
    EXPECT_EQ(ui.text("Cliente", "", "", 200), std::optional<std::string>("ANA"));
    EXPECT_EQ(ui.text("Cliente"), std::nullopt);
    ASSERT_EQ(ui.calls.size(), 4u);
    EXPECT_EQ(ui.calls[0].kind, "file");
    EXPECT_EQ(ui.calls[0].file.folder, "/prog/calculos");
    EXPECT_TRUE(ui.calls[0].file.newName);
    EXPECT_EQ(ui.calls[2].kind, "text");
    EXPECT_EQ(ui.calls[2].text, "Cliente");
    EXPECT_EQ(ui.calls[2].maxLength, 200);
    // The kit's default titles, stated once in the interface.
    ui.info("a");
    ui.yesNo("b");
    // Index 4 and 5 are the info and yesNo calls made after the four above, recorded with the
    // interface's default titles.
    EXPECT_EQ(ui.calls[4].title, "Information");
    EXPECT_EQ(ui.calls[5].title, "Select an option");
}
