// Pictures of every page of a combined screen with deductions at 1366×768, and of its
// dialogs, kept beside the test binary (folder "screenshots") to be looked at; and a
// check that no label or button of a page is cut: each shows its whole text.
#include "screen_fixture.h"

#include "alienation/screens.h"
#include "alienation/ui/dwellingdialogs.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace alienation;
using namespace alienation::uitest;

namespace {

class ScreenShots : public ScreenUi {
protected:
    QString folderPath() {
        const QString dir = QDir::current().filePath(QStringLiteral("screenshots"));
        QDir().mkpath(dir);
        return dir;
    }
    // Every label, check box, radio and push button of a widget shows its text whole.
    static void expectUncut(QWidget* root, const QString& where) {
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(root)) continue;
            QString text;
            if (auto* l = qobject_cast<QLabel*>(w)) {
                if (l->wordWrap()) continue;
                text = l->text();
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                text = b->text();
            } else {
                continue;
            }
            if (text.isEmpty()) continue;
            EXPECT_GE(w->width(), w->sizeHint().width() - 1)
                << where.toStdString() << ": " << text.toStdString();
        }
    }
};

TEST_F(ScreenShots, EveryPageOfACombinedScreenWithDeductions) {
    open({CaseKind::TerrConstMisma, true});
    screen->resize(1366, 768);
    for (int i = 0; i < screen->pageCount(); ++i) {
        screen->setCurrentPage(i);
        QCoreApplication::processEvents();
        const QString name = screen->folder()->tabText(i);
        const QString file = QStringLiteral("%1/TerrConstMismaCon_%2_%3.png")
                                 .arg(folderPath())
                                 .arg(i + 1)
                                 .arg(QString(name).replace(QLatin1Char(' '), QLatin1Char('_')));
        EXPECT_TRUE(screen->grab().save(file)) << file.toStdString();
        expectUncut(screen->page(i), name);
    }
}

TEST_F(ScreenShots, DialogsOfTheDwellingAndTheImprovements) {
    open({CaseKind::TerrConstMisma, true});
    ModalScript script;
    auto snap = [this](const char* name) {
        return [this, name](QWidget* d) {
            QCoreApplication::processEvents();
            d->grab().save(QStringLiteral("%1/%2.png").arg(folderPath(), QLatin1String(name)));
            expectUncut(d, QLatin1String(name));
            click(at<QAbstractButton>(d, 51));
        };
    };
    script.then(QStringLiteral("MEJORAS_GRALES"), snap("MEJORAS_GRALES"));
    script.then(QStringLiteral("Udis_Aviso"), snap("Udis_Aviso"));
    script.then(QStringLiteral("Metros_Grales"), [this](QWidget* d) {
        d->grab().save(QStringLiteral("%1/Metros_Grales.png").arg(folderPath()));
        expectUncut(d, QStringLiteral("Metros_Grales"));
        type(at(d, 100), QStringLiteral("500"));
        type(at(d, 101), QStringLiteral("100"));
        click(at<QAbstractButton>(d, 51));
    });
    script.then(QStringLiteral("Metros_Aviso"), snap("Metros_Aviso"));
    script.start();
    click(at<QPushButton>(page(PageKind::DeduccionesTerreno), 123));
    QWidget* g = page(PageKind::Generales);
    type(at(g, 104), QStringLiteral("1000000"));
    click(at<QAbstractButton>(g, 153));
    click(at<QAbstractButton>(g, 155));
    type(at(g, 154), QStringLiteral("4.5"));
    EXPECT_TRUE(script.done()) << script.seen().join(QLatin1Char(',')).toStdString();
}

} // namespace

namespace {

// A cell of the fixed columns being typed shows its editor over them.
TEST_F(ScreenShots, EditingAFixedColumnShowsItsEditor) {
    open({CaseKind::SoloTerreno, false});
    tab(PageKind::Vendedores);
    kit::GridView* grid = screen->sellersGrid();
    activate(grid);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 2));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->findChild<QLineEdit*>(QStringLiteral("cellEditor"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ANA"));
    QCoreApplication::processEvents();
    screen->grab().save(QStringLiteral("%1/Vendedores_editing.png").arg(folderPath()));
    // Nothing lies over the editor: the widget at its centre is the editor itself.
    const QPoint centre = editor->mapTo(screen.get(), editor->rect().center());
    EXPECT_EQ(screen->childAt(centre), editor);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(grid->frozenView()->isVisible());
}

} // namespace
