// The preview window, offscreen: modal, maximised, captioned "FiveWin Report", with
// "Guardar PDF"; the report call returns when it is closed.
#include "platform/kit/report/linereport.h"
#include "platform/kit/report/tablelisting.h"

#include "fakeworkarea.h"
#include "pdftools.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("Renglon " + std::to_string(i));
    return lines;
}

// Runs `check` on the modal widget (other than `skip`) once it is up. While the watch
// lives, a safety timer closes whatever is still modal after ten seconds, so a broken
// test cannot hang the run.
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(QWidget*)> check, QWidget* skip = nullptr)
        : mCheck(std::move(check)), mSkip(skip) {
        QObject::connect(&mPoll, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == mSkip) return;
            mPoll.stop();
            mCheck(modal);
        });
        mPoll.start(20);
        mSafety.setSingleShot(true);
        QObject::connect(&mSafety, &QTimer::timeout, [] {
            for (int i = 0; i < 10; ++i)
                if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        mSafety.start(10000);
    }

private:
    std::function<void(QWidget*)> mCheck;
    QWidget* mSkip;
    QTimer mPoll;
    QTimer mSafety;
};

bool previewVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("FiveWin Report")) return true;
    return false;
}

} // namespace

TEST(ReportPreview, ShowsTheReportAndReturnsWhenClosed) {
    bool seen = false;
    ModalWatch watch([&](QWidget* modal) {
        seen = true;
        auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("FiveWin Report"));
        EXPECT_TRUE(preview->isModal());
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(preview->printer()->docName(), QStringLiteral("FiveWin Report"));
        EXPECT_EQ(preview->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        // 80 rows make three pages of the preview.
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        pages->updatePreview();
        EXPECT_EQ(pages->pageCount(), 3);
        // The save command is on the preview's own tool bar.
        bool savePdf = false;
        for (QToolBar* bar : preview->findChildren<QToolBar*>())
            for (QAction* a : bar->actions()) savePdf |= a->text() == QStringLiteral("Guardar PDF");
        EXPECT_TRUE(savePdf);
        // While it is open the calculation screens can bring it to the front.
        EXPECT_TRUE(kit::raiseReportPreview());
        preview->close();
    });
    kit::showLineReport(nullptr, numbered(80), "Lic. Ana  Notario Publico No.    7", "Honorarios");
    EXPECT_TRUE(seen);
    EXPECT_FALSE(previewVisible());
    EXPECT_FALSE(kit::raiseReportPreview()) << "the closed preview is gone";
}

TEST(ReportPreview, RaiseFindsNothingWhenNoneIsOpen) {
    QDialog other;
    other.setWindowTitle(QStringLiteral("Solo Terreno"));
    other.show();
    EXPECT_FALSE(kit::raiseReportPreview());
    EXPECT_TRUE(other.isVisible());
}

TEST(ReportPreview, GuardarPdfWritesTheShownReport) {
    testpdf::TempDir dir;
    const auto target = dir / "calculo.pdf";
    bool saved = false;
    ModalWatch watch([&](QWidget* modal) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
        ASSERT_NE(preview, nullptr);
        QAction* save = preview->findChild<QAction*>(QStringLiteral("savePdf"));
        ASSERT_NE(save, nullptr);
        // The file dialog comes up modal over the preview: name the file and accept.
        ModalWatch dialog(
            [&](QWidget* inner) {
                auto* files = qobject_cast<QFileDialog*>(inner);
                ASSERT_NE(files, nullptr);
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                // Without ".pdf": the command adds it.
                name->setText(QString::fromStdString((dir / "calculo").string()));
                static_cast<QDialog*>(files)->accept();
            },
            modal);
        save->trigger();
        saved = std::filesystem::exists(target);
        preview->close();
    });
    kit::showLineReport(nullptr, numbered(40), "Lic. Ana  Notario Publico No.    7");
    ASSERT_TRUE(saved);
    const auto pages = testpdf::pagesText(target);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[1].find("Renglon 40"), std::string::npos);
    EXPECT_NE(pages[1].find("Página:   2"), std::string::npos);
}

TEST(ReportPreview, TableListingUsesTheSamePreview) {
    FakeWorkArea table({{{"Nombre", "Uno"}}, {{"Nombre", "Dos"}}});
    bool seen = false;
    ModalWatch watch([&](QWidget* modal) {
        seen = true;
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("FiveWin Report"));
        EXPECT_TRUE(modal->windowState() & Qt::WindowMaximized);
        modal->close();
    });
    kit::showTableListing(
        nullptr, table, "Ana", "Listado de tablas de ISR",
        {{"Nombre", [](tables::WorkArea& t) { return t.getC("Nombre"); }, 30, Qt::AlignLeft}});
    EXPECT_TRUE(seen);
    EXPECT_FALSE(kit::raiseReportPreview());
}
