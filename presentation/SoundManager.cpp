/*
 * Turns game events and moments of motion into sound clips and buzzes. StartUp publishes the one
 * manager and loads the player's switches, and FirstFrame subscribes to the session. From then on
 * OnGameEvent picks clips for what the session reports, while Play handles cues sent through the
 * free Sound function. Both end in PlaySFX, and buzzes end in Vibrate; the switches are checked
 * there, so callers need not test them.
 */
#include "presentation/SoundManager.h"

#include "platform/Haptics.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "state/GameManager.h"

namespace netful {

SoundManager::~SoundManager() {
    GetScene().Unpublish(this);
}

void SoundManager::Reflect(Fields& f) {
    f("_audioSource", _audioSource);
    f("mountBoat", mountBoat);
    f("unlockMarket", unlockMarket);
    f("unlockBoat", unlockBoat);
    f("marketBuyProgression", marketBuyProgression);
    f("coinFlipping", coinFlipping);
    f("coinFlyToStorage", coinFlyToStorage);
    f("catchFishSFX", catchFishSFX);
    f("catchBuzz", catchBuzz);
    f("purchaseBuzz", purchaseBuzz);
    f("saleBuzz", saleBuzz);
}

void SoundManager::ReflectState(Fields& f) {
    f("soundOn", soundOn);
}

std::string SoundManager::CheckDesign() const {
    if (_audioSource || Object().GetComponent<AudioSource>()) return "";
    return "field _audioSource: is empty and " + Object().Path() +
           " has no AudioSource; the sounds play through one: add one to the object or point the field at "
           "one";
}

void SoundManager::StartUp() {
    // The first one in the scene wins; a later copy removes itself with its object.
    if (SoundManager* first = Instance<SoundManager>(); first && first != this) {
        // Leaving before Publish keeps this copy from replacing the first as the scene's instance.
        GetScene().Destroy(&Object());
        return;
    }
    GetScene().Publish(this);
    if (!_audioSource) _audioSource = Object().GetComponent<AudioSource>();
    // Read here, not at the first frame: a sound played in another behaviour's first frame
    // already keeps to the player's choice.
    Preferences& prefs = GetScene().Service<Preferences>();
    // The stored values mean off, so a player who never chose reads 0 and gets sound and vibration
    // on.
    soundOn = prefs.GetInt(soundOffKey, 0) != 1;
    vibrationOn = prefs.GetInt(vibrationOffKey, 0) != 1;
}

void SoundManager::FirstFrame() {
    if (GameManager* gm = Instance<GameManager>()) gm->session.Listen(*this);
}

void SoundManager::OnGameEvent(const Event& e, const GameState&, const Rules&) {
    switch (e.kind) {
        case EventKind::PaidIntoTank:
        case EventKind::PaidForLand:
        case EventKind::PaidForDeliveryBoat:
        case EventKind::PaidForCashier:
            // PriceAtTen is judged below by the latest payment kind, so the payment event has to
            // arrive before it.
            lastPaid_ = e.kind;
            break;
        case EventKind::PriceAtTen:
            // The land's pad pays in silence, a coin a step.
            if (lastPaid_ != EventKind::PaidForLand) PlaySFX(marketBuyProgression);
            break;
        case EventKind::TankBought:
        case EventKind::LandBought:
        case EventKind::CashierHired:
            PlaySFX(unlockMarket);
            Vibrate(purchaseBuzz);
            break;
        case EventKind::DeliveryBoatBought:
            PlaySFX(unlockMarket);
            break;
        case EventKind::Caught:
            Vibrate(catchBuzz);
            break;
        case EventKind::Sold:
            // A line paying together is heard and felt once.
            if (saleFrame_ == GameTime().frameCount) break;
            // With three sales in frame 500, the first stores 500 here and the other two stop at
            // the test above.
            saleFrame_ = GameTime().frameCount;
            PlaySFX(coinFlipping);
            Vibrate(saleBuzz);
            break;
        case EventKind::SoldAtMarket:
            // The buzz comes at the sale, but the sound waits for Moment::CoinLanded, when the
            // coin reaches its label.
            Vibrate(saleBuzz);
            break;
        default:
            break;
    }
}

void SoundManager::Play(Moment moment) {
    switch (moment) {
        case Moment::CatchLeap:
            PlaySFX(PlayRandomCatchSFX());
            break;
        case Moment::FishSplash:
            // The splash into the tank sounds as the second catch sound does.
            if (catchFishSFX.size() > 1) PlaySFX(catchFishSFX[1]);
            break;
        case Moment::NotesToPlayer:
        case Moment::CoinLanded:
            PlaySFX(coinFlyToStorage);
            break;
        case Moment::Boarding:
            PlaySFX(mountBoat);
            break;
        case Moment::StationClosed:
            PlaySFX(unlockBoat);
            break;
    }
}

void Sound(Scene& scene, Moment moment) {
    if (SoundManager* sm = scene.Instance<SoundManager>()) sm->Play(moment);
}

void SoundManager::PlaySFX(const std::string& audioClip) {
    if (!soundOn) return;
    // StartUp fills _audioSource when the field is empty, and CheckDesign reports an object where
    // neither source exists; there is no null test here.
    _audioSource->PlayOneShot(audioClip);
}

// Gates sounds started later; a clip already playing is not stopped here.
void SoundManager::SetSoundOn(bool on) {
    soundOn = on;
    GetScene().Service<Preferences>().SetInt(soundOffKey, on ? 0 : 1);
}

// A platform that offers no Haptics service counts as unable to vibrate.
bool SoundManager::CanVibrate() const {
    const Haptics* h = GetScene().TryService<Haptics>();
    return h && h->CanVibrate();
}

void SoundManager::Vibrate(int milliseconds) {
    // CanVibrate also proves that the Haptics service exists, so the lookup below can rely on it.
    if (!vibrationOn || milliseconds <= 0 || !CanVibrate()) return;
    GetScene().Service<Haptics>().Vibrate(milliseconds);
}

void SoundManager::SetVibrationOn(bool on) {
    vibrationOn = on;
    GetScene().Service<Preferences>().SetInt(vibrationOffKey, on ? 0 : 1);
}

std::string SoundManager::PlayRandomCatchSFX() {
    // An empty list would index past the end; it yields no clip instead.
    if (catchFishSFX.empty()) return {};
    // Relies on Range leaving out its upper bound: three clips ask for 0 to 2.
    return catchFishSFX[GetScene().GetRandom().Range(0, static_cast<int>(catchFishSFX.size()))];
}

}  // namespace netful
