/*
 * Checks the spelling of a number by hand before converting it, so that strtod's wider syntax is
 * never accepted. ParseFloat builds on ParseDecimal, while ParseWholeNumber does its own integer
 * arithmetic. On failure each leaves the caller's output untouched.
 */
#include "engine/core/Numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace netful {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips digits from `i`; returns how many there were.
size_t Digits(std::string_view s, size_t& i) {
    size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i - start;
}

}  // namespace

bool ParseDecimal(std::string_view text, double& out) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t whole = Digits(text, i), fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = Digits(text, i);
    }
    // One side of the point may be empty: "5." and ".5" pass, "." and "-" do not.
    if (whole + fraction == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (Digits(text, i) == 0) return false;
    }
    if (i != text.size()) return false;
    // strtod needs a terminating null, which a string_view need not have.
    std::string copy(text);
    errno = 0;
    double v = std::strtod(copy.c_str(), nullptr);
    // ERANGE also marks underflow, where strtod's result is still the nearest value.
    if (!std::isfinite(v) || (errno == ERANGE && std::fabs(v) > 1)) return false;
    out = v;
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    double d = 0;
    // The range is tested as a double, since converting an out-of-range value to float is
    // undefined.
    if (!ParseDecimal(text, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool ParseWholeNumber(std::string_view text, uint64_t& out, uint64_t max) {
    if (text.empty()) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Tests v * 10 + d <= max without overflowing. With max 255 and v 25, d = 5 gives a limit
        // of 25 and passes; d = 6 gives 24 and fails. Checking d > max first keeps max - d from
        // wrapping.
        if (d > max || v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

}  // namespace netful
