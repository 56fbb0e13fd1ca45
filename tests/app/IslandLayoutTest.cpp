// The shipped maps' layouts have no traps: walking, by the stick, the straight line between any
// two of the places a player goes to (the start, the dock, the landing, the tanks' stock pads,
// the unloading pad, the counter and the stash) pays into no pad, at every stage of the shop,
// with every pad still to buy on sale at once and coins enough for any of them. On those walks,
// seen from the game's camera, no tall scenery or tank stands in front of the player and no label
// in the world (a price) lies under a button of the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/present/UiSpace.h"
#include "engine/runtime/SceneFixture.h"
#include "guidance/Guidance.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"

namespace netful {
namespace {

constexpr Vec2 kStick{540, 600};  // reference pixels: where the thumb goes down
constexpr float kPush = 200;      // reference pixels from the stick's centre, past its rim
constexpr int kRich = 50000;      // coins: enough that any pad walked over would take some
constexpr float kTall = 1.5f;     // units: scenery this high can hide a standing player

struct Place {
    std::string name;
    Vec3 at;
};

// The map's scene file and the number of tanks bought.
class IslandLayout : public ::testing::TestWithParam<std::tuple<const char*, int>> {
protected:
    IslandLayout() : fx(RegisterGameTypes) {}

    Input& In() { return fx.GetScene().Service<Input>(); }

    // Walks from `from` to `to` by holding the stick toward `to`, calling `each` after every frame
    // of it; false if it never gets there.
    bool Walk(SceneObject& player, Vec3 from, Vec3 to, const std::function<void()>& each = {}) {
        player.SetPosition(from);
        In().Push({PointerPhase::Down, 0, kStick});
        fx.Step();
        bool there = false;
        for (int frame = 0; frame < 60 * 12 && !there; ++frame) {
            Vec3 d = to - player.Position();
            Vec2 flat{d.x, d.z};
            there = glm::length(flat) < 0.4f;
            if (!there) In().Push({PointerPhase::Move, 0, kStick + glm::normalize(flat) * kPush});
            fx.Step();
            if (each) each();
        }
        In().Push({PointerPhase::Up, 0, kStick});
        fx.Step();
        return there;
    }

    // The island with `owned` tanks bought, every pad still to buy on sale at once (the land's
    // too), the unloading pad out, and the places a player walks between.
    std::vector<Place> LoadStage(int owned) {
        // The lagoon keeps its own progress behind its prefix.
        const bool lagoon = std::string(std::get<0>(GetParam())) == "lagoon.json";
        const std::string own = lagoon ? "map1." : "";
        fx.Prefs().SetInt("sessioncountkey", 1);
        fx.Prefs().SetInt(own + "playerLevelKey", owned);
        fx.Prefs().SetInt("coinAmountKey", kRich);
        for (int t = 0; t < owned; ++t) fx.Prefs().SetInt(own + "tankStatusKey" + std::to_string(t), 1);
        // The lagoon's third tank stands on the new land: owning it means the land is paid.
        if (lagoon && owned >= 3) fx.Prefs().SetInt(own + "landExpandStatuskey", 1);
        EXPECT_TRUE(fx.Load(std::string(NETFUL_ASSETS "/scenes/") + std::get<0>(GetParam()))) << fx.Error();
        fx.Step();
        Scene& scene = fx.GetScene();
        GameManager* gm = scene.Instance<GameManager>();
        LevelManager* lm = scene.Instance<LevelManager>();
        for (size_t t = static_cast<size_t>(owned); t < lm->tankPrefabs.size(); ++t) {
            lm->tankPrefabs[t]->SetActive(true);
            lm->tankPrefabs[t]->GetChild(0)->SetActive(true);
        }
        gm->landExpandArea->SetActive(true);
        gm->fishStoreArea->SetActive(true);

        auto at = [&](const char* path) { return fx.Find(path)->Position(); };
        auto ground = [](Vec3 p) { return Vec3(p.x, -3, p.z); };
        std::vector<Place> places = {
            {"start", {0, -3, -4}},
            // Just short of the dock's boat zone, which would board the boat.
            {"dock", ground(at("/Dock/BoatAreaL") - Vec3(0, 0, 2))},
            {"landing", ground(at("/Dock/StopPoint"))},
            {"unloading", ground(at("/Shop/FishStoreArea"))},
            {"counter", ground(at("/Shop/FishSellArea"))},
            {"stash", ground(at("/Shop/MoneyStash"))},
        };
        for (int t = 0; t < owned; ++t)
            places.push_back(
                {"tank " + std::to_string(t), ground(lm->tankPrefabs[t]->Find("Built/Store")->Position())});
        return places;
    }

    SceneFixture fx;
};

// The parameter is the number of tanks bought: their stock pads are places to walk between, and
// every tank after them is on sale.
TEST_P(IslandLayout, TheStraightLinesBetweenThePlacesAPlayerGoesToTakeNoCoins) {
    std::vector<Place> places = LoadStage(std::get<1>(GetParam()));
    ASSERT_FALSE(HasFailure());
    Scene& scene = fx.GetScene();
    GameManager* gm = scene.Instance<GameManager>();
    LevelManager* lm = scene.Instance<LevelManager>();
    SceneObject* player = fx.Find("/Player");
    const std::vector<int> prices = lm->tankPrice;
    const int landPrice = gm->expandPrice;
    for (size_t a = 0; a < places.size(); ++a)
        for (size_t b = 0; b < places.size(); ++b) {
            if (a == b) continue;
            ASSERT_TRUE(Walk(*player, places[a].at, places[b].at))
                << "from " << places[a].name << " to " << places[b].name << ": stuck at "
                << player->Position().x << ", " << player->Position().z;
            ASSERT_EQ(gm->coinAmount, kRich)
                << "paid on the way from " << places[a].name << " to " << places[b].name;
            ASSERT_FALSE(gm->inBoat) << "boarded on the way from " << places[a].name << " to "
                                     << places[b].name;
        }
    EXPECT_EQ(lm->tankPrice, prices);
    EXPECT_EQ(gm->expandPrice, landPrice);
}

// Whether the segment from `a` to `b` passes through the box (the slab test).
bool SegmentMeetsBox(Vec3 a, Vec3 b, const Bounds& box) {
    float enter = 0, leave = 1;
    Vec3 d = b - a, lo = box.Min(), hi = box.Max();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float t0 = (lo[i] - a[i]) / d[i], t1 = (hi[i] - a[i]) / d[i];
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
        if (enter > leave) return false;
    }
    return true;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (SceneObject* c : o.Children()) Collect(*c, out);
}

// Every frame of the walks: the camera's lines to the player's middle and head meet no tall
// scenery and no bought tank's water, every shown world label, taken to the screen, clears
// every shown HUD button, and so does the edge arrow, which never sits over the place it points
// at either.
TEST_P(IslandLayout, FromTheCameraNothingHidesThePlayerAndNoLabelLiesUnderAButton) {
    std::vector<Place> places = LoadStage(std::get<1>(GetParam()));
    ASSERT_FALSE(HasFailure());
    Scene& scene = fx.GetScene();
    std::vector<SceneObject*> all;
    for (SceneObject* root : scene.Roots()) Collect(*root, all);
    // Tall scenery, and the tanks' water, whose far wall and sides are lined opaque.
    std::vector<const MeshRenderer*> tall;
    for (SceneObject* o : all)
        if (o->Path().rfind("/Scenery/", 0) == 0)
            if (auto* r = o->GetComponent<MeshRenderer>(); r && 2 * r->WorldBounds().extents.y > kTall)
                tall.push_back(r);
    ASSERT_FALSE(tall.empty()) << "the island has palms";
    for (const auto& tank : scene.Instance<LevelManager>()->tankPrefabs)
        if (SceneObject* water = tank->Find("Built/Water"))
            if (auto* r = water->GetComponent<MeshRenderer>()) tall.push_back(r);
    std::vector<const Text*> labels;
    std::vector<const Button*> buttons;
    for (SceneObject* o : all) {
        const Canvas* canvas = CanvasOf(*o);
        if (!canvas) continue;
        if (auto* t = o->GetComponent<Text>(); t && canvas->renderMode == Canvas::Mode::World)
            labels.push_back(t);
        if (auto* b = o->GetComponent<Button>(); b && canvas->renderMode == Canvas::Mode::Screen)
            buttons.push_back(b);
    }
    ASSERT_FALSE(labels.empty()) << "the pads show their prices";
    ASSERT_FALSE(buttons.empty()) << "the HUD has buttons";

    SceneObject* player = fx.Find("/Player");
    SceneObject* chevron = fx.Find("/UI/Game/EdgeArrow");
    const Guidance* guide = scene.Instance<Guidance>();
    ASSERT_NE(chevron, nullptr);
    ASSERT_NE(guide, nullptr);
    const Vec2 screen = present::ScreenSize(scene);
    const float aspect = ScreenAspect(scene);
    std::string where;
    std::vector<std::string> faults;
    auto look = [&] {
        Camera* camera = MainCamera(scene);
        ASSERT_NE(camera, nullptr);
        Vec3 eye = camera->Object().Position();
        for (float height : {1.0f, 1.8f})
            for (const MeshRenderer* r : tall)
                if (r->Object().ActiveInHierarchy() &&
                    SegmentMeetsBox(eye, player->Position() + Vec3(0, height, 0), r->WorldBounds()))
                    faults.push_back(r->Object().Path() + " hides the player " + where);
        if (chevron->ActiveInHierarchy()) {
            Rect c = chevron->GetComponent<RectTransform>()->ScreenRect();
            for (const Button* b : buttons)
                if (b->Object().ActiveInHierarchy() &&
                    Overlap(c, b->Object().GetComponent<RectTransform>()->ScreenRect()))
                    faults.push_back("the edge arrow covers " + b->Object().Path() + " " + where);
            Vec3 v = camera->WorldToViewport(guide->TargetPoint() + Vec3(0, 1, 0), aspect);
            if (guide->HasTarget() && !guide->TargetIsButton() && v.z > 0 &&
                c.Contains({v.x * screen.x, v.y * screen.y}))
                faults.push_back("the edge arrow covers its target " + where);
        }
        for (const Text* t : labels) {
            if (!t->Object().ActiveInHierarchy() || t->text.empty()) continue;
            auto* rect = t->Object().GetComponent<RectTransform>();
            if (!rect) continue;
            Vec3 corners[4];
            rect->WorldCorners(corners);
            Rect onScreen{Vec2(1e9f), Vec2(-1e9f)};
            bool inFront = true;
            for (const Vec3& c : corners) {
                Vec3 v = camera->WorldToViewport(c, aspect);
                inFront = inFront && v.z > camera->nearClip;
                Vec2 p(v.x * screen.x, v.y * screen.y);
                onScreen.min = glm::min(onScreen.min, p);
                onScreen.max = glm::max(onScreen.max, p);
            }
            if (!inFront) continue;
            for (const Button* b : buttons)
                if (b->Object().ActiveInHierarchy() &&
                    Overlap(onScreen, b->Object().GetComponent<RectTransform>()->ScreenRect()))
                    faults.push_back(t->Object().Path() + " \"" + t->text + "\" under " + b->Object().Path() +
                                     " " + where);
        }
    };
    for (size_t a = 0; a < places.size(); ++a)
        for (size_t b = 0; b < places.size(); ++b) {
            if (a == b) continue;
            std::ostringstream route;
            route << "from " << places[a].name << " to " << places[b].name;
            auto each = [&] {
                std::ostringstream at;
                at << route.str() << " at " << player->Position().x << ", " << player->Position().z;
                where = at.str();
                look();
            };
            ASSERT_TRUE(Walk(*player, places[a].at, places[b].at, each)) << route.str();
        }
    // The first fault of each thing in the way, not every frame of it.
    std::vector<std::string> seen;
    for (const std::string& f : faults) {
        std::string who = f.substr(0, f.find(" from "));
        if (std::find(seen.begin(), seen.end(), who) != seen.end()) continue;
        seen.push_back(who);
        ADD_FAILURE() << f;
    }
}
// The lagoon shows every pad from the start, so its layout must keep them off every way.
INSTANTIATE_TEST_SUITE_P(TanksOwned, IslandLayout,
                         ::testing::Combine(::testing::Values("island.json", "lagoon.json"),
                                            ::testing::Values(1, 2, 3, 4)));

}  // namespace
}  // namespace netful
