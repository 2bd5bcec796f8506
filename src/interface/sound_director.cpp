#include "interface/sound_director.hpp"

#include <algorithm>
#include <array>

#include "foundation/messaging/messenger.hpp"
#include "gameflow/game_manager.hpp"
#include "interface/gui_manager.hpp"
#include "interface/gui_screen.hpp"
#include "interface/sound_names.hpp"
#include "platform/core/world.hpp"
#include "platform/services/audio.hpp"
#include "platform/services/services.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/event_system.hpp"

namespace tilerise {

float SoundDirector::MergeSemitones(int nth) {
    // C D E G A within each octave.
    constexpr std::array<int, 5> kScale = {0, 2, 4, 7, 9};
    const int step = std::clamp(nth - 1, 0, kTopStep);
    const int octave = step / static_cast<int>(kScale.size());
    const int degree = step % static_cast<int>(kScale.size());
    return static_cast<float>(12 * octave + kScale[static_cast<std::size_t>(degree)]);
}

void SoundDirector::OnEnable() {
    Messenger::AddListener(Message::OnGridUpdate, this, &SoundDirector::OnTapTaken);
    Messenger::AddListener(Message::OnCombo, this, &SoundDirector::OnMerge);
    Messenger::AddListener(Message::OnNewBiggestNumber, this, &SoundDirector::OnNewBiggestNumber);
    Messenger::AddListener(Message::OnEnergyVisualsUpdate, this, &SoundDirector::OnEnergyVisuals);
    Messenger::AddListener(Message::OnBoardReady, this, &SoundDirector::OnBoardReady);
}

void SoundDirector::OnDisable() {
    Messenger::RemoveListener(Message::OnGridUpdate, this, &SoundDirector::OnTapTaken);
    Messenger::RemoveListener(Message::OnCombo, this, &SoundDirector::OnMerge);
    Messenger::RemoveListener(Message::OnNewBiggestNumber, this,
                              &SoundDirector::OnNewBiggestNumber);
    Messenger::RemoveListener(Message::OnEnergyVisualsUpdate, this,
                              &SoundDirector::OnEnergyVisuals);
    Messenger::RemoveListener(Message::OnBoardReady, this, &SoundDirector::OnBoardReady);
    StopListeningToButtons();
    // The music belongs to the scene: it ends with it, and a director enabled
    // again sends everything afresh.
    if (musicSent_ && !musicSent_->first.empty()) rt::Services::Audio().SetMusic("", 0.0f);
    musicSent_.reset();
    pausedSent_.reset();
}

void SoundDirector::Update() {
    FollowPause();
    FollowMusic();
    FollowLoseScreen();
    FollowButtons();
}

void SoundDirector::OnApplicationPause(bool /*paused*/) {
    // Hidden, the app may not step another frame before it is gone: the
    // speakers hear of it now.
    FollowPause();
}

const PlayerProgress* SoundDirector::Progress() const {
    // Looked up rather than asked of the manager's instance(), which would
    // make one where there is none.
    if (!game_) game_ = world().FindObjectOfType<GameManager>(true);
    const GameManager* game = game_.Get();
    return game != nullptr ? &game->Progress : nullptr;
}

bool SoundDirector::Paused() const {
    if (world().IsApplicationPaused() || world().clock().timeScale <= 0.0f) return true;
    Progress();
    const GameManager* game = game_.Get();
    return game != nullptr && game->GameState() == GameState::Pause;
}

void SoundDirector::Effect(std::string_view sound, float semitones) {
    const PlayerProgress* progress = Progress();
    if (progress == nullptr || !progress->sfxOn || Paused()) return;
    rt::Services::Audio().Play(sound, 1.0f, semitones);
}

void SoundDirector::TapRefused() {
    Effect(SoundName::Refused);
}

void SoundDirector::OnTapTaken(GridNode* /*node*/, int /*tapsLeft*/) {
    mergesSinceTap_ = 0;
    Effect(SoundName::Tap);
}

void SoundDirector::OnMerge(int /*mergeCount*/, const glm::vec3& /*position*/) {
    ++mergesSinceTap_;
    Effect(SoundName::Merge, MergeSemitones(mergesSinceTap_));
}

void SoundDirector::OnNewBiggestNumber(int /*number*/, bool newHighest) {
    Effect(newHighest ? SoundName::Biggest : SoundName::Eliminate);
}

void SoundDirector::OnEnergyVisuals(bool withPulse) {
    if (withPulse) Effect(SoundName::Energy);
}

void SoundDirector::OnBoardReady() {
    mergesSinceTap_ = 0;
}

void SoundDirector::FollowPause() {
    const bool paused = Paused();
    if (pausedSent_ == paused) return;
    pausedSent_ = paused;
    rt::Services::Audio().SetPaused(paused);
}

bool SoundDirector::LoseScreenOpen() const {
    // Asked every frame: the manager is found once, not searched for each time.
    if (!screens_) screens_ = world().FindObjectOfType<GUIManager>();
    const GUIManager* screens = screens_.Get();
    if (screens == nullptr) return false;
    return std::any_of(screens->AllOpenedUIScreens.begin(), screens->AllOpenedUIScreens.end(),
                       [](const GUIScreen* screen) {
                           return screen != nullptr &&
                                  screen->GUIScreenType == GUIScreenType::GameoverLose;
                       });
}

void SoundDirector::FollowLoseScreen() {
    const bool open = LoseScreenOpen();
    if (open && !loseOpen_) Effect(SoundName::Lose);
    loseOpen_ = open;
}

void SoundDirector::FollowMusic() {
    const PlayerProgress* progress = Progress();
    const GameManager* game = game_.Get();
    float gain = 0.0f;
    if (progress != nullptr && progress->musicOn && game != nullptr) {
        const GameState state = game->GameState();
        if (LoseScreenOpen() || state == GameState::GameOverLose) {
            gain = kMusicGainOnLose;
        } else if (state == GameState::Tutorial || state == GameState::PreGameplay ||
                   state == GameState::Gameplay || state == GameState::Pause) {
            gain = kMusicGain;
        }
    }
    std::pair<std::string, float> wanted{gain > 0.0f ? std::string(SoundName::Music) : "", gain};
    if (musicSent_ == wanted) return;
    musicSent_ = wanted;
    rt::Services::Audio().SetMusic(wanted.first, wanted.second);
}

void SoundDirector::FollowButtons() {
    rt::EventSystem* events = rt::EventSystem::current();
    if (events == pressesFrom_.Get()) return;
    StopListeningToButtons();
    if (events == nullptr) return;
    pressesFrom_ = events;
    rt::Ref<SoundDirector> self(this);
    pressListener_ = events->onPress.AddListener([self](rt::Button& /*button*/) {
        if (SoundDirector* director = self.Get()) director->Effect(SoundName::Button);
    });
}

void SoundDirector::StopListeningToButtons() {
    if (rt::EventSystem* events = pressesFrom_.Get())
        events->onPress.RemoveListener(pressListener_);
    pressesFrom_ = nullptr;
    pressListener_ = 0;
}

}  // namespace tilerise
