/*
 * Helps error messages suggest the right spelling, by finding the closest known name within an
 * edit limit and by writing name lists out as text.
 */
#include "engine/scenefile/Names.h"

#include <algorithm>
#include <cctype>

namespace netful {

namespace {

// Edits (insert, delete, replace) between two names, ignoring case.
size_t Distance(std::string_view a, std::string_view b) {
    // One row of the edit table is enough: until row[j] is overwritten it holds the value from the
    // row above, and diagonal holds that row's value at j - 1.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string NearMiss(std::string_view name, const std::vector<std::string>& known) {
    const std::string* best = nullptr;
    // Allows a third of the name's length in edits, but at least 2: 4 for a 12-letter name, 2 for
    // a 5-letter one. On a tie the earlier entry of known stays.
    size_t bestDistance = std::max<size_t>(2, name.size() / 3) + 1;
    for (auto& k : known) {
        size_t d = Distance(name, k);
        if (d < bestDistance) {
            bestDistance = d;
            best = &k;
        }
    }
    return best ? "; did you mean '" + *best + "'?" : "";
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

}  // namespace netful
