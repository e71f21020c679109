// The download's progress box on screen: its texts, its meter, and a Cancel click
// that stops a transfer from a stalled server at once.
#include "update/download.h"
#include "update/ui/qtprogressbox.h"

#include "datastore/tempfolder.h"
#include "platform/kit/base/progressmeter.h"
#include "support/httpserver.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Where screenshots go when RV_SHOTS names a folder (nothing is saved otherwise).
void shot(QWidget* w, const char* name) {
    // Nothing is saved unless the RV_SHOTS environment variable is set.
    if (const char* dir = std::getenv("RV_SHOTS"))
        w->grab().save(QString::fromStdString((fs::path(dir) / name).string()));
}

TEST(DownloadBox, ShowsItsTextsAndCancelStopsAStalledTransfer) {
    testing_rv::TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    // The HEAD reply declares 100000 bytes, but the .stall body sends only 30000 and then stops.
    // The meter can therefore climb to about 30 but never to 100.
    srv.put("Corvana/tablas.zip.head.raw", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    srv.put("Corvana/tablas.zip.stall",
            "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(30000, 'z'));
    testing_rv::TempProgramFolder folder(false, true);
    update::Settings settings;
    // Both limits are 5000 ms, above the 4-second bound checked below, so finishing in time has to
    // come from the Cancel click.
    settings.limits = net::Limits{5000, 5000};
    update::ui::QtProgressBox box;
    QString title, text;
    int meterAtCancel = 0;
    Clock::time_point clicked;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        kit::ProgressMeter* d = box.dialog();
        // Clicks only once: clicked keeps its default value until the click is made.
        if (!d || clicked != Clock::time_point()) return;
        auto* meter = d->findChild<QProgressBar*>(QStringLiteral("meter"));
        // Below 20 the body has barely started; waiting for it shows the meter moves before the
        // click.
        if (!meter || meter->value() < 20) return; // wait until part of the body came
        title = d->windowTitle();
        text = d->findChild<QLabel*>(QStringLiteral("text"))->text();
        meterAtCancel = meter->value();
        shot(d, "update-progress.png");
        clicked = Clock::now();
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    });
    timer.start(20);
    const auto t0 = Clock::now();
    EXPECT_FALSE(update::DESCARGAARCHIVOURL(srv.base() + "/Corvana/tablas.zip",
                                            folder.work() / "tablas.zip", box, settings));
    ASSERT_NE(clicked, Clock::time_point());
    // The call must return within 500 ms of the click, well before either 5000 ms limit.
    EXPECT_LT(Clock::now() - clicked, std::chrono::milliseconds(500));
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(4));
    EXPECT_EQ(title, QStringLiteral("Por favor espere"));
    EXPECT_EQ(text, QStringLiteral("Actualizando..."));
    EXPECT_GE(meterAtCancel, 20);
    EXPECT_LT(meterAtCancel, 100);
    // After the cancel the dialog is gone and no partial tablas.zip is left behind.
    EXPECT_EQ(box.dialog(), nullptr);
    EXPECT_FALSE(fs::exists(folder.work() / "tablas.zip"));
}

TEST(DownloadBox, EscapeStopsTheWaitForASilentServer) {
    testing_rv::TestHttpServer srv;
    ASSERT_TRUE(srv.running());
    srv.put("Corvana/UltimasTablas.txt.silent", "");
    testing_rv::TempProgramFolder folder(false, true);
    update::Settings settings;
    settings.limits = net::Limits{5000, 5000};
    update::ui::QtProgressBox box;
    bool pressed = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // pressed makes the Escape key go in only once, and only to a visible dialog.
        if (box.dialog() && box.dialog()->isVisible() && !pressed) {
            pressed = true;
            shot(box.dialog(), "update-waiting.png");
            QTest::keyClick(box.dialog(), Qt::Key_Escape);
        }
    });
    timer.start(20);
    const auto t0 = Clock::now();
    EXPECT_FALSE(update::DESCARGAARCHIVOURL(srv.base() + "/Corvana/UltimasTablas.txt",
                                            folder.work() / "UltimasActualizaciones.txt", box, settings));
    EXPECT_TRUE(pressed);
    // Two seconds is far below the 5000 ms limits, so the return was caused by Escape.
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(2));
}

} // namespace
