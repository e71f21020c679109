/*
 * Saves and reopens alienation calculations as a .MEC file of saved variables, with copies of
 * AuxVen and AuxAdq beside it. GRABACALCULO writes all three files to staged temporaries and
 * commits them together. ABRECALCULO checks the chosen file whole, reloads both work tables from
 * the copies and hands the stored case's screen to the registered hook. That screen's LEECALCULO
 * then reads the .MEC into a copy of the state and swaps it in only on success. Improvement arrays
 * travel as packed texts, each of the thirteen text variables per part tied to its array by
 * packPairs, and file names are matched in any letter case.
 */
#include "alienation/saved.h"

#include "datastore/filewrite.h"
#include "datastore/savedvars.h"
#include "platform/format/codepage.h"
#include "alienation/handover.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace alienation {

namespace {

constexpr const char* kFilter = "Calculos | *.MEC |";
constexpr const char* kTitle = "Seleccione la ruta y el nombre del archivo";

// The registered opener lives in a function-local static. It stays empty until setOpenSavedScreen
// is called, and while it is empty ABRECALCULO opens no screen.
OpenSavedScreen& openHook() {
    static OpenSavedScreen hook;
    return hook;
}

// ---- Names and files ----

std::string upperAscii(std::string s) {
    // Only a to z change; other bytes stay as they are. savedCalculationBase uses this to test the
    // suffix in any case, e.g. "x.mec" ends in ".MEC".
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The file of that name in its folder, in any case; empty when there is none.
std::filesystem::path findNoCase(const std::filesystem::path& wanted) {
    std::error_code ec;
    // The exact name is tried first, so the folder scan runs only when that spelling does not
    // exist. Errors stay in ec, so an unreadable folder ends the scan with an empty path. Among
    // names differing only in case, the first one the listing yields wins.
    if (std::filesystem::is_regular_file(wanted, ec)) return wanted;
    const std::string name = format::UPPER(wanted.filename().string());
    std::filesystem::path folder = wanted.parent_path();
    if (folder.empty()) folder = ".";
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (format::UPPER(it->path().filename().string()) == name && it->is_regular_file(ec))
            return it->path();
    }
    return {};
}

// ---- The packed texts and their arrays ----

struct PackPair {
    std::string CalcState::*text;
    const char* array;
};

// The thirteen pairs of each part keep a fixed order that other code relies on. Index 2 is the
// array unpackPart counts, and packedArrayOf pairs its name lists with these entries by index.
const std::vector<PackPair>& packPairs(Part part) {
    static const std::vector<PackPair> land = {
        {&CalcState::WM_CFEMEJT, "WM_DFEMEJT"}, {&CalcState::WM_CIMMEJT, "WM_NIMMEJT"},
        {&CalcState::WM_CIAMEJT, "WM_NIAMEJT"}, {&CalcState::WM_CAJMEJT, "WM_NAJMEJT"},
        {&CalcState::WM_CANMEJT, "WM_NANMEJT"}, {&CalcState::WM_CFIMEJT, "WM_NFIMEJT"},
        {&CalcState::WM_CICMEJT, "WM_NICMEJT"}, {&CalcState::WM_CIVMEJT, "WM_NIVMEJT"},
        {&CalcState::WM_CMEMEJT, "WM_NMEMEJT"}, {&CalcState::WM_CCAMEJT, "WM_NCAMEJT"},
        {&CalcState::WM_CDEMEJT, "WM_LDEMEJT"}, {&CalcState::WM_CANDEMT, "WM_NANDEMT"},
        {&CalcState::WM_CCODEMT, "WM_NCODEMT"}};
    static const std::vector<PackPair> construction = {
        {&CalcState::WM_CFEMEJC, "WM_DFEMEJC"}, {&CalcState::WM_CIMMEJC, "WM_NIMMEJC"},
        {&CalcState::WM_CIAMEJC, "WM_NIAMEJC"}, {&CalcState::WM_CAJMEJC, "WM_NAJMEJC"},
        {&CalcState::WM_CANMEJC, "WM_NANMEJC"}, {&CalcState::WM_CFIMEJC, "WM_NFIMEJC"},
        {&CalcState::WM_CICMEJC, "WM_NICMEJC"}, {&CalcState::WM_CIVMEJC, "WM_NIVMEJC"},
        {&CalcState::WM_CMEMEJC, "WM_NMEMEJC"}, {&CalcState::WM_CCAMEJC, "WM_NCAMEJC"},
        {&CalcState::WM_CDEMEJC, "WM_LDEMEJC"}, {&CalcState::WM_CANDEME, "WM_NANDEME"},
        {&CalcState::WM_CCODEME, "WM_NCODEME"}};
    return part == Part::Land ? land : construction;
}

// Linear search over every calculation variable. An unknown name throws std::logic_error instead
// of returning anything.
const VarInfo& infoOf(std::string_view name) {
    for (const VarInfo& v : calcVariables())
        if (v.name == name) return v;
    throw std::logic_error("variable desconocida: " + std::string(name));
}

// The name of a packed text variable's array, or nullptr for any other variable.
const char* packedArrayOf(std::string_view name) {
    // Built once on first use as twenty-six pairs of text name and array name. Both name lists
    // must keep the order of packPairs, because element i of each list is paired with entry i
    // there.
    static const std::vector<std::pair<std::string, std::string>> names = [] {
        std::vector<std::pair<std::string, std::string>> out;
        const char* land[] = {"WM_CFEMEJT", "WM_CIMMEJT", "WM_CIAMEJT", "WM_CAJMEJT", "WM_CANMEJT",
                              "WM_CFIMEJT", "WM_CICMEJT", "WM_CIVMEJT", "WM_CMEMEJT", "WM_CCAMEJT",
                              "WM_CDEMEJT", "WM_CANDEMT", "WM_CCODEMT"};
        const char* cons[] = {"WM_CFEMEJC", "WM_CIMMEJC", "WM_CIAMEJC", "WM_CAJMEJC", "WM_CANMEJC",
                              "WM_CFIMEJC", "WM_CICMEJC", "WM_CIVMEJC", "WM_CMEMEJC", "WM_CCAMEJC",
                              "WM_CDEMEJC", "WM_CANDEME", "WM_CCODEME"};
        for (int i = 0; i < 13; ++i) {
            out.emplace_back(land[i], packPairs(Part::Land)[static_cast<std::size_t>(i)].array);
            out.emplace_back(cons[i],
                             packPairs(Part::Construction)[static_cast<std::size_t>(i)].array);
        }
        return out;
    }();
    for (const auto& [text, array] : names)
        if (text == name) return array.c_str();
    return nullptr;
}

// Writes v as two bytes, low byte first, after cutting it to 16 bits. For example, 300 gives 0x2C
// then 0x01, and -1 gives 0xFF 0xFF.
void putInt16(std::string& out, int v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

int getInt16(std::string_view s, std::size_t at) {
    const auto u = static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                              (static_cast<unsigned char>(s[at + 1]) << 8));
    return static_cast<std::int16_t>(u);
}

// Only the three slot array types accept elements, each only its own kind. Any other declared type
// answers false, so checkFor refuses such an element and unpackPart replaces it.
bool elementFits(VarType arrayType, const VarValue& v) {
    switch (arrayType) {
    case VarType::DateSlots:
        return std::holds_alternative<Date>(v);
    case VarType::NumberSlots:
        return std::holds_alternative<Number>(v);
    case VarType::LogicalSlots:
        return std::holds_alternative<bool>(v);
    default:
        return false;
    }
}

// The value of a slot with nothing usable stored: today for dates, true for construction logical
// slots and false for land ones, zero for numbers and any other type.
VarValue initialElement(VarType arrayType, Part part, Date today) {
    switch (arrayType) {
    case VarType::DateSlots:
        return today;
    case VarType::LogicalSlots:
        return part == Part::Construction;
    default:
        return Number(0);
    }
}

// Reads all kSlots elements of each array through its VarInfo and replaces the paired text. The
// text therefore holds exactly kSlots elements, whatever it held before.
void packPart(CalcState& s, Part part) {
    for (const PackPair& p : packPairs(part)) {
        const VarInfo& array = infoOf(p.array);
        std::vector<VarValue> elements;
        for (int i = 0; i < kSlots; ++i) elements.push_back(array.getAt(s, i));
        s.*p.text = packArray(elements);
    }
}

void unpackPart(CalcState& s, Part part, Date today) {
    const auto& pairs = packPairs(part);
    // The amounts' array decides: none or ten elements (a calculation without
    // improvements, or of the older ten-slot screens) gives fresh slots.
    const auto amounts = unpackArray(s.*pairs[2].text);
    // A damaged amounts text unpacks to nothing and counts as zero, which also gives fresh slots.
    const std::size_t count = amounts ? amounts->size() : 0;
    // For example, a count of 20 keeps the stored elements, while 10 resets every array of the
    // part, not only the amounts.
    const bool fresh = count == 0 || count == 10;
    for (const PackPair& p : pairs) {
        const VarInfo& array = infoOf(p.array);
        std::vector<VarValue> elements;
        if (!fresh) {
            if (auto e = unpackArray(s.*p.text)) elements = std::move(*e);
        }
        for (int i = 0; i < kSlots; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // Elements past kSlots are dropped. Missing elements, wrong-kind ones and all elements
            // of a damaged text take initialElement.
            const bool stored = at < elements.size() && elementFits(array.type, elements[at]);
            array.setAt(s, i, stored ? elements[at] : initialElement(array.type, part, today));
        }
    }
}

bool typeFits(VarType declared, datastore::SavedType stored) {
    switch (declared) {
    case VarType::Text:
        return stored == datastore::SavedType::Text;
    case VarType::Number:
        return stored == datastore::SavedType::Number;
    case VarType::Date:
        return stored == datastore::SavedType::Date;
    case VarType::Logical:
        return stored == datastore::SavedType::Logical;
    case VarType::NumberOrText: // the better factors: an empty text until calculated
        return stored == datastore::SavedType::Number || stored == datastore::SavedType::Text;
    default:
        return false;
    }
}

// The screen's variables that a file may hold under a name: the saved ones, and the
// results of a run that a save leaves out but an older file may still hold.
std::vector<const VarInfo*> storedAs(std::string_view stored, Screen screen) {
    // Several variables can share one saved name, so one stored value may set all of them. A
    // variable that is neither saved nor runOnly never matches.
    std::vector<const VarInfo*> out;
    for (const VarInfo* v : screenVariables(screen))
        if ((v->saved() || v->runOnly) && v->savedName == stored) out.push_back(v);
    return out;
}

bool declaredBy(Screen screen, std::string_view name, datastore::SavedType type) {
    for (const VarInfo* v : storedAs(name, screen))
        if (typeFits(v->type, type)) return true;
    return false;
}

// Used while a file's case is still unknown: a record passes if any of the five with-deductions
// screens declares it. The check for the actual case follows in checkFor.
bool declaredByAny(std::string_view name, datastore::SavedType type) {
    for (CaseKind k : {CaseKind::SoloTerreno, CaseKind::SoloConstruccion,
                       CaseKind::TerrConstMisma8020, CaseKind::TerrConstMisma, CaseKind::TerrConst})
        if (declaredBy({k, true}, name, type)) return true;
    return false;
}

// Everything a screen checks of a file read before taking any of it: each record one
// of its variables, each packed text sound with elements of its array's type.
std::string checkFor(Screen screen, const std::vector<datastore::SavedVariable>& vars) {
    // Returns the first refusal in record order, as the text that follows "no puede abrirse: ". An
    // empty answer means the file may be taken.
    for (const auto& v : vars) {
        if (!declaredBy(screen, v.name, datastore::savedTypeOf(v.value)))
            return "guarda " + v.name + ", que el cálculo " + caseText(screen) + " no declara";
        const char* array = packedArrayOf(v.name);
        if (array == nullptr) continue;
        // Damage here means unpackArray answered nothing; an empty packed text passes as an array
        // of no elements.
        const auto elements = unpackArray(std::get<std::string>(v.value));
        if (!elements) return "el texto de " + v.name + " está dañado";
        for (const VarValue& e : *elements)
            if (!elementFits(infoOf(array).type, e))
                return "el texto de " + v.name + " guarda un elemento de otro tipo";
    }
    return {};
}

// Packed texts go to the file byte for byte, because their binary lengths must survive. Other
// texts are converted from UTF-8 to code page 1252, and fromFile does the reverse. Non-text values
// pass as they are.
datastore::SavedValue toFile(std::string_view name, const VarValue& v) {
    if (const auto* t = std::get_if<std::string>(&v))
        return packedArrayOf(name) ? *t : format::utf8ToCp1252(*t);
    return std::visit([](const auto& x) -> datastore::SavedValue { return x; }, v);
}

VarValue fromFile(std::string_view name, const datastore::SavedValue& v) {
    if (const auto* t = std::get_if<std::string>(&v))
        return packedArrayOf(name) ? *t : format::cp1252ToUtf8(*t);
    return std::visit([](const auto& x) -> VarValue { return x; }, v);
}

// Only screens with deductions have improvement arrays. Land-only screens have no construction
// part, construction-only screens have no land part, and combined screens have both.
bool hasPart(Screen screen, Part part) {
    if (!screen.withDeductions) return false;
    if (part == Part::Land) return screen.kind != CaseKind::SoloConstruccion;
    return screen.kind != CaseKind::SoloTerreno;
}

// Without a chooser the answer is empty, and both callers refuse that as an invalid name. The
// dialog starts in the calculos folder under the program folder.
std::string chooseName(SavedEnv& env, const std::filesystem::path& programFolder, bool save) {
    if (!env.chooseFile) return {};
    return env.chooseFile({kFilter, kTitle, programFolder / "calculos", save});
}

} // namespace

void setOpenSavedScreen(OpenSavedScreen open) {
    openHook() = std::move(open);
}

// For example, "dir/calc1" gives "dir/CALC1.MEC" and "calc1.mec" gives "CALC1.MEC". The suffix
// test runs after upper-casing.
std::filesystem::path savedCalculationPath(const std::string& chosen) {
    std::filesystem::path p(chosen);
    std::string name = format::UPPER(p.filename().string());
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".MEC") != 0) name += ".MEC";
    return p.parent_path() / name;
}

// The suffix is tested in any case and cut from the whole path as text, so "dir/CALC1.MEC" gives
// "dir/CALC1". A path without the suffix comes back unchanged.
std::filesystem::path savedCalculationBase(const std::filesystem::path& mec) {
    std::string s = mec.string();
    if (s.size() >= 4 && upperAscii(s.substr(s.size() - 4)) == ".MEC") s.resize(s.size() - 4);
    return s;
}

// For example, a single true packs to "A", 08 00, 01 00, then "L", 03 00, ".T.", eleven bytes in
// all; the 8 is 2 for the count plus the element's six bytes. Strings take letter C with their
// bytes unchanged.
std::string packArray(const std::vector<VarValue>& elements) {
    std::string body;
    for (const VarValue& e : elements) {
        std::string text;
        char letter = 'C';
        if (const auto* d = std::get_if<Date>(&e)) {
            letter = 'D';
            text = format::DTOC(*d);
        } else if (const auto* n = std::get_if<Number>(&e)) {
            letter = 'N';
            text = format::LTRIM(format::STR(*n));
        } else if (const auto* b = std::get_if<bool>(&e)) {
            letter = 'L';
            text = *b ? ".T." : ".F.";
        } else {
            text = std::get<std::string>(e);
        }
        body.push_back(letter);
        putInt16(body, static_cast<int>(text.size()));
        body += text;
    }
    std::string out = "A";
    putInt16(out, static_cast<int>(2 + body.size()));
    putInt16(out, static_cast<int>(elements.size()));
    return out + body;
}

// An empty text is a valid empty array, not damage. A text is damaged if it has an unknown letter,
// a length that runs past the end, or bytes left after the counted elements.
std::optional<std::vector<VarValue>> unpackArray(std::string_view packed) {
    std::vector<VarValue> out;
    if (packed.empty()) return out;
    if (packed.size() < 5 || packed[0] != 'A') return std::nullopt;
    const int total = getInt16(packed, 1);
    const int count = getInt16(packed, 3);
    // The total excludes the leading "A" and its own two bytes, so total + 3 must equal the size.
    if (total < 2 || count < 0 || static_cast<std::size_t>(total) + 3 != packed.size())
        return std::nullopt;
    std::size_t at = 5;
    for (int i = 0; i < count; ++i) {
        if (packed.size() - at < 3) return std::nullopt;
        const char letter = packed[at];
        const int len = getInt16(packed, at + 1);
        at += 3;
        if (len < 0 || static_cast<std::size_t>(len) > packed.size() - at) return std::nullopt;
        const std::string_view text = packed.substr(at, static_cast<std::size_t>(len));
        at += static_cast<std::size_t>(len);
        switch (letter) {
        case 'D':
            out.emplace_back(format::CTOD(text));
            break;
        case 'N':
            out.emplace_back(format::VAL(text));
            break;
        case 'L':
            // Any text other than .T. reads as false.
            out.emplace_back(text == ".T.");
            break;
        case 'C':
            out.emplace_back(std::string(text));
            break;
        default:
            return std::nullopt;
        }
    }
    if (at != packed.size()) return std::nullopt;
    return out;
}

// These only pack. GRABACALCULO takes the texts as they stand in the state, so callers pack before
// saving.
void BAJAVARMEJTERR(CalcState& s) {
    packPart(s, Part::Land);
}
void BAJAVARMEJCONST(CalcState& s) {
    packPart(s, Part::Construction);
}
void CARGAVARMEJTERR(CalcState& s, Date today) {
    unpackPart(s, Part::Land, today);
}
void CARGAVARMEJCONST(CalcState& s, Date today) {
    unpackPart(s, Part::Construction, today);
}

// Checks run in order: a chosen name, then a finished calculation, then both work tables; each
// failure shows its message and writes nothing. Only variables marked saved are written, each read
// through its getter together with the handover.
bool GRABACALCULO(SavedEnv& env, const CalcState& s, Screen screen,
                  const std::filesystem::path& programFolder) {
    const std::string chosen = chooseName(env, programFolder, true);
    if (format::ALLTRIM(chosen).empty()) {
        env.ui.alert("Nombre invalido");
        return false;
    }
    if (!s.WLYACALCULADO) {
        env.ui.alert("No se ha efectuado calculo");
        return false;
    }
    tables::WorkArea* sellers = env.db.find("AuxVen");
    tables::WorkArea* buyers = env.db.find("AuxAdq");
    if (sellers == nullptr || buyers == nullptr) {
        env.ui.stop("Las tablas de enajenantes y adquirientes no están abiertas");
        return false;
    }
    const std::filesystem::path mec = savedCalculationPath(chosen);
    const std::filesystem::path base = savedCalculationBase(mec);
    // Each of the three files, where an existing one of the name in another case is the
    // one replaced (the reopening finds names in any case).
    std::vector<std::filesystem::path> finals = {mec, base.string() + "E.dbf",
                                                 base.string() + "A.dbf"};
    // Lists the files found one per line for the replacement question; when none exist, no
    // question is asked.
    std::string existing;
    for (auto& f : finals) {
        if (const auto found = findNoCase(f); !found.empty()) {
            f = found;
            existing += "\n" + f.string();
        }
    }
    // An acquisition saved as "X" and an alienation saved as "XA" share table names.
    if (!existing.empty() &&
        !env.ui.yesNo("Ya existen estos archivos:" + existing + "\n¿Desea reemplazarlos?",
                      "Grabar calculo", false))
        return false;

    std::vector<datastore::SavedVariable> vars;
    for (const VarInfo* v : screenVariables(screen)) {
        if (!v->saved()) continue;
        vars.push_back({v->name, toFile(v->name, v->get(s, env.handover))});
    }
    const std::string bytes = datastore::ENCODESAVEDVARS(vars, "WM");

    // Each file is written to a temporary beside its final name. COMMITSTAGED runs only after all
    // three writes succeed, and on any failure every temporary is discarded.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> staged;
    for (const auto& f : finals) staged.emplace_back(datastore::TEMPBESIDE(f), f);
    tables::Status st = datastore::WRITEFILEREPLACING(staged[0].first, bytes);
    if (st) st = sellers->copyTo(staged[1].first);
    if (st) st = buyers->copyTo(staged[2].first);
    if (st) st = datastore::COMMITSTAGED(staged);
    if (!st) {
        datastore::DISCARDSTAGED(staged);
        env.ui.stop("No se pudo guardar el calculo: " + st.message);
        return false;
    }
    env.ui.info("El archivo fue almacenado en " + mec.string());
    return true;
}

// No table is changed until the .MEC is found, read and checked whole against the case it names,
// and both table copies are found and open.
void ABRECALCULO(SavedEnv& env, const std::filesystem::path& programFolder) {
    const std::string chosen = chooseName(env, programFolder, false);
    if (format::ALLTRIM(chosen).empty()) {
        env.ui.alert("Nombre invalido");
        return;
    }
    const std::filesystem::path mec = findNoCase(savedCalculationPath(chosen));
    if (mec.empty()) {
        env.ui.alert("Archivo inexistente");
        return;
    }
    const std::filesystem::path base = savedCalculationBase(mec);
    const std::filesystem::path sellersCopy = findNoCase(base.string() + "E.dbf");
    const std::filesystem::path buyersCopy = findNoCase(base.string() + "A.dbf");
    if (sellersCopy.empty() || buyersCopy.empty()) {
        env.ui.alert("Archivo inexistente");
        return;
    }
    const std::string refused = "El archivo " + mec.string() + " no puede abrirse: ";
    const datastore::SavedRead read = datastore::READSAVEDVARS(mec, declaredByAny);
    if (!read.ok) {
        env.ui.stop(refused + read.message + ".");
        return;
    }
    // The case decides the screen; an unknown one opens nothing and changes nothing.
    std::optional<Screen> screen;
    // The case is the stored WM_CTIPOCA text, converted to UTF-8 before matching; if it occurs
    // more than once, the last one decides.
    for (const auto& v : read.vars)
        if (v.name == "WM_CTIPOCA")
            if (const auto* t = std::get_if<std::string>(&v.value))
                screen = screenOfCaseText(format::cp1252ToUtf8(*t));
    if (!screen) {
        env.ui.alert("El archivo " + mec.string() +
                     " no guarda un tipo de calculo conocido; no se abrio ningun calculo.");
        return;
    }
    if (const std::string why = checkFor(*screen, read.vars); !why.empty()) {
        env.ui.stop(refused + why + ".");
        return;
    }
    tables::WorkArea* sellers = env.db.find("AuxVen");
    tables::WorkArea* buyers = env.db.find("AuxAdq");
    if (sellers == nullptr || buyers == nullptr) {
        env.ui.stop("Las tablas de enajenantes y adquirientes no están abiertas");
        return;
    }
    // Both copies must open before either work table is emptied.
    for (const auto& copy : {sellersCopy, buyersCopy}) {
        // Each copy is opened under a temporary alias and closed at once, only to learn whether it
        // opens.
        tables::Status s = env.db.open(copy.string(), "__copia_calculo", tables::OpenMode::Shared);
        env.db.close("__copia_calculo");
        if (!s) {
            env.ui.stop(refused + s.message + ".");
            return;
        }
    }
    // The status chain stops at the first failure, and both tables are rewound whichever step
    // failed.
    tables::Status s = sellers->zap();
    if (s) s = sellers->appendFrom(sellersCopy);
    if (s) s = buyers->zap();
    if (s) s = buyers->appendFrom(buyersCopy);
    sellers->goTop();
    buyers->goTop();
    if (!s) {
        env.ui.stop("No se pudieron cargar las tablas del calculo: " + s.message);
        return;
    }
    // The base passed comes from the .MEC as found on disk, so the screen's LEECALCULO reads that
    // same file.
    if (openHook()) openHook()(*screen, programFolder, base);
}

// Uses this screen's own read filter and checks, then works on copies of the state and handover.
// Each file value goes to every variable that shares its saved name, and the improvement arrays
// are unpacked last.
bool LEECALCULO(SavedEnv& env, CalcState& s, Screen screen, const std::filesystem::path& base,
                Date today) {
    const std::filesystem::path mec = findNoCase(base.string() + ".MEC");
    if (mec.empty()) {
        env.ui.alert("Archivo inexistente");
        return false;
    }
    const std::string refused = "El archivo " + mec.string() + " no puede abrirse: ";
    const datastore::SavedRead read =
        datastore::READSAVEDVARS(mec, [screen](std::string_view n, datastore::SavedType t) {
            return declaredBy(screen, n, t);
        });
    if (!read.ok) {
        env.ui.stop(refused + read.message + ".");
        return false;
    }
    if (const std::string why = checkFor(screen, read.vars); !why.empty()) {
        env.ui.stop(refused + why + ".");
        return false;
    }
    // Taken into copies first: the open calculation stays as it was on any fault.
    CalcState next = s;
    HandoverState handover = env.handover;
    for (const auto& v : read.vars) {
        const VarValue value = fromFile(v.name, v.value);
        for (const VarInfo* target : storedAs(v.name, screen)) target->set(next, handover, value);
    }
    if (hasPart(screen, Part::Land)) CARGAVARMEJTERR(next, today);
    if (hasPart(screen, Part::Construction)) CARGAVARMEJCONST(next, today);
    // A reopened calculation counts as not yet calculated, so GRABACALCULO refuses it until it is
    // run again.
    next.WLYACALCULADO = false;
    s = std::move(next);
    env.handover = handover;
    return true;
}

} // namespace alienation
