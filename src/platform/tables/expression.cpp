#include "platform/tables/expression.h"
#include "platform/format/text.h"

#include "platform/format/date.h"
#include "platform/format/number.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace tables {

namespace {} // namespace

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

struct Expression::Node {
    enum class Kind { Field, Text, Number, Not, Plus, StrZero, Str, DToS, Upper, Deleted };
    Kind kind = Kind::Text;
    Type type = Type::Char;
    int field = -1; // Field: offset and width below
    int offset = 0;
    int width = 0;
    char fieldType = 'C';
    std::string text;
    double number = 0;
    int w = 10, d = 0; // str, strZero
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

    std::unique_ptr<Node> parse(std::string& error) {
        auto n = parsePlus();
        skipBlanks();
        if (n && mPos < mText.size())
            fail("texto sobrante en la posición " + std::to_string(mPos + 1));
        error = mError;
        return mError.empty() ? std::move(n) : nullptr;
    }

private:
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
    bool eatWord(std::string_view w) {
        skipBlanks();
        if (mText.size() - mPos >= w.size() &&
            format::lowerAscii(mText.substr(mPos, w.size())) == w) {
            mPos += w.size();
            return true;
        }
        return false;
    }

    std::unique_ptr<Node> parsePlus() {
        auto left = parseUnary();
        while (left && eat('+')) {
            auto right = parseUnary();
            if (!right) return nullptr;
            if (left->type != right->type ||
                (left->type != Type::Char && left->type != Type::Numeric)) {
                fail("\"+\" entre tipos que no se suman");
                return nullptr;
            }
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Plus;
            n->type = left->type;
            n->args.push_back(std::move(left));
            n->args.push_back(std::move(right));
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> parseUnary() {
        if (eat('!') || eatWord(".not.")) {
            auto child = parseUnary();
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
        return parsePrimary();
    }

    std::unique_ptr<Node> parsePrimary() {
        skipBlanks();
        if (mPos >= mText.size()) {
            fail("expresión incompleta");
            return nullptr;
        }
        char c = mText[mPos];
        if (c == '(') {
            ++mPos;
            auto n = parsePlus();
            if (n && !eat(')')) fail("falta \")\"");
            return mError.empty() ? std::move(n) : nullptr;
        }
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
            mPos = end + 1;
            return n;
        }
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
            if (mPos < mText.size() && mText[mPos] == '(') {
                ++mPos;
                return parseCall(word);
            }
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

    std::unique_ptr<Node> parseCall(const std::string& name) {
        std::vector<std::unique_ptr<Node>> args;
        if (!eat(')')) {
            do {
                auto a = parsePlus();
                if (!a) return nullptr;
                args.push_back(std::move(a));
            } while (eat(','));
            if (!eat(')')) {
                fail("falta \")\" en " + name + "()");
                return nullptr;
            }
        }
        auto n = std::make_unique<Node>();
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
        if (name == "strzero" || name == "str") {
            if (args.empty() || args.size() > 3 || args[0]->type != Type::Numeric) {
                fail(name + "() espera un número");
                return nullptr;
            }
            n->kind = name == "str" ? Node::Kind::Str : Node::Kind::StrZero;
            n->type = Type::Char;
            if (!constInt(1, n->w, 1, 240) || !constInt(2, n->d, 0, 20)) return nullptr;
        } else if (name == "dtos") {
            if (args.size() != 1 || args[0]->type != Type::Date) {
                fail("dToS() espera una fecha");
                return nullptr;
            }
            n->kind = Node::Kind::DToS;
            n->type = Type::Char;
        } else if (name == "upper") {
            if (args.size() != 1 || args[0]->type != Type::Char) {
                fail("upper() espera un texto");
                return nullptr;
            }
            n->kind = Node::Kind::Upper;
            n->type = Type::Char;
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

void evalNode(const Node& n, const char* rec, Value& out) {
    switch (n.kind) {
    case Node::Kind::Field: {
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
            out.number = format::STOD(raw).dayNumber();
            break;
        case Type::Logical:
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
    case Node::Kind::Not:
        evalNode(*n.args[0], rec, out);
        out.logical = !out.logical;
        return;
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
        out.text = n.kind == Node::Kind::Str ? format::STR(a.number, n.w, n.d)
                                             : format::STRZERO(a.number, n.w, n.d);
        return;
    }
    case Node::Kind::DToS: {
        Value a;
        evalNode(*n.args[0], rec, a);
        out.type = Type::Char;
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
    return mRoot ? mRoot->type : Type::Char;
}

bool Expression::isNotDeleted() const {
    return mRoot && mRoot->kind == Node::Kind::Not && mRoot->args[0]->kind == Node::Kind::Deleted;
}

Expression::Value Expression::eval(const char* record) const {
    Value v;
    if (mRoot) evalNode(*mRoot, record, v);
    return v;
}

} // namespace tables
