/*
 * Checks the Spanish setup: installSpanish translates Qt's standard buttons while titles the
 * program passes stay as given and the default locale becomes Spanish, and parseGradient still
 * reads point-decimal fractions when the C numeric locale uses a comma.
 */
#include "platform/kit/base/gradient.h"
#include "platform/kit/base/spanish.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

QApplication& app() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "kit_base_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

TEST(Spanish, TheStandardButtonsSpeakSpanishAndTheProgramTitlesStay) {
    ASSERT_TRUE(kit::installSpanish(app())) << "Qt's Spanish translations are not installed";
    QMessageBox m(QMessageBox::Question, QStringLiteral("Select an option"), QStringLiteral("¿?"),
                  QMessageBox::Yes | QMessageBox::No);
    // The ampersand is stripped because the translated text may carry a keyboard accelerator mark.
    EXPECT_EQ(m.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sí"));
    EXPECT_EQ(m.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("No"));
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Select an option"));
    EXPECT_EQ(QLocale().language(), QLocale::Spanish);
}

// A gradient description holds "0.50" whatever the machine's decimal separator.
TEST(Spanish, GradientsReadTheirFractionsUnderACommaDecimalLocale) {
    app();
    // Copied into a string since the pointer setlocale returns can be overwritten by the next
    // call.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "es_ES.UTF-8")) GTEST_SKIP() << "no es_ES.UTF-8 locale here";
    auto g = kit::parseGradient("{ { 0.50, nRGB( 194, 217, 240 ),16711164 },{.5,1,2 } }");
    // Restored before any assertion, so a failure cannot leave the comma locale set for later
    // tests.
    std::setlocale(LC_NUMERIC, before.c_str());
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ((*g)[0].fraction, 0.5);
    EXPECT_DOUBLE_EQ((*g)[1].fraction, 0.5);
}

} // namespace
