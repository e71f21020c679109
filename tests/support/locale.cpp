// Every test binary takes the locale of its environment, as the program does through
// QApplication: the test script runs them under a comma-decimal locale, so anything
// that reads or writes numbers through the C locale shows up as a failure.
#include <clocale>

namespace {

const bool kLocaleSet = std::setlocale(LC_ALL, "") != nullptr;

} // namespace
