// The game in a browser: the island scene on the page's canvas, a frame per animation frame, the
// save in localStorage with a durable copy in IndexedDB (web/LocalStorageSlot.h). The page
// (web/page/index.html) shows a loading screen until the first frame and a message when something
// stops the game, and pauses the game while it is put away.
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Frame.h"
#include "app/GameSounds.h"
#include "backend/GlRenderer.h"
#include "engine/core/SystemClock.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/prefs/SlotPreferences.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/StateDump.h"
#include "guidance/Guidance.h"
#include "platform/Handle.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "player/CameraController.h"
#include "presentation/UIManager.h"
#include "presentation/WelcomeBack.h"
#include "rules/SaveSchema.h"
#include "state/GameManager.h"
#include "state/GameTypes.h"
#include "state/LevelManager.h"
#include "state/Maps.h"
#include "web/LocalStorageSlot.h"
#include "web/WebAudioOutput.h"
#include "web/WebCanvas.h"
#include "web/WebHaptics.h"

namespace netful {

namespace {

constexpr const char* kScene = "/assets/scenes/island.json";
constexpr const char* kFont = "/assets/fonts/DejaVuSans-Bold.ttf";

// clang-format off
EM_JS(void, netful_page_fail, (const char* message), {
    if (Module["netfulFail"]) Module["netfulFail"](UTF8ToString(message));
});
// clang-format on
// clang-format off
EM_JS(void, netful_page_note, (const char* message), {
    if (Module["netfulNote"]) Module["netfulNote"](UTF8ToString(message));
});
// clang-format on
// clang-format off
EM_JS(int, netful_page_stopped, (), {
    return Module["netfulStopped"] ? 1 : 0;
});
EM_JS(void, netful_page_first_frame, (double drawnMs, double shownMs), {
    if (Module["netfulFirstFrame"]) Module["netfulFirstFrame"](drawnMs, shownMs);
});
// The page sets it while the game is put away (hidden, or a phone held sideways).
EM_JS(int, netful_page_paused, (), {
    return Module["netfulPaused"] ? 1 : 0;
});
// clang-format on

// A few figures about a drawn frame, so tests can tell an island from an empty sea.
struct PictureSummary {
    bool taken = false;
    long long frame = 0;    // the frame it was taken of
    double clearShare = 0;  // of pixels left at the clear colour: nothing drawn there
    int colours = 0;        // distinct colours, 4 bits a channel
    uint64_t digest = 0;    // of a coarse grid of the picture, to tell two pictures apart
};

PictureSummary Summarise(const std::vector<uint8_t>& rgba, int width, int height) {
    PictureSummary s;
    s.taken = true;
    std::vector<bool> seen(4096, false);
    long long clear = 0, total = static_cast<long long>(width) * height;
    const int clearRgb[3] = {static_cast<int>(kSeaColor.r * 255 + 0.5f),
                             static_cast<int>(kSeaColor.g * 255 + 0.5f),
                             static_cast<int>(kSeaColor.b * 255 + 0.5f)};
    for (long long i = 0; i < total; ++i) {
        const uint8_t* p = &rgba[static_cast<size_t>(i) * 4];
        int bin = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
        if (!seen[static_cast<size_t>(bin)]) {
            seen[static_cast<size_t>(bin)] = true;
            ++s.colours;
        }
        if (std::abs(p[0] - clearRgb[0]) < 3 && std::abs(p[1] - clearRgb[1]) < 3 &&
            std::abs(p[2] - clearRgb[2]) < 3)
            ++clear;
    }
    s.clearShare = total > 0 ? static_cast<double>(clear) / static_cast<double>(total) : 0;
    std::string grid;
    for (int gy = 0; gy < 24; ++gy)
        for (int gx = 0; gx < 12; ++gx) {
            const uint8_t* p = &rgba[(static_cast<size_t>(gy * height / 24) * width + gx * width / 12) * 4];
            grid += static_cast<char>(p[0] >> 3);
            grid += static_cast<char>(p[1] >> 3);
            grid += static_cast<char>(p[2] >> 3);
        }
    s.digest = StateHash(grid);
    return s;
}

class WebGame {
public:
    bool Start(std::string& error);
    void Frame();
    // Makes what the game stored so far durable now: the page may not come back.
    void Commit();

    Runtime& GetRuntime() { return *runtime_; }
    Screen* GetScreen() { return screen_; }
    void AskForPicture() { pictureWanted_ = true; }
    const PictureSummary& Picture() const { return picture_; }
    double FirstFrameMs() const { return firstFrameMs_; }
    // Milliseconds the page's thread spends on a frame (stepping and handing the drawing over),
    // averaged over the last frames.
    double FrameCpuMs() const { return frameCpuMs_; }
    bool Paused() const { return paused_; }
    // The first frame after the last time the game was put away, and its game time step.
    long long BackFrame() const { return backFrame_; }
    double BackStep() const { return backStep_; }
    const RenderStats& Stats() const { return renderer_->Stats(); }
    SceneObject* Player() const { return player_.Get(); }

private:
    std::unique_ptr<Runtime> runtime_;
    WebCanvas canvas_;  // before the renderer: its GL objects go while the context still exists
    std::unique_ptr<GlRenderer> renderer_;
    Screen* screen_ = nullptr;
    FrameClock clock_;
    bool pictureWanted_ = false;
    PictureSummary picture_;
    double firstFrameMs_ = -1;
    double frameCpuMs_ = 0;
    bool soundsMade_ = false;
    SlotPreferences* save_ = nullptr;  // the runtime's store when it is the browser's save
    bool saveFailed_ = false;
    bool paused_ = false;
    bool back_ = false;  // this frame is the first since the game was put away
    long long backFrame_ = -1;
    double backStep_ = 0;
    double nextDue_ = 0;          // seconds: when the next frame is due at the game's frame rate
    Handle<SceneObject> player_;  // found once a scene: boarding a boat moves it elsewhere in the tree
    int switches_ = 0;            // scenes the game went on from
};

bool WebGame::Start(std::string& error) {
    std::unique_ptr<Preferences> store;
    SlotPreferences::OpenResult opened = SlotPreferences::Open(std::make_unique<LocalStorageSlot>());
    switch (opened.status) {
        case SlotPreferences::OpenStatus::Opened:
            save_ = opened.store.get();
            store = std::move(opened.store);
            break;
        case SlotPreferences::OpenStatus::StartedClean:
            netful_page_note(opened.message.c_str());
            save_ = opened.store.get();
            store = std::move(opened.store);
            break;
        case SlotPreferences::OpenStatus::Failed:
            // A browser with storage turned off still plays; the player is told progress goes.
            netful_page_note(opened.message.c_str());
            store = std::make_unique<MemoryPreferences>();
            break;
    }
    if (!opened.detail.empty()) std::fprintf(stderr, "netful: %s\n", opened.detail.c_str());

    RuntimeOptions options;
    options.registerTypes = RegisterGameTypes;
    options.audio = [] { return std::make_unique<WebAudioOutput>(); };
    options.haptics = [] { return std::make_unique<WebHaptics>(); };
    options.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // A relaunch comes back to the map the player was on; one the game has not plays the first.
    std::string scenePath = kScene;
    if (int map = store->GetInt(kMapKey.key, 0); map != 0) {
        std::string there = MapScenePath(kScene, map);
        if (there.empty())
            std::fprintf(stderr, "netful: the save says the player is on map %d, which the game has not; "
                                 "the first map is played\n", map);
        else
            scenePath = there;
    }
    runtime_ = std::make_unique<Runtime>(std::move(store), options);
    SceneLoadResult loaded = runtime_->LoadFile(scenePath);
    if (!loaded.Ok()) {
        error = loaded.Message();
        return false;
    }
    Scene& scene = runtime_->GetScene();
    // The shop's time away, at this load and after the page was hidden a while, by the clock.
    static SystemClock clock;
    runtime_->ProvideLasting<WallClock>(&clock);
    screen_ = scene.TryService<Screen>();
    player_ = scene.Find("/Player");
    if (!canvas_.Open("#canvas", scene.TryService<Input>(), screen_, error)) return false;
    renderer_ = GlRenderer::Create(WebCanvas::GlFunction, {kFont}, error);
    if (!renderer_) {
        error = "cannot draw with this browser's WebGL 2: " + error;
        return false;
    }
    return true;
}

void WebGame::Commit() {
    runtime_->Prefs().EndFrame();
}

void WebGame::Frame() {
    // Put away: no frames, so no game time passes; the first frame back is a whole fixed frame,
    // not the time away. The first picture is still drawn, for the loading screen to go.
    if (firstFrameMs_ >= 0 && netful_page_paused()) {
        paused_ = true;
        return;
    }
    if (paused_) {
        paused_ = false;
        back_ = true;
        clock_.Resume();
        nextDue_ = 0;
    }
    if (firstFrameMs_ >= 0 && !soundsMade_) {
        // Made once the first picture is up, not before it: the browser plays nothing before the
        // first touch anyway, and making the clips is a good part of the start.
        AddGameSounds(runtime_->GetScene());
        soundsMade_ = true;
    }
    double now = emscripten_get_now() / 1000;
    const FramePacing& pacing = runtime_->GetScene().Pacing();
    if (pacing.vSyncCount == 0 && pacing.targetFrameRate > 0) {
        // A display faster than the rate the game asks for (120 Hz phones) skips callbacks; the
        // browser keeps showing the last picture meanwhile.
        double period = 1.0 / pacing.targetFrameRate;
        if (now < nextDue_ - period / 4) return;
        nextDue_ = now > nextDue_ + period ? now + period : nextDue_ + period;
    }
    int width = 0, height = 0;
    canvas_.Fit(width, height);
    PlayFrame(*runtime_, *renderer_, clock_.Next(now), width, height);
    if (runtime_->Switch().Switches() != switches_) {
        // The game went on in another scene: its sounds and its player are its own.
        switches_ = runtime_->Switch().Switches();
        if (soundsMade_) AddGameSounds(runtime_->GetScene());
        player_ = runtime_->GetScene().Find("/Player");
    }
    frameCpuMs_ += (emscripten_get_now() - now * 1000 - frameCpuMs_) * 0.05;
    if (back_) {
        back_ = false;
        backFrame_ = runtime_->GetScene().GetTime().frameCount;
        backStep_ = runtime_->GetScene().GetTime().deltaTime;
    }
    if (pictureWanted_) {
        // Read before the browser shows the frame: afterwards the drawing buffer is cleared.
        picture_ = Summarise(renderer_->ReadPixels(width, height), width, height);
        picture_.frame = runtime_->GetScene().GetTime().frameCount;
        pictureWanted_ = false;
    }
    // Saving that stops working (storage full or cleared under the game) is shown, once per
    // stretch of failures; the store keeps retrying every frame.
    bool saveFails = save_ && !save_->LastError().empty();
    if (saveFails && !saveFailed_) {
        std::fprintf(stderr, "netful: %s\n", save_->LastError().c_str());
        netful_page_note(
            "Your progress cannot be saved just now: this browser's storage is full or was cleared. "
            "The game keeps trying.");
    }
    saveFailed_ = saveFails;
    if (firstFrameMs_ < 0) {
        // Handed over is not shown: reading a pixel back waits until the picture is drawn.
        double drawn = emscripten_get_now();
        canvas_.Finish();
        firstFrameMs_ = emscripten_get_now();
        netful_page_first_frame(drawn, firstFrameMs_);
    }
}

// The page's one game: the browser's callbacks and the page's test hooks reach it here.
WebGame* theGame = nullptr;

void FrameCallback(void* game) {
    static_cast<WebGame*>(game)->Frame();
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// A UI object's rectangle in CSS pixels of the canvas (origin top-left), as [left, top, w, h].
std::string CssRect(Scene& scene, Screen* screen, const char* path) {
    SceneObject* o = scene.Find(path);
    RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt || !screen) return "null";
    Rect r = rt->ScreenRect();
    float s = screen->width / Screen::kReferenceWidth;
    char buf[128];
    std::snprintf(buf, sizeof buf, "[%.2f,%.2f,%.2f,%.2f]", r.min.x * s, screen->height - r.max.y * s,
                  (r.max.x - r.min.x) * s, (r.max.y - r.min.y) * s);
    return buf;
}

}  // namespace

}  // namespace netful

using netful::theGame;

// Hooks for the page and its tests, called from JavaScript.
extern "C" {

// The game as the tests see it, as JSON.
EMSCRIPTEN_KEEPALIVE const char* netful_test_state() {
    static std::string json;
    if (!theGame) return "null";
    netful::Scene& scene = theGame->GetRuntime().GetScene();
    json = "{";
    char buf[256];
    std::snprintf(buf, sizeof buf, "\"frame\":%lld,\"time\":%.4f,\"firstFrameMs\":%.1f,\"frameCpuMs\":%.2f,",
                  static_cast<long long>(scene.GetTime().frameCount), scene.GetTime().time,
                  theGame->FirstFrameMs(), theGame->FrameCpuMs());
    json += buf;
    if (netful::SceneObject* player = theGame->Player()) {
        netful::Vec3 p = player->Position();
        std::snprintf(buf, sizeof buf, "\"player\":[%.4f,%.4f,%.4f],", p.x, p.y, p.z);
        json += buf;
    }
    std::snprintf(buf, sizeof buf, "\"paused\":%s,\"back\":{\"frame\":%lld,\"step\":%.6f},",
                  theGame->Paused() ? "true" : "false", theGame->BackFrame(), theGame->BackStep());
    json += buf;
    netful::SceneObject* vibrate = scene.Find("/UI/Settings/Window/BtnVibrate");
    json +=
        std::string("\"vibrationOffered\":") + (vibrate && vibrate->ActiveSelf() ? "true" : "false") + ",";
    netful::SceneObject* settings = scene.Find("/UI/Settings");
    json += std::string("\"settingsOpen\":") +
            (settings && settings->ActiveInHierarchy() ? "true" : "false") + ",";
    if (auto* lm = scene.Instance<netful::LevelManager>()) json += "\"map\":" + std::to_string(lm->mapID) + ",";
    if (auto* gm = scene.Instance<netful::GameManager>()) {
        json += "\"coins\":" + std::to_string(gm->coinAmount) + ",";
        json += "\"carried\":" + std::to_string(gm->playerCurrentItem) + ",";
        json += std::string("\"inBoat\":") + (gm->inBoat ? "true" : "false") + ",";
    }
    // The guidance as a player reads it: the step line, and where the arrow points (on the ground,
    // or a button in CSS pixels), with what the camera follows, for a test that plays by it.
    if (auto* guide = scene.Instance<netful::Guidance>()) {
        json += "\"step\":" + netful::Quoted(guide->StepText()) + ",";
        auto* view = scene.Instance<netful::CameraController>();
        netful::SceneObject* me = view ? view->_target.Get() : nullptr;
        netful::Screen* screen = theGame->GetScreen();
        if (guide->HasTarget() && guide->TargetIsButton() && screen) {
            float s = screen->width / netful::Screen::kReferenceWidth;
            netful::Vec2 b = guide->ButtonPoint();
            std::snprintf(buf, sizeof buf, "\"tapAt\":[%.2f,%.2f],", b.x * s, screen->height - b.y * s);
            json += buf;
        } else if (guide->HasTarget() && me) {
            netful::Vec3 t = guide->TargetPoint(), m = me->Position();
            std::snprintf(buf, sizeof buf, "\"goTo\":[%.3f,%.3f,%.3f,%d],\"me\":[%.3f,%.3f],", t.x, t.z,
                          guide->TargetRadius(), guide->TargetMoves() ? 1 : 0, m.x, m.z);
            json += buf;
        }
    }
    // The line telling what works out of sight, while it shows, and the trolley's load as shown.
    if (auto* um = scene.Instance<netful::UIManager>()) {
        if (um->txtNotice && um->txtNotice->Object().ActiveInHierarchy())
            json += "\"notice\":" + netful::Quoted(um->txtNotice->text) + ",";
        if (um->txtTrolleyLoad && um->txtTrolleyLoad->Object().ActiveInHierarchy())
            json += "\"trolleyLoad\":" + netful::Quoted(um->txtTrolleyLoad->text) + ",";
    }
    // The welcome card while it shows: what it says of the time away.
    if (auto* welcome = scene.Instance<netful::WelcomeBack>(); welcome && welcome->Shown()) {
        json += "\"welcome\":{\"away\":" + netful::Quoted(welcome->txtAway ? welcome->txtAway->text : "") +
                ",\"coins\":" + netful::Quoted(welcome->txtCoins ? welcome->txtCoins->text : "") + "},";
    }
    netful::SceneObject* coinsText = scene.Find("/UI/Game/CoinBar/Coins");
    if (auto* t = coinsText ? coinsText->GetComponent<netful::Text>() : nullptr)
        json += "\"coinsText\":" + netful::Quoted(t->text) + ",";
    if (auto* input = scene.TryService<netful::Input>())
        json += "\"pointersDown\":" + std::to_string(input->PointersDown()) + ",";
    if (netful::Screen* screen = theGame->GetScreen()) {
        std::snprintf(buf, sizeof buf, "\"screen\":[%.1f,%.1f],", screen->width, screen->height);
        json += buf;
    }
    const netful::RenderStats& stats = theGame->Stats();
    json += "\"meshesDrawn\":" + std::to_string(stats.meshesDrawn) + ",";
    const netful::PictureSummary& pic = theGame->Picture();
    if (pic.taken) {
        std::snprintf(
            buf, sizeof buf,
            "\"picture\":{\"frame\":%lld,\"clearShare\":%.4f,\"colours\":%d,\"digest\":\"%016llx\"},",
            pic.frame, pic.clearShare, pic.colours, static_cast<unsigned long long>(pic.digest));
        json += buf;
    }
    json += "\"ok\":true}";
    return json.c_str();
}

// Asks for a summary of the next frame's picture (it shows in the state once drawn).
EMSCRIPTEN_KEEPALIVE void netful_test_picture() {
    if (theGame) theGame->AskForPicture();
}

EMSCRIPTEN_KEEPALIVE const char* netful_test_rect(const char* path) {
    static std::string rect;
    if (!theGame) return "null";
    rect = netful::CssRect(theGame->GetRuntime().GetScene(), theGame->GetScreen(), path);
    return rect.c_str();
}

// The page is being put away (hidden, closed, or left for another app).
EMSCRIPTEN_KEEPALIVE void netful_page_commit() {
    if (theGame) theGame->Commit();
}

// Stops the game for good: another tab took the save over.
EMSCRIPTEN_KEEPALIVE void netful_page_stop() {
    emscripten_cancel_main_loop();
    theGame = nullptr;
}

EMSCRIPTEN_KEEPALIVE void netful_test_set_pref(const char* key, int value) {
    if (theGame) theGame->GetRuntime().Prefs().SetInt(key, value);
}

EMSCRIPTEN_KEEPALIVE int netful_test_get_pref(const char* key, int defaultValue) {
    return theGame ? theGame->GetRuntime().Prefs().GetInt(key, defaultValue) : defaultValue;
}

}  // extern "C"

int main() {
    if (netful::netful_page_stopped()) return 0;  // another tab took over while this one loaded
    static netful::WebGame game;                  // lives as long as the page: the main loop outlives main()
    std::string error;
    if (!game.Start(error)) {
        std::fprintf(stderr, "netful: %s\n", error.c_str());
        netful::netful_page_fail(error.c_str());
        return 1;
    }
    theGame = &game;
    // The first frame now rather than at the next animation frame: the loading screen goes sooner.
    game.Frame();
    emscripten_set_main_loop_arg(netful::FrameCallback, &game, 0, false);
    return 0;
}
