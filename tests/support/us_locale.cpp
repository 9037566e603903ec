// Every test program, and every program it starts, runs with the US units
// and formats (gallons, Letter, MM/DD/YY) whatever the machine's locale, so
// that outputs compare alike everywhere. A test of another locale sets it
// for the one program it runs.
#include <cstdlib>

namespace {
const bool kUsLocale = [] { return setenv("LC_ALL", "C", 1) == 0; }();
}  // namespace
