/*
 * Checks the texts and titles ERRORADMITEXT gives for each error code, that ERRORADMI shows one of
 * them once through the prompter as a stop box, and the layout of the notary header line.
 */
#include "datastore/messages.h"
#include "datastore/reportheader.h"

#include <gtest/gtest.h>

namespace {

// Codes without a message, such as 0 and 6, get Indefinido; 11 and 12 use the title Stop, the
// others the ATENCION title.
TEST(Messages, TextsAndTitles) {
    struct Case {
        int code;
        const char* text;
        const char* title;
    } cases[] = {
        {1,
         "La base de datos esta siendo usada en forma exclusiva por otro usuario. Por favor "
         "intente mas tarde",
         "¡ ATENCION !"},
        {3, "Hay archivos ocupados por otros usuarios. Por favor intente mas tarde",
         "¡ ATENCION !"},
        {7, "El Registro ya Existe", "¡ ATENCION !"},
        {8, "Los datos estan incompletos", "¡ ATENCION !"},
        {11, "Este registro no puede borrarse", "Stop"},
        {12, "No existe la tabla de recargos", "Stop"},
        // The literal's own blank, then the code in ten characters.
        {99,
         "Los Archivos estan dañados"
         "         "
         "99",
         "¡ ATENCION !"},
        {6, "Indefinido", "¡ ATENCION !"},
        {0, "Indefinido", "¡ ATENCION !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto m = datastore::ERRORADMITEXT(c.code);
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.title, c.title);
    }
}

TEST(Messages, ShownInAStopBox) {
    kit::RecordingPrompter ui;
    datastore::ERRORADMI(ui, 7);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "stop");
    EXPECT_EQ(ui.calls[0].text, "El Registro ya Existe");
    EXPECT_EQ(ui.calls[0].title, "¡ ATENCION !");
}

TEST(ReportHeader, NameAndNumber) {
    // The name is trimmed on both sides and the number right aligned in four places, so 7 gets
    // three leading blanks.
    EXPECT_EQ(datastore::NOTARYHEADERLINE("  JUAN PEREZ ", 7),
              "Lic. JUAN PEREZ  Notario Publico No.    7");
    EXPECT_EQ(datastore::NOTARYHEADERLINE("ANA", 1234), "Lic. ANA  Notario Publico No. 1234");
    // Five digits do not fit the four places of the picture.
    EXPECT_EQ(datastore::NOTARYHEADERLINE("ANA", 12345), "Lic. ANA  Notario Publico No. ****");
    // A blank name leaves the two blanks of the literal.
    EXPECT_EQ(datastore::NOTARYHEADERLINE("", 0), "Lic.   Notario Publico No.    0");
}

} // namespace
