#pragma once
// The shop's props (the tanks and their water, the trolley, the counter, the stash and its
// banknotes), the pads players step on, and the guidance arrow.
#include "art/PrimitiveMeshes.h"

namespace netful {

MeshData TankMesh();
// The water inside a tank, drawn see-through.
MeshData TankWaterMesh();
MeshData TrolleyMesh();
MeshData BanknoteMesh();
MeshData CounterMesh();
MeshData StashMesh();
// A pad tile; with an arrow for the boat zones, plain for the shop's.
MeshData PadMesh(bool arrow);
MeshData GuideArrowMesh();

}  // namespace netful
