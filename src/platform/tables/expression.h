#pragma once
// Index key and FOR expressions of the xBase dialect that index keys commonly use:
// field names; text, number and logical literals; strZero(), str(), dToS(),
// upper(), lower(), left(), right(), substr(), trim()/rTrim()/lTrim()/allTrim(),
// padL()/padR(), iif(), deleted(); ! and .not., .and., .or.; + (texts joined,
// numbers summed) and - (numbers); the comparisons = == != <> # < <= > >=; and
// parentheses. Texts compare as SET EXACT ON does: the shorter filled with blanks
// ("==" compares them as they are).
// Expressions are compiled once against a table's fields and typed, so an
// expression that cannot be evaluated is refused when it is compiled.
#include "platform/tables/status.h"
#include "platform/tables/tablefile.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

class Expression {
public:
    enum class Type { Char, Numeric, Date, Logical };

    struct Value {
        Type type = Type::Char;
        std::string text;  // Char: Windows-1252 bytes
        double number = 0; // Numeric; Date: day number (0 = empty date)
        bool logical = false;
    };

    Expression();
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;

    // Compiles text against the fields; an empty text is refused.
    static Status compile(std::string_view text, const std::vector<FieldLayout>& fields,
                          Expression& out);

    bool valid() const { return mRoot != nullptr; }
    Type type() const;
    // Character expressions: the most characters a value holds (the key length of a
    // tag on it: trim() of a 30-character field keeps 30).
    int size() const;
    const std::string& text() const { return mText; }
    // The expression is exactly "not deleted()" (the FOR condition of our tags).
    bool isNotDeleted() const;

    // Evaluates on a raw record (deleted flag first, texts in Windows-1252).
    Value eval(const char* record) const;
    bool test(const char* record) const { return eval(record).logical; }

    struct Node;

private:
    std::unique_ptr<Node> mRoot;
    std::string mText;
};

// Reads a numeric field's text ("  -12.50"); blanks give 0.
double parseNumber(std::string_view text);
// Upper and lower case of a Windows-1252 text (accented letters too).
std::string upper1252(std::string_view s);
std::string lower1252(std::string_view s);

} // namespace tables
