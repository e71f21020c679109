/*
 * Builds the ribbon's command list once, on first use, and turns a command's stored argument kinds
 * into strings when its button is pressed. makeTable fills one vector tab by tab, each entry
 * holding tab and group captions, left edge, caption, bitmap file, tooltip, handler name and
 * arguments. COMMANDTABLE keeps that vector in a function-local static, so every call returns the
 * same object. RIBBONTABS lists the seven tab captions in the same order makeTable uses them, each
 * with its group caption. COMMANDARGS takes the program and working folders as parameters because
 * the table stores only their kind, not their value.
 */
#include "shell/commandtable.h"

namespace shell {

namespace {

// P and W carry no text: COMMANDARGS replaces them with the folder passed to it at each call.
const CommandArg P{CommandArg::ProgramFolder, {}};
const CommandArg W{CommandArg::WorkingFolder, {}};
// T builds a fixed-text argument; T("") still occupies its position, so the arguments after it
// keep their index in the handler's vector.
CommandArg T(const char* s) { return {CommandArg::Text, s}; }

// Columns step by 157 within a group, the default width of 150 plus a 7-pixel gap: the seventh
// Adquisiciones button sits at 3 + 6 × 157 = 945.
std::vector<Command> makeTable() {
    // These captions repeat the caption field of RIBBONTABS, so a change in one place needs the
    // same change in the other.
    const char* const enajena = "ISR POR ENAJENACION";
    const char* const adquiere = "ISR POR ADQUISICION";
    const char* const recargos = "RECARGOS Y AVALUOS";
    const char* const otros = "OTROS CALCULOS";
    const char* const tablas = "TABLAS";
    const char* const formatos = "FORMATOS";
    const char* const utilerias = "UTILERIAS";
    // Only the two "Abrir calculo almacenado" entries set width 70 and rounded true. The two FREP
    // entries share one handler and differ only in their first text argument, "Set" or "New".
    // ACTUALIZATABLAS is the only entry that passes W before P.
    std::vector<Command> t = {
        {enajena, "Enajenaciones", 3, "Solo Terreno", "SoloTe.BMP",
         "ISR por enajenacion de solo terreno", "SOLOTERRENO", {P, W}},
        {enajena, "Enajenaciones", 160, "Solo Construccion", "SoloCon.BMP",
         "ISR por enajenacion de solo construccion", "SOLOCONST", {P, W}},
        {enajena, "Enajenaciones", 317, "Terreno y Const. misma fecha de adquisicion", "TerCoMi.BMP",
         "ISR por Enajenacion Terreno y Construccion misma fecha de adquisicion", "TERRCONSTMISMA", {P, W}},
        {enajena, "Enajenaciones", 474, "Terreno y Const. diferente fecha de adquisicion", "TerCoDi.BMP",
         "ISR por Enajenacion Terreno y Construccion diferente fecha de adquisicion", "TERRCONST", {P, W}},
        {enajena, "Enajenaciones", 631, "Abrir calculo almacenado", "Abrir.BMP",
         "Abre calculo previamente guardado", "ABRECALCULO", {P}, 70, true},
        {adquiere, "Adquisiciones", 3, "Donacion", "Donac.BMP", "ISR por Adquisicion por Donacion",
         "DONACION", {P, T("")}},
        {adquiere, "Adquisiciones", 160, "Adquisicion por Prescripcion", "Prescripc.BMP",
         "ISR por Adquisicion por prescripcion", "PRESCRIPCION", {P, T("")}},
        {adquiere, "Adquisiciones", 317, "Construcciones o Mejoras a beneficio del Propietario",
         "ConsMej.BMP", "ISR por construcciones o mejoras a beneficio del propietario", "CONSTMEJ",
         {P, T("")}},
        {adquiere, "Adquisiciones", 474, "Art. 153 de la ley del ISR", "Adq153.BMP",
         "ISR por Enajenacion Art. 153 LISR", "ART153", {P, T("")}},
        {adquiere, "Adquisiciones", 631, "Art. 189 de la ley del ISR", "Adq189.BMP",
         "ISR por Enajenacion Art. 189 LISR", "ART189", {P, T("")}},
        {adquiere, "Adquisiciones", 788, "Art. 190 de la ley del ISR", "Adq190.BMP",
         "ISR por Enajenacion Art. 190 LISR", "ART190", {P, T("")}},
        {adquiere, "Adquisiciones", 945, "Abrir calculo almacenado", "Abrir.BMP",
         "Abre calculo previamente guardado", "ABRECALCULOA", {P}, 70, true},
        {recargos, "Recargos y Avaluos", 3, "Pagos Extemporaneos", "PagoExt.BMP",
         "Actualizacion y Recargos para Pagos Extemporaneos", "PAGOEXT", {P, W}},
        {recargos, "Recargos y Avaluos", 160, "Avaluos referidos", "Aval.BMP",
         "Calculo de Avaluos Referidos", "AVAREF", {P, W}},
        {otros, "Otros Calculos", 3, "Art. 154", "Calculadora2.BMP",
         "Calculo detallado de ISR tabla Art. 154", "CALCULOISR154", {P, W}},
        {otros, "Otros Calculos", 160, "Aranceles notariales", "Aranceles.BMP",
         "Calculo de aranceles notariales (algunos estados)", "CALCULAARANCELES", {P, W}},
        {otros, "Otros Calculos", 317, "Derechos de registro", "Derechos.BMP",
         "Calculo de derechos de registro (algunos estados)", "CALCULADERECHOS", {P, W}},
        {tablas, "Tablas", 3, "Tabla art.54", "Art154.BMP", "Edicion de tablas de Art. 154",
         "BUSCAART154", {P}},
        {tablas, "Tablas", 160, "Tabla de ajuste del congreso", "TAju.BMP",
         "Edicion de tablas de ajuste del congreso", "BUSCATCONGRES", {P}},
        {tablas, "Tablas", 317, "Tabla de INPC", "TINPC.BMP", "Edicion de tablas de INPC",
         "EDTINDICES", {P}},
        {tablas, "Tablas", 474, "Tabla de Recargos", "PrevFor.BMP", "Edicion de tabla de Recargos",
         "EDRECARGOS", {P}},
        {tablas, "Tablas", 631, "Salarios Minimos", "SalMin.BMP", "Acualizacion de salarios minimos",
         "EDSALMIN", {P}},
        {tablas, "Tablas", 788, "Actualizacion de tablas por internet", "Actualiza.BMP",
         "Actualizacion automatica de tablas por internet", "ACTUALIZATABLAS", {W, P}},
        {formatos, "Formatos", 3, "Editar formato", "editar2.BMP", "Edita formato F. 15c",
         "EDITAREPORTE", {P}},
        {formatos, "Formatos", 160, "Configuracion general", "Config2.BMP", "Configuracion", "FREP",
         {T("Set"), T(""), P}},
        {formatos, "Formatos", 317, "Nuevo Formato", "Nuevo2.BMP", "Configuracion", "FREP",
         {T("New"), T(""), P}},
        {formatos, "Formatos", 474, "Previsualizacion", "Previ.BMP", "Previsualizacion de formato",
         "PREVREP", {T(""), P}},
        {utilerias, "Utilerias", 3, "Reindexar", "Reindexar.BMP", "Regenera los archivos indices",
         "REINDEXA", {P, W}},
    };
    return t;
}

} // namespace

// Built on the first call; a function-local static is initialised once even when calls race.
const std::vector<RibbonTab>& RIBBONTABS() {
    static const std::vector<RibbonTab> tabs = {
        {"ISR POR ENAJENACION", "Enajenaciones"}, {"ISR POR ADQUISICION", "Adquisiciones"},
        {"RECARGOS Y AVALUOS", "Recargos y Avaluos"}, {"OTROS CALCULOS", "Otros Calculos"},
        {"TABLAS", "Tablas"}, {"FORMATOS", "Formatos"}, {"UTILERIAS", "Utilerias"}};
    return tabs;
}

// makeTable runs once, so the returned reference stays valid, and refers to the same vector, for
// the rest of the run.
const std::vector<Command>& COMMANDTABLE() {
    static const std::vector<Command> table = makeTable();
    return table;
}

// Produces one string per argument, in order, so the result has exactly c.args.size() entries; a
// command with no arguments gives an empty vector.
std::vector<std::string> COMMANDARGS(const Command& c, const std::filesystem::path& programFolder,
                                     const std::string& W_CDIRTRABAJO) {
    std::vector<std::string> out;
    for (const CommandArg& a : c.args) {
        switch (a.kind) {
        case CommandArg::ProgramFolder: out.push_back(programFolder.string()); break;
        // The working folder comes from the caller at each press, not from the table.
        case CommandArg::WorkingFolder: out.push_back(W_CDIRTRABAJO); break;
        case CommandArg::Text: out.push_back(a.text); break;
        }
    }
    return out;
}

} // namespace shell
