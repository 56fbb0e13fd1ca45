/*
 * Looks species up by level, collection entry or number; a number outside the table gives an empty
 * string.
 */
#include "rules/Species.h"

namespace netful {

int SpeciesTable::OfLevel(int level) const {
    for (size_t s = 0; s < list.size(); ++s)
        if (list[s].level == level) return static_cast<int>(s);
    return -1;
}

int SpeciesTable::CollectionSpecies(size_t entry) const {
    // With 3 species, entry 4 is 4 % 3 = species 1; an empty table returns first, since % 0 is
    // undefined.
    return list.empty() ? -1 : static_cast<int>(entry % list.size());
}

std::string SpeciesTable::NameOf(int s, bool rare) const {
    if (!Valid(s)) return {};
    const Species& sp = list[static_cast<size_t>(s)];
    return rare ? sp.rare.name : sp.name;
}

std::string SpeciesTable::SpriteOf(int s, bool rare) const {
    if (!Valid(s)) return {};
    const Species& sp = list[static_cast<size_t>(s)];
    return rare ? sp.rare.sprite : sp.sprite;
}

}  // namespace netful
