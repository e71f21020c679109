/*
 * Compiles an xBase expression text, such as a tag's key or FOR condition, against a table's field
 * layout into a typed tree of Expression::Node, and evaluates that tree on the raw bytes of one
 * record. Parser descends by precedence from .or. through .and., negation, one comparison and + or
 * -, down to literals, fields and function calls. It checks types as it builds, so evalNode does
 * no checks of its own. Each node also records size, the most characters a character result can
 * hold, which gives a key its length.
 */
#include "platform/tables/expression.h"
#include "platform/format/text.h"

#include "platform/format/date.h"
#include "platform/format/number.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tables {

namespace {} // namespace

// Blanks and NUL bytes around the text are ignored, and all-blank text gives 0. A leading "+" is
// skipped because from_chars does not accept one. Text with no number gives 0, and text after a
// number is ignored, so "12.5x" gives 12.5.
double parseNumber(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\0')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
    if (b == e) return 0.0;
    if (text[b] == '+') ++b;
    double v = 0.0;
    auto r = std::from_chars(text.data() + b, text.data() + e, v);
    if (r.ec != std::errc()) return 0.0;
    return v;
}

// Maps byte for byte, so the length never changes. ASCII letters move by 32 and the other listed
// bytes by fixed offsets; every other byte is kept as it is.
std::string upper1252(std::string_view s) {
    std::string r(s);
    for (char& ch : r) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 32);
        else if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<unsigned char>(c - 32);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            c = static_cast<unsigned char>(c - 16); // š œ ž
        else if (c == 0xFF)
            c = 0x9F; // ÿ
        ch = static_cast<char>(c);
    }
    return r;
}

// The inverse mapping of upper1252, also byte for byte.
std::string lower1252(std::string_view s) {
    std::string r(s);
    for (char& ch : r) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + 32);
        else if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
            c = static_cast<unsigned char>(c + 32);
        else if (c == 0x8A || c == 0x8C || c == 0x8E)
            c = static_cast<unsigned char>(c + 16); // Š Œ Ž
        else if (c == 0x9F)
            c = 0xFF; // Ÿ
        ch = static_cast<char>(c);
    }
    return r;
}

struct Expression::Node {
    enum class Kind {
        Field,
        Text,
        Number,
        Logical,
        Not,
        And,
        Or,
        Plus,
        Minus,
        Compare,
        StrZero,
        Str,
        DToS,
        Upper,
        Lower,
        Deleted,
        Left,
        Right,
        Substr,
        RTrim,
        LTrim,
        AllTrim,
        PadL,
        PadR,
        Iif
    };
    enum class Op { Eq, ExactEq, Ne, Lt, Le, Gt, Ge };
    // type is fixed by the parser; evaluation fills a Value of the same type.
    Kind kind = Kind::Text;
    Type type = Type::Char;
    int field = -1; // Field: offset and width below
    int offset = 0;
    int width = 0;
    char fieldType = 'C';
    std::string text;
    double number = 0;
    // Defaults apply when an optional argument is left out: str(Numero) formats with width 10 and
    // no decimals.
    int w = 10, d = 0; // str, strZero; left, right, substr (start in d), padL, padR
    // Char sizes add up across "+": a C(3) field plus "x" has size 4.
    int size = 0;      // Char: the most characters the value holds (a key's length)
    Op op = Op::Eq;
    std::vector<std::unique_ptr<Node>> args;
};

namespace {

using Node = Expression::Node;
using Type = Expression::Type;
using Value = Expression::Value;

class Parser {
public:
    Parser(std::string_view text, const std::vector<FieldLayout>& fields)
        : mText(text), mFields(fields) {}

    // Anything left over after a whole expression is an error. Once any error has been recorded,
    // no tree is returned, even if one was built.
    std::unique_ptr<Node> parse(std::string& error) {
        auto n = parseOr();
        skipBlanks();
        if (n && mPos < mText.size())
            fail("texto sobrante en la posición " + std::to_string(mPos + 1));
        error = mError;
        return mError.empty() ? std::move(n) : nullptr;
    }

private:
    // Only the first failure is kept, so the message names the innermost cause rather than the
    // callers that gave up after it.
    void fail(const std::string& why) {
        if (mError.empty()) mError = why;
    }
    void skipBlanks() {
        while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos]))) ++mPos;
    }
    bool eat(char c) {
        skipBlanks();
        if (mPos < mText.size() && mText[mPos] == c) {
            ++mPos;
            return true;
        }
        return false;
    }
    // Compares without regard to case; callers pass words in lower case.
    bool eatWord(std::string_view w) {
        skipBlanks();
        if (mText.size() - mPos >= w.size() &&
            format::lowerAscii(mText.substr(mPos, w.size())) == w) {
            mPos += w.size();
            return true;
        }
        return false;
    }
    static std::unique_ptr<Node> binary(Node::Kind k, Type t, std::unique_ptr<Node> l,
                                        std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->type = t;
        n->args.push_back(std::move(l));
        n->args.push_back(std::move(r));
        return n;
    }

    // .or. binds loosest and both sides must be logical. The chain folds to the left, so a .or. b
    // .or. c becomes (a .or. b) .or. c.
    std::unique_ptr<Node> parseOr() {
        auto left = parseAnd();
        while (left && eatWord(".or.")) {
            auto right = parseAnd();
            if (!right) return nullptr;
            if (left->type != Type::Logical || right->type != Type::Logical) {
                fail(".or. entre valores que no son lógicos");
                return nullptr;
            }
            left = binary(Node::Kind::Or, Type::Logical, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd() {
        auto left = parseNot();
        while (left && eatWord(".and.")) {
            auto right = parseNot();
            if (!right) return nullptr;
            if (left->type != Type::Logical || right->type != Type::Logical) {
                fail(".and. entre valores que no son lógicos");
                return nullptr;
            }
            left = binary(Node::Kind::And, Type::Logical, std::move(left), std::move(right));
        }
        return left;
    }

    // "!" counts as a negation only when it is not the start of "!=" and some text follows it.
    // Negations nest through recursion, and "! deleted()" becomes Not over Deleted.
    std::unique_ptr<Node> parseNot() {
        skipBlanks();
        const bool bang = mPos + 1 < mText.size() && mText[mPos] == '!' && mText[mPos + 1] != '=';
        if ((bang && eat('!')) || eatWord(".not.")) {
            auto child = parseNot();
            if (!child) return nullptr;
            if (child->type != Type::Logical) {
                fail("negación de un valor que no es lógico");
                return nullptr;
            }
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Not;
            n->type = Type::Logical;
            n->args.push_back(std::move(child));
            return n;
        }
        return parseCompare();
    }

    // The two-character operators are tried before the one-character ones, so "<=" is never read
    // as "<" followed by "=". "#" is another form of "!=".
    bool compareOp(Node::Op& op) {
        skipBlanks();
        auto two = [&](const char* t) {
            if (mText.substr(mPos, 2) != t) return false;
            mPos += 2;
            return true;
        };
        if (two("=="))
            op = Node::Op::ExactEq;
        else if (two("!=") || two("<>"))
            op = Node::Op::Ne;
        else if (two("<="))
            op = Node::Op::Le;
        else if (two(">="))
            op = Node::Op::Ge;
        else if (eat('#'))
            op = Node::Op::Ne;
        else if (eat('='))
            op = Node::Op::Eq;
        else if (eat('<'))
            op = Node::Op::Lt;
        else if (eat('>'))
            op = Node::Op::Gt;
        else
            return false;
        return true;
    }

    // Only one comparison per level: in "a = b = c" the trailing "= c" is left over and parse
    // fails. Logical values compare only by =, == and !=.
    std::unique_ptr<Node> parseCompare() {
        auto left = parsePlus();
        Node::Op op;
        if (left && compareOp(op)) {
            auto right = parsePlus();
            if (!right) return nullptr;
            const bool sameKind = left->type == right->type;
            if (!sameKind || (left->type == Type::Logical && op != Node::Op::Eq &&
                              op != Node::Op::ExactEq && op != Node::Op::Ne)) {
                fail("comparación entre tipos distintos");
                return nullptr;
            }
            auto n = binary(Node::Kind::Compare, Type::Logical, std::move(left), std::move(right));
            n->op = op;
            return n;
        }
        return left;
    }

    // Numbers take + and -, texts only +, and both sides must have the same type. The loop folds
    // to the left, so 5 - 2 - 1 gives 2.
    std::unique_ptr<Node> parsePlus() {
        auto left = parsePrimary();
        for (;;) {
            if (!left) return nullptr;
            const bool plus = eat('+');
            if (!plus && !eat('-')) return left;
            auto right = parsePrimary();
            if (!right) return nullptr;
            const bool ok = left->type == right->type &&
                            (left->type == Type::Numeric || (plus && left->type == Type::Char));
            if (!ok) {
                fail(std::string("\"") + (plus ? '+' : '-') + "\" entre tipos que no se suman");
                return nullptr;
            }
            const int size = left->size + right->size;
            const Type type = left->type;
            left = binary(plus ? Node::Kind::Plus : Node::Kind::Minus, type, std::move(left),
                          std::move(right));
            left->size = size;
        }
    }

    std::unique_ptr<Node> parsePrimary() {
        skipBlanks();
        if (mPos >= mText.size()) {
            fail("expresión incompleta");
            return nullptr;
        }
        char c = mText[mPos];
        // A parenthesised expression returns its inner node itself, so "!(deleted())" builds the
        // same tree as "! deleted()".
        if (c == '(') {
            ++mPos;
            auto n = parseOr();
            if (n && !eat(')')) fail("falta \")\"");
            return mError.empty() ? std::move(n) : nullptr;
        }
        // Either quote may open a text, which runs to the next quote of the same kind. There is no
        // escape, so a text cannot hold its own quote.
        if (c == '"' || c == '\'') {
            std::size_t end = mText.find(c, mPos + 1);
            if (end == std::string_view::npos) {
                fail("texto sin cerrar");
                return nullptr;
            }
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Text;
            n->type = Type::Char;
            n->text = std::string(mText.substr(mPos + 1, end - mPos - 1));
            n->size = static_cast<int>(n->text.size());
            mPos = end + 1;
            return n;
        }
        // These are tried before the number branch below, which also accepts a leading ".".
        for (const char* t : {".t.", ".f.", ".y.", ".n."}) {
            if (eatWord(t)) {
                auto n = std::make_unique<Node>();
                n->kind = Node::Kind::Logical;
                n->type = Type::Logical;
                n->number = (t[1] == 't' || t[1] == 'y') ? 1 : 0;
                return n;
            }
        }
        // Only a number literal may follow "-" here, so "-5" works but "-Numero" fails.
        if (c == '-') { // a negative number literal
            ++mPos;
            auto n = parsePrimary();
            if (!n) return nullptr;
            if (n->kind != Node::Kind::Number) {
                fail("\"-\" delante de algo que no es un número");
                return nullptr;
            }
            n->number = -n->number;
            return n;
        }
        // Digits and dots are taken together and parseNumber reads them, so "1.2.3" becomes 1.2.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            std::size_t b = mPos;
            while (mPos < mText.size() &&
                   (std::isdigit(static_cast<unsigned char>(mText[mPos])) || mText[mPos] == '.'))
                ++mPos;
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Number;
            n->type = Type::Numeric;
            n->number = parseNumber(mText.substr(b, mPos - b));
            return n;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t b = mPos;
            while (mPos < mText.size() &&
                   (std::isalnum(static_cast<unsigned char>(mText[mPos])) || mText[mPos] == '_'))
                ++mPos;
            std::string word = format::lowerAscii(mText.substr(b, mPos - b));
            skipBlanks();
            // A name followed by "(" is a function call; otherwise it must be a field.
            if (mPos < mText.size() && mText[mPos] == '(') {
                ++mPos;
                return parseCall(word);
            }
            // Field names match without regard to case, and the first matching field is used.
            for (std::size_t i = 0; i < mFields.size(); ++i) {
                if (format::lowerAscii(mFields[i].def.name) != word) continue;
                const FieldLayout& f = mFields[i];
                auto n = std::make_unique<Node>();
                n->kind = Node::Kind::Field;
                n->field = static_cast<int>(i);
                n->offset = f.offset;
                n->width = f.def.width;
                n->fieldType = f.def.type;
                switch (f.def.type) {
                case 'C':
                    n->type = Type::Char;
                    n->size = f.def.width;
                    break;
                case 'N':
                case 'F':
                    n->type = Type::Numeric;
                    break;
                case 'D':
                    n->type = Type::Date;
                    break;
                case 'L':
                    n->type = Type::Logical;
                    break;
                default:
                    fail("el campo " + f.def.name + " es de un tipo que no se evalúa");
                    return nullptr;
                }
                return n;
            }
            fail("campo desconocido \"" + std::string(mText.substr(b, mPos - b)) + "\"");
            return nullptr;
        }
        fail(std::string("carácter inesperado \"") + c + "\"");
        return nullptr;
    }

    // Arguments are full expressions separated by commas; an empty "()" gives no arguments.
    std::unique_ptr<Node> parseCall(const std::string& name) {
        std::vector<std::unique_ptr<Node>> args;
        if (!eat(')')) {
            do {
                auto a = parseOr();
                if (!a) return nullptr;
                args.push_back(std::move(a));
            } while (eat(','));
            if (!eat(')')) {
                fail("falta \")\" en " + name + "()");
                return nullptr;
            }
        }
        auto n = std::make_unique<Node>();
        // Widths, decimals, starts and lengths must be number literals within [lo, hi], because
        // they fix the result's size at compile time. A fraction is cut off. An argument that is
        // left out keeps the value already in out.
        auto constInt = [&](std::size_t i, int& out, int lo, int hi) {
            if (args.size() <= i) return true;
            if (args[i]->kind != Node::Kind::Number) {
                fail(name + "(): el ancho y los decimales deben ser constantes");
                return false;
            }
            int v = static_cast<int>(args[i]->number);
            if (v < lo || v > hi) {
                fail(name + "(): ancho o decimales fuera de rango");
                return false;
            }
            out = v;
            return true;
        };
        auto argIs = [&](std::size_t i, Type t) { return args.size() > i && args[i]->type == t; };
        const int size0 = args.empty() ? 0 : args[0]->size;
        // strZero(Numero,3) gets w = 3 and size 3. A missing width leaves the node's default of
        // 10.
        if (name == "strzero" || name == "str") {
            if (args.empty() || args.size() > 3 || args[0]->type != Type::Numeric) {
                fail(name + "() espera un número");
                return nullptr;
            }
            n->kind = name == "str" ? Node::Kind::Str : Node::Kind::StrZero;
            n->type = Type::Char;
            if (!constInt(1, n->w, 1, 240) || !constInt(2, n->d, 0, 20)) return nullptr;
            n->size = n->w;
        } else if (name == "dtos") {
            if (args.size() != 1 || args[0]->type != Type::Date) {
                fail("dToS() espera una fecha");
                return nullptr;
            }
            n->kind = Node::Kind::DToS;
            n->type = Type::Char;
            n->size = 8;
        } else if (name == "upper" || name == "lower" || name == "trim" || name == "rtrim" ||
                   name == "ltrim" || name == "alltrim") {
            if (args.size() != 1 || args[0]->type != Type::Char) {
                fail(name + "() espera un texto");
                return nullptr;
            }
            // "trim" falls through to RTrim. The size stays the argument's size, as an upper bound
            // for the trimmed text.
            n->kind = name == "upper"     ? Node::Kind::Upper
                      : name == "lower"   ? Node::Kind::Lower
                      : name == "ltrim"   ? Node::Kind::LTrim
                      : name == "alltrim" ? Node::Kind::AllTrim
                                          : Node::Kind::RTrim;
            n->type = Type::Char;
            n->size = size0;
        } else if (name == "left" || name == "right" || name == "padl" || name == "padr") {
            const bool pad = name[0] == 'p';
            if (args.size() < 2 || args.size() > (pad ? 3u : 2u) || !argIs(0, Type::Char) ||
                (args.size() == 3 && !argIs(2, Type::Char))) {
                fail(name + "() espera un texto y un largo");
                return nullptr;
            }
            if (!constInt(1, n->w, 0, 240)) return nullptr;
            n->kind = name == "left"    ? Node::Kind::Left
                      : name == "right" ? Node::Kind::Right
                      : name == "padl"  ? Node::Kind::PadL
                                        : Node::Kind::PadR;
            n->type = Type::Char;
            // A pad is always exactly w long. For left and right, w = 10 on a C(5) field gives
            // size 5.
            n->size = pad ? n->w : std::min(n->w, size0);
            if (args.size() == 3) {
                // Only the first byte of a literal third argument is used for padding. A
                // non-literal or empty one pads with a blank.
                n->text = args[2]->kind == Node::Kind::Text ? args[2]->text : " ";
                if (n->text.empty()) n->text = " ";
            } else {
                n->text = " ";
            }
        } else if (name == "substr") {
            if (args.size() < 2 || args.size() > 3 || !argIs(0, Type::Char)) {
                fail("substr() espera un texto, un inicio y un largo");
                return nullptr;
            }
            int start = 1, len = -1;
            if (!constInt(1, start, 1, 65535)) return nullptr;
            if (args.size() == 3 && !constInt(2, len, 0, 240)) return nullptr;
            n->kind = Node::Kind::Substr;
            n->type = Type::Char;
            n->d = start;
            // Example with a C(5) field: substr(Codigo,2) gives rest 4, w 4, size 4;
            // substr(Codigo,2,10) keeps w 10 but size 4.
            const int rest = std::max(0, size0 - start + 1);
            n->w = len < 0 ? rest : len;
            n->size = std::min(n->w, rest);
        } else if (name == "iif" || name == "iff") {
            if (args.size() != 3 || !argIs(0, Type::Logical) || args[1]->type != args[2]->type) {
                fail("iif() espera una condición y dos valores del mismo tipo");
                return nullptr;
            }
            n->kind = Node::Kind::Iif;
            n->type = args[1]->type;
            n->size = std::max(args[1]->size, args[2]->size);
        } else if (name == "deleted") {
            if (!args.empty()) {
                fail("deleted() no lleva argumentos");
                return nullptr;
            }
            n->kind = Node::Kind::Deleted;
            n->type = Type::Logical;
        } else {
            fail("función desconocida " + name + "()");
            return nullptr;
        }
        n->args = std::move(args);
        return n;
    }

    std::string_view mText;
    const std::vector<FieldLayout>& mFields;
    std::size_t mPos = 0;
    std::string mError;
};

// Writes the result into out, which may hold an earlier value. Every case sets what its type
// needs, and children may use out as scratch.
void evalNode(const Node& n, const char* rec, Value& out) {
    switch (n.kind) {
    case Node::Kind::Field: {
        // Fields are read straight from the record at the offset and width recorded when the
        // expression was compiled.
        std::string_view raw(rec + n.offset, static_cast<std::size_t>(n.width));
        out.type = n.type;
        switch (n.type) {
        case Type::Char:
            out.text.assign(raw);
            break;
        case Type::Numeric:
            out.number = parseNumber(raw);
            break;
        case Type::Date:
            // Dates are carried as day numbers, so they compare and add as numbers.
            out.number = format::STOD(raw).dayNumber();
            break;
        case Type::Logical:
            // The logical is true only for T, t, Y or y in the field's first byte.
            out.logical = raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y';
            break;
        }
        return;
    }
    case Node::Kind::Text:
        out.type = Type::Char;
        out.text = n.text;
        return;
    case Node::Kind::Number:
        out.type = Type::Numeric;
        out.number = n.number;
        return;
    case Node::Kind::Logical:
        out.type = Type::Logical;
        out.logical = n.number != 0;
        return;
    case Node::Kind::Not:
        evalNode(*n.args[0], rec, out);
        out.logical = !out.logical;
        return;
    case Node::Kind::And:
    case Node::Kind::Or: {
        evalNode(*n.args[0], rec, out);
        // Short circuit: .or. stops when the left side is true and .and. when it is false. The
        // result is then the last side evaluated.
        if (out.logical == (n.kind == Node::Kind::Or)) return;
        evalNode(*n.args[1], rec, out);
        return;
    }
    case Node::Kind::Minus: {
        evalNode(*n.args[0], rec, out);
        Value r;
        evalNode(*n.args[1], rec, r);
        out.number -= r.number;
        return;
    }
    case Node::Kind::Compare: {
        Value l, r;
        evalNode(*n.args[0], rec, l);
        evalNode(*n.args[1], rec, r);
        int c = 0;
        if (l.type == Type::Char) {
            if (n.op == Node::Op::ExactEq) {
                // == compares exact bytes, so "AB" == "AB " is false. c is only 0 or 1 here, which
                // is enough because == never asks for an order.
                c = l.text == r.text ? 0 : 1;
            } else {
                // Texts compare as if the shorter were filled with blanks.
                const std::size_t len = std::max(l.text.size(), r.text.size());
                l.text.resize(len, ' ');
                r.text.resize(len, ' ');
                c = std::memcmp(l.text.data(), r.text.data(), len);
            }
        } else if (l.type == Type::Logical) {
            // The parser allows only =, == and != between logicals, so 0 or 1 is enough.
            c = l.logical == r.logical ? 0 : 1;
        } else {
            // Numbers and dates (day numbers) compare by value.
            c = l.number < r.number ? -1 : (l.number > r.number ? 1 : 0);
        }
        bool v = false;
        switch (n.op) {
        case Node::Op::Eq:
        case Node::Op::ExactEq:
            v = c == 0;
            break;
        case Node::Op::Ne:
            v = c != 0;
            break;
        case Node::Op::Lt:
            v = c < 0;
            break;
        case Node::Op::Le:
            v = c <= 0;
            break;
        case Node::Op::Gt:
            v = c > 0;
            break;
        case Node::Op::Ge:
            v = c >= 0;
            break;
        }
        out.type = Type::Logical;
        out.logical = v;
        return;
    }
    case Node::Kind::Lower:
        evalNode(*n.args[0], rec, out);
        out.text = lower1252(out.text);
        return;
    case Node::Kind::Left:
    case Node::Kind::Right:
    case Node::Kind::Substr: {
        evalNode(*n.args[0], rec, out);
        const std::size_t len = out.text.size();
        const std::size_t w = static_cast<std::size_t>(n.w);
        // With "ABCDE" and w 2, left gives "AB" and right erases 3 bytes from the front, giving
        // "DE". The widths come from literals checked at compile time.
        if (n.kind == Node::Kind::Left)
            out.text.resize(std::min(len, w));
        else if (n.kind == Node::Kind::Right)
            out.text.erase(0, len - std::min(len, w));
        else {
            // substr starts at byte d (1-based). A start past the end gives "", and substr clips
            // the length at the end.
            const std::size_t from = static_cast<std::size_t>(n.d - 1);
            out.text = from >= len ? std::string() : out.text.substr(from, w);
        }
        return;
    }
    case Node::Kind::RTrim:
    case Node::Kind::LTrim:
    case Node::Kind::AllTrim: {
        evalNode(*n.args[0], rec, out);
        // Only blanks (' ') are trimmed, not NUL bytes or other spaces.
        if (n.kind != Node::Kind::LTrim) {
            std::size_t e = out.text.size();
            while (e > 0 && out.text[e - 1] == ' ') --e;
            out.text.resize(e);
        }
        if (n.kind != Node::Kind::RTrim) {
            std::size_t b = 0;
            while (b < out.text.size() && out.text[b] == ' ') ++b;
            out.text.erase(0, b);
        }
        return;
    }
    case Node::Kind::PadL:
    case Node::Kind::PadR: {
        evalNode(*n.args[0], rec, out);
        const std::size_t w = static_cast<std::size_t>(n.w);
        if (out.text.size() >= w) {
            // Too long: padL keeps the right end, padR the left one.
            out.text = n.kind == Node::Kind::PadL ? out.text.substr(out.text.size() - w)
                                                  : out.text.substr(0, w);
        } else if (n.kind == Node::Kind::PadL) {
            // Pads with the first byte of the pad text, so padL("7",3,"0") gives "007".
            out.text.insert(0, w - out.text.size(), n.text[0]);
        } else {
            out.text.append(w - out.text.size(), n.text[0]);
        }
        return;
    }
    case Node::Kind::Iif: {
        Value c;
        evalNode(*n.args[0], rec, c);
        // Only the chosen branch is evaluated.
        evalNode(*n.args[c.logical ? 1 : 2], rec, out);
        return;
    }
    case Node::Kind::Plus: {
        evalNode(*n.args[0], rec, out);
        Value r;
        evalNode(*n.args[1], rec, r);
        if (out.type == Type::Char)
            out.text += r.text;
        else
            out.number += r.number;
        return;
    }
    case Node::Kind::StrZero:
    case Node::Kind::Str: {
        Value a;
        evalNode(*n.args[0], rec, a);
        out.type = Type::Char;
        // Fast path for a whole number that is not negative, with no decimals and at most 18
        // digits. Everything else goes through format::STR or format::STRZERO.
        if (n.kind == Node::Kind::StrZero && n.d == 0 && n.w <= 18 && a.number >= 0 &&
            a.number < 1e18 &&
            a.number == static_cast<double>(static_cast<std::uint64_t>(a.number))) {
            // A whole number that is not negative, the usual key ("strZero(Numero,3)"):
            // its digits with zeros in front; the general formatting for the rest.
            std::uint64_t v = static_cast<std::uint64_t>(a.number);
            out.text.assign(static_cast<std::size_t>(n.w), '0');
            // Digits fill the width from the right over the zeros: strZero(7,3) gives "007", and 0
            // leaves "000" because the loop never runs.
            for (int i = n.w - 1; i >= 0 && v > 0; --i, v /= 10)
                out.text[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
            // Digits left over mean the number is wider than w: strZero(1234,3) fills 4, 3, 2 and
            // still holds 1, so it gives "***".
            if (v > 0) out.text.assign(static_cast<std::size_t>(n.w), '*'); // does not fit
            return;
        }
        out.text = n.kind == Node::Kind::Str ? format::STR(a.number, n.w, n.d)
                                             : format::STRZERO(a.number, n.w, n.d);
        return;
    }
    case Node::Kind::DToS: {
        Value a;
        evalNode(*n.args[0], rec, a);
        out.type = Type::Char;
        // Day number 0 gives eight blanks, so the text keeps the 8 characters that size promises.
        out.text =
            a.number == 0
                ? std::string(8, ' ')
                : format::DTOS(format::Date::fromDayNumber(static_cast<std::int32_t>(a.number)));
        return;
    }
    case Node::Kind::Upper:
        evalNode(*n.args[0], rec, out);
        out.text = upper1252(out.text);
        return;
    case Node::Kind::Deleted:
        out.type = Type::Logical;
        // A record whose first byte is '*' counts as deleted.
        out.logical = rec[0] == '*';
        return;
    }
}

} // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Status Expression::compile(std::string_view text, const std::vector<FieldLayout>& fields,
                           Expression& out) {
    // Empty or all-blank text fails before parsing. On any failure, out is left as it was.
    bool blank = true;
    for (char c : text) blank = blank && std::isspace(static_cast<unsigned char>(c));
    if (blank) return Status::failure("Expresión vacía");
    Parser p(text, fields);
    std::string error;
    auto root = p.parse(error);
    if (!root)
        return Status::failure("No se puede evaluar la expresión \"" + std::string(text) +
                               "\": " + error);
    out.mRoot = std::move(root);
    out.mText = std::string(text);
    return Status::success();
}

Expression::Type Expression::type() const {
    // An expression that was never compiled reads as character, size 0.
    return mRoot ? mRoot->type : Type::Char;
}

int Expression::size() const {
    return mRoot ? mRoot->size : 0;
}

bool Expression::isNotDeleted() const {
    // True only when the whole tree is a negation of deleted(). This holds for "! deleted()",
    // ".not. deleted()" and "!(deleted())", but not for a larger condition that contains it.
    return mRoot && mRoot->kind == Node::Kind::Not && mRoot->args[0]->kind == Node::Kind::Deleted;
}

Expression::Value Expression::eval(const char* record) const {
    Value v;
    // With no compiled tree, the result is a default Value.
    if (mRoot) evalNode(*mRoot, record, v);
    return v;
}

} // namespace tables
