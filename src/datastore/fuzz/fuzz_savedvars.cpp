// libFuzzer target: any bytes as a saved-variables file. A file the reader accepts
// must come back the same through the writer; a refused one must give no variable.
#include "datastore/savedvars.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

namespace {

using datastore::SavedVariable;

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Comparable form of a variable: name, type, value bits, places.
auto key(const SavedVariable& v) {
    std::string text;
    double number = 0;
    int ints = 0, decs = 0;
    if (const auto* t = std::get_if<std::string>(&v.value)) text = *t;
    if (const auto* n = std::get_if<format::Number>(&v.value)) {
        number = n->value();
        ints = n->ints();
        decs = n->decs();
    }
    if (const auto* d = std::get_if<format::Date>(&v.value)) number = d->dayNumber();
    if (const auto* b = std::get_if<bool>(&v.value)) number = *b ? 1 : 0;
    return std::make_tuple(upper(v.name), v.value.index(), text, number, ints, decs);
}

bool sameVars(std::vector<SavedVariable> a, std::vector<SavedVariable> b) {
    if (a.size() != b.size()) return false;
    auto less = [](const SavedVariable& x, const SavedVariable& y) { return key(x) < key(y); };
    std::stable_sort(a.begin(), a.end(), less);
    std::stable_sort(b.begin(), b.end(), less);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (key(a[i]) != key(b[i])) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Declares every name but one, and numbers only under names ending in "N".
    auto declared = [](std::string_view name, datastore::SavedType type) {
        if (name == "WM_REFUSED") return false;
        if (!name.empty() && name.back() == 'N') return type == datastore::SavedType::Number;
        return true;
    };
    const datastore::SavedRead r = datastore::DECODESAVEDVARS(bytes, declared);
    if (!r.ok) {
        if (!r.vars.empty() || r.message.empty()) std::abort();
        return 0;
    }
    for (const SavedVariable& v : r.vars)
        if (const auto* t = std::get_if<std::string>(&v.value);
            t && t->size() > datastore::kSavedTextMax)
            return 0;
    const std::string again = datastore::ENCODESAVEDVARS(r.vars, "");
    const datastore::SavedRead back = datastore::DECODESAVEDVARS(again, declared);
    if (!back.ok || !sameVars(r.vars, back.vars)) std::abort();
    return 0;
}
