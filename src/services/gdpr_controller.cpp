#include "services/gdpr_controller.hpp"

#include "foundation/messaging/messenger.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {

void GDPRController::Awake() {
    // The event system looks the link up under the point where a click on the
    // text was released (mouse or touch) and reports its id.
    if (text != nullptr) {
        linkSource_ = text;
        linkListener_ =
            text->onLinkClicked.AddListener([this](const std::string& id) { OpenLink(id); });
    }
}

void GDPRController::OnDestroy() {
    // The label may have gone first when the whole scene is torn down.
    if (rt::UiText* label = linkSource_.Get()) label->onLinkClicked.RemoveListener(linkListener_);
    linkSource_.Reset();
}

void GDPRController::Start() {
    if (!askAgain && rt::SettingsStore::GetInt(kPersonalizationDoneKey, 0) != 0) {
        world().LoadScene(kGameSceneBuildIndex);
        return;
    }
    SetWindowOpen(true);
}

void GDPRController::Agree() {
    Answer(true);
}

void GDPRController::Decline() {
    Answer(false);
}

void GDPRController::Answer(bool agreed) {
    rt::SettingsStore::SetInt(kPersonalizationKey, agreed ? 1 : 0);
    rt::SettingsStore::SetInt(kPersonalizationDoneKey, 1);
    // A failed save has been logged by the store; the game goes on, and the
    // question comes back at the next start.
    rt::SettingsStore::Save();
    Messenger::Broadcast(Message::OnAdsPersonalizationDone, agreed);
    SetWindowOpen(false);
    if (askAgain) {
        const std::function<void()> done = answered;
        if (done) done();
        return;
    }
    world().LoadScene(kGameSceneBuildIndex);
}

void GDPRController::SetWindowOpen(bool open) {
    if (buttons != nullptr) buttons->SetActive(open);
    if (content != nullptr) content->SetActive(open);
    if (open && settingsButton != nullptr) settingsButton->SetActive(false);
}

void GDPRController::OnTextClick() {
    const glm::vec3 pointer = rt::Input::mousePosition();
    OpenLinkAt({pointer.x, pointer.y});
}

void GDPRController::OpenLinkAt(glm::vec2 screenPoint) {
    if (text == nullptr) return;
    const int index = text->FindIntersectingLink(screenPoint);
    if (index < 0) return;
    const auto links = text->Links();
    if (static_cast<size_t>(index) >= links.size()) return;
    OpenLink(links[static_cast<size_t>(index)].id);
}

void GDPRController::OpenLink(std::string_view linkId) {
    // Only the two configured addresses are ever opened, whatever the link says.
    const std::string_view address =
        linkId == kPrivacyLinkId ? std::string_view(QZPrivacyLink) : DefaultUrl;
    if (address.empty()) return;
    rt::Services::UrlOpener().Open(address);
}

}  // namespace tilerise
