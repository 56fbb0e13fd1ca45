#pragma once
// The kinds of fish. One numbering everywhere: species s is entry s of this table, is caught
// from level s + 1, lives in tank s, and is entry s of every per-species count; its rare form is
// entry `Count() + s` of the collection.
#include <cstddef>
#include <string>
#include <vector>

namespace netful {

struct RareForm {
    std::string name;
    std::string sprite;
    std::string templateName;

    bool operator==(const RareForm&) const = default;
};

struct Species {
    int level = 1;  // the player's level it needs: tanks bought
    int price = 0;  // coins a customer pays for one
    std::string name;
    std::string sprite;        // picture name
    std::string material;      // still material, lying in the net or on the trolley
    std::string templateName;  // the swimming fish's template
    bool hasRare = false;
    RareForm rare;

    bool operator==(const Species&) const = default;
};

struct SpeciesTable {
    std::vector<Species> list;

    size_t Count() const { return list.size(); }
    bool Valid(int s) const { return s >= 0 && static_cast<size_t>(s) < list.size(); }
    bool HasRare(int s) const { return Valid(s) && list[static_cast<size_t>(s)].hasRare; }
    // The species a fish of `level` is, or -1.
    int OfLevel(int level) const;
    // The collection's entries: every species, then every rare form.
    size_t CollectionEntries() const { return 2 * list.size(); }
    int CollectionSpecies(size_t entry) const;
    bool CollectionIsRare(size_t entry) const { return entry >= list.size(); }
    std::string NameOf(int s, bool rare) const;
    std::string SpriteOf(int s, bool rare) const;
};

}  // namespace netful
