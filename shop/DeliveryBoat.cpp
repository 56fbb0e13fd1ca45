#include "shop/DeliveryBoat.h"

#include "platform/Scene.h"
#include "platform/Tween.h"
#include "shop/Steering.h"
#include "state/GameManager.h"

namespace netful {

namespace {

constexpr float kNetRise = 1.5f;   // units above the net point
constexpr float kDockRise = 1.0f;  // units above the dock's water-side zone
constexpr float kToNetSpeed = 7;   // units per second
constexpr float kToDockSpeed = 5;  // units per second
constexpr float kArrival = 3;      // units; arrival is strictly nearer
constexpr float kLookTime = 2;     // seconds

}  // namespace

void DeliveryBoat::Reflect(Fields& f) {
    f("speed", speed);
    f("load", load);
}

void DeliveryBoat::ReflectState(Fields& f) {
    f("target", target);
    f("goShop", goShop);
}

void DeliveryBoat::FrameStep() {
    GameManager* gm = Instance<GameManager>();
    if (!gm) return;
    if (gm->playerCurrentItem >= 1 && !goShop) GoToPlayer(1);
    if (goShop) GoToShop(1);
}

void DeliveryBoat::GoToPlayer(int i) {
    if (i != 1) return;
    GameManager* gm = Instance<GameManager>();
    target = gm->net;
    SceneObject& boat = Object();
    Vec3 d = target->Position() + Vec3(0, kNetRise, 0);
    boat.SetPosition(MoveTowards(boat.Position(), d, kToNetSpeed * GameTime().frameDeltaTime));
    TurnToward(boat, d);
    if (glm::length(d - boat.Position()) < kArrival) {
        // The count alone goes to 0: nothing is stored and no species count or trolley fish
        // changes, which loses the catch; the island has no delivery boat for that reason.
        gm->playerCurrentItem = 0;
        goShop = true;
        if (load) load->SetActive(true);
        TweensOf(*this).LookAt(boat, gm->boatAreaL->Position(), kLookTime);
    }
}

void DeliveryBoat::GoToShop(int i) {
    if (i != 1) return;
    GameManager* gm = Instance<GameManager>();
    target = gm->boatAreaW;
    SceneObject& boat = Object();
    Vec3 d = target->Position() + Vec3(0, kDockRise, 0);
    boat.SetPosition(MoveTowards(boat.Position(), d, kToDockSpeed * GameTime().frameDeltaTime));
    if (glm::length(d - boat.Position()) < kArrival) {
        goShop = false;
        if (load) load->SetActive(false);
        TweensOf(*this).LookAt(boat, gm->net->Position(), kLookTime);
    }
}

}  // namespace netful
