/*
 * Makes the animation clips of the player, the customers and the cashier as whole meshes, one for
 * each frame. A pose function turns a phase into joint angles, BuildPerson sets a Person's boxes
 * and rounded shapes in that Pose, and Frames repeats this over one cycle. The public functions
 * choose the looks, frame counts and speeds. People face +z, with their soles at about y = 0 when
 * standing.
 */
#include "art/CharacterModels.h"

#include <cmath>
#include <utility>

#include "art/MeshBuilder.h"

namespace netful {

namespace {

constexpr float kPi = 3.14159265358979f;

// All zeros is a person standing upright; a pose function sets only what differs from that.
struct Pose {
    float legL = 0, legR = 0;        // degrees, forward swing at the hip
    float armL = 0, armR = 0;        // degrees, forward swing at the shoulder
    float spreadL = 0, spreadR = 0;  // degrees, out to the side
    float bob = 0;                   // lift of the whole body
    float lean = 0;                  // degrees forward
    bool seated = false;
    float sink = 0;  // down into the water
};

struct Person {
    Paint shirt, skin, trousers, hair, shoes;
    bool hat = false;
    float width = 1;  // of the body
};

// Parts are given relative to the joint, hanging down along -y. The swing turns them first, then
// the spread, and the move to the joint comes last, so both turns pivot there. `paints` needs an
// entry for each part.
void Limb(MeshBuilder& b, Vec3 joint, float swing, float spread,
          const std::vector<std::pair<Vec3, Vec3>>& parts, const std::vector<Paint>& paints) {
    b.Push(Move(joint) * TurnZ(spread) * TurnX(-swing));
    for (size_t i = 0; i < parts.size(); ++i) b.Box(parts[i].first, parts[i].second, paints[i]);
    b.Pop();
}

MeshData BuildPerson(const Person& look, const Pose& pose) {
    MeshBuilder b;
    float drop = pose.seated ? 0.5f : 0.0f;
    b.Push(Move({0, pose.bob - drop - pose.sink, 0}));
    // Legs, from the hips.
    for (int side : {-1, 1}) {
        // Sitting overrides both leg angles: the thighs and shoes point almost straight ahead.
        float swing = pose.seated ? 85.0f : (side < 0 ? pose.legL : pose.legR);
        Limb(b, {0.16f * side * look.width, 0.62f, 0}, swing, 0,
             {{{0, -0.28f, 0}, {0.24f, 0.56f, 0.28f}}, {{0, -0.56f, 0.05f}, {0.27f, 0.13f, 0.38f}}},
             {look.trousers, look.shoes});
    }
    // The lean pivots at hip height and covers everything up to its Pop. The legs are already
    // drawn, so they stay upright under a leaning body.
    b.Push(About({0, 0.62f, 0}, TurnX(pose.lean)));
    b.Ellipsoid({0, 0.98f, 0}, {0.36f * look.width, 0.42f, 0.27f}, look.shirt, look.shirt, 8, 5);
    // Arms, from the shoulders: sleeve, forearm, hand.
    for (int side : {-1, 1}) {
        float swing = side < 0 ? pose.armL : pose.armR;
        // A positive turn leads towards +x, so the left arm's spread is negated to go outward too.
        // The extra 8 degrees hold resting arms clear of the body.
        float spread = (side < 0 ? -pose.spreadL : pose.spreadR) + 8.0f * static_cast<float>(side);
        Limb(b, {0.37f * side * look.width, 1.2f, 0}, swing, spread,
             {{{0, -0.1f, 0}, {0.2f, 0.24f, 0.21f}},
              {{0, -0.33f, 0}, {0.15f, 0.26f, 0.16f}},
              {{0, -0.5f, 0}, {0.17f, 0.14f, 0.17f}}},
             {look.shirt, look.skin, look.skin});
    }
    // A big round head.
    b.Ellipsoid({0, 1.62f, 0}, {0.34f, 0.32f, 0.31f}, look.skin, look.skin, 10, 6);
    for (int side : {-1, 1}) b.Box({0.12f * side, 1.63f, 0.3f}, {0.07f, 0.11f, 0.04f}, Solid(0x2B2B2B));
    b.Box({0, 1.54f, 0.31f}, {0.12f, 0.03f, 0.03f}, Solid(0xC7735A));  // a smile
    if (look.hat) {
        b.Cylinder({0, 1.8f, 0}, 0.44f, 0.44f, 0.05f, Solid(0xFFC62B), 10);
        b.Cylinder({0, 1.84f, 0}, 0.3f, 0.25f, 0.2f, Solid(0xFFC62B), 10);
        b.Cylinder({0, 1.83f, 0}, 0.305f, 0.305f, 0.06f, Solid(0x3F51B5), 10);  // the band
    } else {
        b.Ellipsoid({0, 1.74f, -0.04f}, {0.36f, 0.22f, 0.33f}, look.hair, look.hair, 10, 4);
    }
    b.Pop();
    b.Pop();
    return b.Take();
}

template <class F>
std::vector<MeshData> Frames(const Person& look, int count, F pose) {
    std::vector<MeshData> out;
    for (int i = 0; i < count; ++i) {
        // The phase stops one step short of a full turn, so a looping clip does not show its first
        // pose twice: four frames give 0, 90, 180 and 270 degrees.
        float phase = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
        out.push_back(BuildPerson(look, pose(phase)));
    }
    return out;
}

Pose Idle(float p) {
    Pose q;
    q.bob = 0.02f * std::sin(p);
    q.armL = q.armR = 3 * std::sin(p);
    return q;
}

// Each arm swings against the leg on its own side, at 0.8 of its angle: with a stride of 40, a
// left leg at 40 goes with a left arm at -32.
Pose Walk(float p, float stride) {
    Pose q;
    q.legL = stride * std::sin(p);
    q.legR = -q.legL;
    q.armL = -0.8f * q.legL;
    q.armR = -q.armL;
    // The absolute value lifts the body twice in a cycle, once for each step, highest when the
    // legs are furthest apart.
    q.bob = 0.05f * std::abs(std::sin(p));
    q.lean = stride * 0.15f;
    return q;
}

Pose Swim(float p, float paddle) {
    Pose q;
    // Brings the shoulders from 1.2 down to 0.15, so they and the head stay above y = 0 while most
    // of the body is below it.
    q.sink = 1.05f;
    q.spreadL = q.spreadR = 70 + paddle * std::sin(p);
    q.armL = q.armR = 20;
    q.legL = 20 * std::sin(p);
    q.legR = -q.legL;
    q.bob = 0.03f * std::sin(p);
    return q;
}

}  // namespace

std::vector<ClipFrames> PlayerClips() {
    Person player{
        Tinted(0xFF7043), Solid(0xF5C09A), Solid(0x3F51B5), Solid(0x5D4037), Solid(0x4E342E), true, 1};
    auto seated = [](float) {
        Pose p;
        p.seated = true;
        p.armL = p.armR = 35;
        return p;
    };
    auto jump = [](float) {
        Pose p;
        p.armL = p.armR = 150;
        p.spreadL = p.spreadR = 20;
        p.legL = 30;
        p.legR = -10;
        return p;
    };
    // Frame count over rate gives the length of a cycle: a run takes 8 / 16, half a second. The
    // jump and the seat hold one frame, so their poses ignore the phase.
    return {{"Idle", Frames(player, 4, Idle), 3},
            {"Run", Frames(player, 8, [](float p) { return Walk(p, 40); }), 16},
            {"Jump", Frames(player, 1, jump), 1},
            {"BoatIdle", Frames(player, 1, seated), 1},
            {"Swim", Frames(player, 6, [](float p) { return Swim(p, 25); }), 8},
            {"SwimIdle", Frames(player, 4, [](float p) { return Swim(p, 8); }), 3}};
}

std::vector<ClipFrames> CustomerClips() {
    // The 1.12 widens the body and moves the arms and legs out with it; the head and the limbs'
    // thickness stay the same.
    Person customer{Tinted(), Solid(0xE8B08A), Solid(0x455A64), Solid(0x3E2723), Solid(0x263238), false,
                    1.12f};
    return {{"Idle", Frames(customer, 4, Idle), 3},
            {"Walk", Frames(customer, 8, [](float p) { return Walk(p, 30); }), 12}};
}

// The shop's own hand: the shop's amber shirt and a cap, so it reads at a glance as staff.
std::vector<ClipFrames> CashierClips() {
    Person cashier{
        Solid(0xFFB300), Solid(0xF5C09A), Solid(0x5D4037), Solid(0x4E342E), Solid(0x263238), true, 1.0f};
    return {{"", Frames(cashier, 4, Idle), 3}};
}

}  // namespace netful
