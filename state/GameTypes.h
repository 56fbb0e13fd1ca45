#pragma once

namespace netful {

class TypeRegistry;

// Each game folder registers its behaviours for scene files.
void RegisterStateTypes(TypeRegistry& registry);
void RegisterPlayerTypes(TypeRegistry& registry);
void RegisterFishingTypes(TypeRegistry& registry);
void RegisterShopTypes(TypeRegistry& registry);
void RegisterBoatTypes(TypeRegistry& registry);
void RegisterPresentationTypes(TypeRegistry& registry);
void RegisterGuidanceTypes(TypeRegistry& registry);

// Every game behaviour (defined in game/, above every game folder).
void RegisterGameTypes(TypeRegistry& registry);

}  // namespace netful
