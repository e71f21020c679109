/*
 * Pins all 28 rows of COMMANDTABLE, one by one and in table order. For each row it checks the
 * exact caption, bitmap name, tooltip and handler. It also checks the list COMMANDARGS builds from
 * a fixed program folder and working folder. The expected table is compared by position, so a
 * button that is added, removed or moved shifts every later row and fails the test. This asks more
 * than the other command table test, which checks only layout and a few chosen argument lists.
 */
#include "shell/commandtable.h"

#include <gtest/gtest.h>

namespace {

// Every button's texts as the system has always shown them, misspellings included,
// and what it hands to its handler (P the program folder, W the working folder).
TEST(CommandTableTexts, CaptionBitmapTooltipHandlerAndArgumentsOfEveryButton) {
    // P is plain text here, so COMMANDARGS must render the program folder as exactly these
    // characters for the vectors to compare equal.
    const std::string P = "/opt/notaria";
    const std::string W = "/opt/notaria/datos";
    // One expected button. args is the finished output of COMMANDARGS, not the kinds of arguments
    // stored in the table.
    struct Row {
        std::string caption, bitmap, tooltip, handler;
        std::vector<std::string> args;
    };
    // Entry i is compared with table[i]. An empty string in an argument list stands for a blank
    // argument that is still passed, not one left out.
    const std::vector<Row> rows = {
        {"Solo Terreno",
         "SoloTe.BMP",
         "ISR por enajenacion de solo terreno",
         "SOLOTERRENO",
         {P, W}},
        {"Solo Construccion",
         "SoloCon.BMP",
         "ISR por enajenacion de solo construccion",
         "SOLOCONST",
         {P, W}},
        {"Terreno y Const. misma fecha de adquisicion",
         "TerCoMi.BMP",
         "ISR por Enajenacion Terreno y Construccion misma fecha de adquisicion",
         "TERRCONSTMISMA",
         {P, W}},
        {"Terreno y Const. diferente fecha de adquisicion",
         "TerCoDi.BMP",
         "ISR por Enajenacion Terreno y Construccion diferente fecha de adquisicion",
         "TERRCONST",
         {P, W}},
        {"Abrir calculo almacenado",
         "Abrir.BMP",
         "Abre calculo previamente guardado",
         "ABRECALCULO",
         {P}},
        {"Donacion", "Donac.BMP", "ISR por Adquisicion por Donacion", "DONACION", {P, ""}},
        {"Adquisicion por Prescripcion",
         "Prescripc.BMP",
         "ISR por Adquisicion por prescripcion",
         "PRESCRIPCION",
         {P, ""}},
        {"Construcciones o Mejoras a beneficio del Propietario",
         "ConsMej.BMP",
         "ISR por construcciones o mejoras a beneficio del propietario",
         "CONSTMEJ",
         {P, ""}},
        {"Art. 153 de la ley del ISR",
         "Adq153.BMP",
         "ISR por Enajenacion Art. 153 LISR",
         "ART153",
         {P, ""}},
        {"Art. 189 de la ley del ISR",
         "Adq189.BMP",
         "ISR por Enajenacion Art. 189 LISR",
         "ART189",
         {P, ""}},
        {"Art. 190 de la ley del ISR",
         "Adq190.BMP",
         "ISR por Enajenacion Art. 190 LISR",
         "ART190",
         {P, ""}},
        {"Abrir calculo almacenado",
         "Abrir.BMP",
         "Abre calculo previamente guardado",
         "ABRECALCULOA",
         {P}},
        {"Pagos Extemporaneos",
         "PagoExt.BMP",
         "Actualizacion y Recargos para Pagos Extemporaneos",
         "PAGOEXT",
         {P, W}},
        {"Avaluos referidos", "Aval.BMP", "Calculo de Avaluos Referidos", "AVAREF", {P, W}},
        {"Art. 154",
         "Calculadora2.BMP",
         "Calculo detallado de ISR tabla Art. 154",
         "CALCULOISR154",
         {P, W}},
        {"Aranceles notariales",
         "Aranceles.BMP",
         "Calculo de aranceles notariales (algunos estados)",
         "CALCULAARANCELES",
         {P, W}},
        {"Derechos de registro",
         "Derechos.BMP",
         "Calculo de derechos de registro (algunos estados)",
         "CALCULADERECHOS",
         {P, W}},
        {"Tabla art.54", "Art154.BMP", "Edicion de tablas de Art. 154", "BUSCAART154", {P}},
        {"Tabla de ajuste del congreso",
         "TAju.BMP",
         "Edicion de tablas de ajuste del congreso",
         "BUSCATCONGRES",
         {P}},
        {"Tabla de INPC", "TINPC.BMP", "Edicion de tablas de INPC", "EDTINDICES", {P}},
        {"Tabla de Recargos", "PrevFor.BMP", "Edicion de tabla de Recargos", "EDRECARGOS", {P}},
        {"Salarios Minimos", "SalMin.BMP", "Acualizacion de salarios minimos", "EDSALMIN", {P}},
        {"Actualizacion de tablas por internet",
         "Actualiza.BMP",
         "Actualizacion automatica de tablas por internet",
         "ACTUALIZATABLAS",
         {W, P}},
        {"Editar formato", "editar2.BMP", "Edita formato F. 15c", "EDITAREPORTE", {P}},
        {"Configuracion general", "Config2.BMP", "Configuracion", "FREP", {"Set", "", P}},
        {"Nuevo Formato", "Nuevo2.BMP", "Configuracion", "FREP", {"New", "", P}},
        {"Previsualizacion", "Previ.BMP", "Previsualizacion de formato", "PREVREP", {"", P}},
        {"Reindexar", "Reindexar.BMP", "Regenera los archivos indices", "REINDEXA", {P, W}},
    };
    const auto& table = shell::COMMANDTABLE();
    // Asserting the size first stops the loop from indexing past the end of table when it holds
    // fewer rows.
    ASSERT_EQ(table.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The handler is part of the trace because two rows share the caption "Abrir calculo
        // almacenado".
        SCOPED_TRACE(rows[i].caption + " / " + rows[i].handler);
        EXPECT_EQ(table[i].caption, rows[i].caption);
        EXPECT_EQ(table[i].bitmap, rows[i].bitmap);
        EXPECT_EQ(table[i].tooltip, rows[i].tooltip);
        EXPECT_EQ(table[i].handler, rows[i].handler);
        EXPECT_EQ(shell::COMMANDARGS(table[i], P, W), rows[i].args);
    }
}

} // namespace
