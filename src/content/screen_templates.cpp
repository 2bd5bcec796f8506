#include "content/screen_templates.hpp"

#include "content/consent_scene.hpp"
#include "content/settings_pictures.hpp"
#include "content/ui_builder.hpp"
#include "foundation/configuration/gui_configuration.hpp"
#include "foundation/texts/texts.hpp"
#include "gameflow/game_manager.hpp"
#include "interface/below_board.hpp"
#include "interface/board_under_hud.hpp"
#include "interface/buttons_beside_board.hpp"
#include "interface/daily_end_screen.hpp"
#include "interface/daily_entry_place.hpp"
#include "interface/gameplay_screen.hpp"
#include "interface/gui_manager.hpp"
#include "interface/gui_screen.hpp"
#include "interface/lose_screen.hpp"
#include "interface/message_box_panel.hpp"
#include "interface/new_highest_number_screen.hpp"
#include "interface/new_record.hpp"
#include "interface/replay_bar.hpp"
#include "interface/reshuffle_panel.hpp"
#include "interface/score_text.hpp"
#include "interface/score_text_lose.hpp"
#include "interface/settings_screen.hpp"
#include "interface/statistics_screen.hpp"
#include "interface/taps_left_update.hpp"
#include "interface/toast.hpp"
#include "interface/tutorial_text.hpp"
#include "platform/core/prefab.hpp"
#include "platform/core/world.hpp"
#include "platform/render/animation.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_particle_emitter.hpp"
#include "platform/ui/ui_text.hpp"

namespace tilerise {
namespace {

using namespace ui;

// Buttons that answer a screen also take the screen manager's short interface
// lock, so a double tap cannot press a second button of the next screen.
void LockOnPress(rt::Button* button) {
    button->onClick.AddListener([] { GUIManager::instance()->ButtonOnClick(); });
}

GUIScreen* AddScreen(rt::GameObject* root, GUIScreenType type, int sortOrder, bool lockInput,
                     bool interactable) {
    auto* screen = root->AddComponent<GUIScreen>();
    screen->GUIScreenType = type;
    screen->SortOrder = sortOrder;
    screen->ShowAnimTime = 0.25f;
    screen->CloseAnimTime = 0.25f;
    screen->LockInputWhileOpen = lockInput;
    screen->ScreenIsInteractable = interactable;
    return screen;
}

// The taps counter at the top right, with the word that says what it counts.
rt::UiText* TapsCounter(rt::World& world, rt::Transform* parent) {
    Image(world, parent, "TapsPlate", kTopRight, {-30, -40}, {250, 120}, kPanel, "button");
    rt::UiText* taps =
        Label(world, parent, "TapsLeft", kTopRight, {-30, -40}, {250, 120}, "<sprite=4>5", 72.0f);
    taps->gameObject().AddComponent<TapsLeftUpdate>();
    // As big as the day's best beside it, so it reads on a small phone; centred
    // under the plate, a little wider than it.
    Label(world, parent, "TapsCaption", kTopRight, {-10, -165}, {290, 60}, Key{"hud.taps_left"},
          44.0f, {0.75f, 0.82f, 1.0f, 1.0f});
    return taps;
}

// The run's display: score and the day's best at the top, taps left at the top
// right, the add-energy and reshuffle buttons at the bottom.
rt::GameObject* BuildGameplay(rt::World& world, rt::Transform* parent) {
    rt::GameObject* root = ScreenRoot(world, parent, "GameplayScreen");
    AddScreen(root, GUIScreenType::Gameplay, 10, false, true);
    rt::GameObject* safe = SafeArea(world, &root->transform());
    rt::Transform* area = &safe->transform();

    rt::GameObject* top =
        Panel(world, area, "TopBar", {{0, 1}, {1, 1}, {0.5f, 1}}, {0, 0}, {0, kGameplayHudHeight});
    // The board draws under the bar, never across it.
    top->AddComponent<BoardUnderHud>();
    rt::UiText* score =
        Label(world, &top->transform(), "Score", kTop, {0, -40}, {600, 130}, "0", 110.0f);
    score->gameObject().AddComponent<ScoreText>()->isBest = false;
    // "TODAY" and the day's best read as one line: the caption ends where the
    // value (": 120") begins.
    rt::UiText* caption = Label(world, &top->transform(), "BestCaption", kTop, {-110, -185},
                                {220, 60}, Key{"hud.today"}, 44.0f, {0.75f, 0.82f, 1.0f, 1.0f});
    caption->alignment = rt::TextAlignment::Right;
    rt::UiText* best = Label(world, &top->transform(), "DailyBest", kTop, {130, -185}, {260, 60},
                             ": 0", 44.0f, {0.75f, 0.82f, 1.0f, 1.0f});
    best->alignment = rt::TextAlignment::Left;
    best->gameObject().AddComponent<ScoreText>()->isBest = true;

    rt::UiText* taps = TapsCounter(world, &top->transform());
    // The day's board, where the taps counter's plate is mirrored.
    rt::Button* daily = Button(world, &top->transform(), "DailyButton", kTopLeft, {30, -40},
                               {250, 120}, Key{"daily.button"}, kQuiet, nullptr, 48.0f);
    daily->onClick.AddListener([] { GameManager::instance()->PlayDaily(); });
    daily->gameObject().AddComponent<DailyEntryPlace>();

    rt::GameObject* header = &Label(world, &top->transform(), "NewRecordHeader", kTop, {0, -250},
                                    {700, 70}, Key{"hud.new_record"}, 52.0f, kAction)
                                  ->gameObject();
    header->SetActive(false);

    rt::GameObject* bottom =
        Panel(world, area, "BottomBar", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 40}, {0, 220});
    rt::Button* addEnergy = Button(world, &bottom->transform(), "AddEnergyButton", kBottomLeft,
                                   {60, 20}, {300, 160}, "+5", kAction);
    // While the first refill costs nothing, a badge on the button's corner says
    // so: a dark pill with its word, as a badge reads, not a loose glyph.
    rt::GameObject* plus = &Image(world, &addEnergy->transform(), "PlusIcon", kTopRight, {2, 8},
                                  {132, 60}, kActionInk, "button")
                                ->gameObject();
    // The word keeps to the badge's inner part, clear of the button's rounded
    // end under its outer part, however long the word is in a language.
    Label(world, &plus->transform(), "Free", kStretch, {-12, 3}, {-24, 0}, Key{"hud.free"}, 34.0f,
          kText);
    rt::GameObject* rvIcon = &Image(world, &addEnergy->transform(), "RVIcon", kTopRight, {10, 10},
                                    {64, 64}, kText, "video")
                                  ->gameObject();
    rvIcon->SetActive(false);
    // Its view group fades the button while it has nothing to give.
    addEnergy->gameObject().AddComponent<rt::CanvasGroup>();

    rt::GameObject* reshufflePanel =
        Panel(world, &bottom->transform(), "ReshufflePanel", kBottomRight, {-60, 20}, {300, 160});
    rt::Button* reshuffle = Button(world, &reshufflePanel->transform(), "ReshuffleButton", kStretch,
                                   {0, 0}, {0, 0}, Key{"hud.shuffle"}, kQuiet, nullptr, 48.0f);
    rt::GameObject* reshuffleRV = &Image(world, &reshuffle->transform(), "RVIcon", kTopRight,
                                         {10, 10}, {64, 64}, kText, "video")
                                       ->gameObject();
    reshuffle->gameObject().AddComponent<rt::CanvasGroup>();
    auto* panel = reshufflePanel->AddComponent<ReshufflePanel>();
    panel->ReshuffleButton = reshuffle;
    panel->RVIconGO = reshuffleRV;
    // The settings gear between the two, clear of the board and of the display.
    rt::Button* gear = Button(world, &bottom->transform(), kSettingsButtonName, kBottom, {0, 20},
                              {160, 160}, "", kQuiet);
    Image(world, &gear->transform(), "Gear", kStretch, {0, 0}, {-44, -44}, kText, kGearPicture)
        ->raycastTarget = false;
    gear->onClick.AddListener(
        [] { GUIManager::instance()->GetGUIScreen(GUIScreenType::Settings, true, true); });
    // On a landscape window the buttons stand at the board's sides.
    auto* beside = bottom->AddComponent<ButtonsBesideBoard>();
    beside->left = addEnergy->gameObject().GetComponent<rt::RectTransform>();
    beside->right = reshufflePanel->GetComponent<rt::RectTransform>();
    beside->aboveLeft = gear->gameObject().GetComponent<rt::RectTransform>();

    // Energy sparks fly from a finished merge to the taps counter.
    rt::GameObject* sparks =
        Panel(world, &root->transform(), "EnergyParticles", kStretch, {0, 0}, {0, 0});
    auto* emitter = sparks->AddComponent<rt::UiParticleEmitter>();
    emitter->lifetime = 0.6f;
    // A spray of warm sparks on curved paths rather than a queue of squares.
    emitter->curve = 0.35f;
    emitter->spray = 160.0f;
    // The picture the sparks fly as; switched off, it draws nothing itself.
    auto* spark = sparks->AddComponent<rt::UiImage>();
    spark->sprite = "spark";
    spark->color = {1.0f, 0.82f, 0.19f, 1.0f};
    spark->raycastTarget = false;
    spark->SetEnabled(false);
    emitter->target = taps->gameObject().GetComponent<rt::RectTransform>();

    // Says why a faded button did nothing; above the buttons, clear of the board's taps.
    rt::GameObject* toastGO = Panel(world, area, "Toast", kBottom, {0, 300}, {900, 110});
    auto* toastGroup = toastGO->AddComponent<rt::CanvasGroup>();
    toastGroup->blocksRaycasts = false;
    toastGroup->interactable = false;
    Image(world, &toastGO->transform(), "Plate", kStretch, {0, 0}, {0, 0}, kPanel, "button")
        ->raycastTarget = false;
    rt::UiText* toastText =
        Label(world, &toastGO->transform(), "Text", kStretch, {0, 0}, {-40, 0}, "", 44.0f);
    auto* toast = toastGO->AddComponent<Toast>();
    toast->Text = toastText;
    toast->Group = toastGroup;

    auto* gameplay = root->AddComponent<GameplayScreen>();
    gameplay->AddEnergyButton = addEnergy;
    gameplay->energyPI = emitter;
    gameplay->rvIconGO = rvIcon;
    gameplay->plusIconGO = plus;
    root->AddComponent<NewRecord>()->newRecordHeader = header;
    return root;
}

// The height a card gives up when its watch button hides: the button and the
// space between it and the skip button under it.
constexpr float kWatchRoom = 190.0f;

// The card's rim and its shadow: a light edge that lifts the card off the dim,
// and a dark plate offset below it for depth.
constexpr glm::vec4 kCardRim{0.27f, 0.38f, 0.68f, 1.0f};
constexpr glm::vec4 kCardShadow{0.0f, 0.0f, 0.0f, 0.45f};
constexpr float kCardRimWidth = 8.0f;
constexpr float kCardShadowDrop = 22.0f;
// The header band the title sits on, from the card's top.
constexpr float kBandTop = 36.0f;
constexpr float kBandHeight = 124.0f;

// A dimmed screen with a centred card, fully opaque (saturated tiles showed
// through the old 94 % behind the card's text): the card is a frame the screens
// resize, holding its shadow, rim and face, each stretched with it.
rt::GameObject* Card(rt::World& world, rt::GameObject* root, glm::vec2 size) {
    Image(world, &root->transform(), "Dim", kStretch, {0, 0}, {0, 0}, kDim);
    rt::GameObject* safe = SafeArea(world, &root->transform());
    rt::GameObject* card = Panel(world, &safe->transform(), "Card", kCentre, {0, 0}, size);
    rt::Transform* c = &card->transform();
    Image(world, c, "Shadow", kStretch, {0, -kCardShadowDrop}, {4, 4}, kCardShadow, "card")
        ->raycastTarget = false;
    Image(world, c, "Rim", kStretch, {0, 0}, {2 * kCardRimWidth, 2 * kCardRimWidth}, kCardRim,
          "card")
        ->raycastTarget = false;
    Image(world, c, "Face", kStretch, {0, 0}, {0, 0}, {glm::vec3(kPanel), 1.0f}, "card");
    return card;
}

// The title on an orange band across the card's top, in the action colour's
// dark ink: a header, where a line of orange text read as one more label.
void CardTitle(rt::World& world, rt::GameObject* card, Key text, float size) {
    const float width = card->GetComponent<rt::RectTransform>()->sizeDelta.x - 90.0f;
    rt::Transform* c = &card->transform();
    Image(world, c, "Band", kTop, {0, -kBandTop}, {width, kBandHeight}, kAction, "button")
        ->raycastTarget = false;
    Label(world, c, "Title", kTop, {0, -kBandTop - 7.0f}, {width - 80.0f, 110}, text, size,
          InkOn(kAction));
}

constexpr float kStatisticsLinkRoom = 100.0f;

rt::GameObject* BuildLose(rt::World& world, rt::Transform* parent) {
    rt::GameObject* root = ScreenRoot(world, parent, "GameoverLoseScreen");
    AddScreen(root, GUIScreenType::GameoverLose, 20, true, true);
    // Its statistics link takes a band of its own at the foot.
    rt::GameObject* card = Card(world, root, {900, 1000 + kStatisticsLinkRoom});
    rt::Transform* c = &card->transform();
    CardTitle(world, card, Key{"lose.title"}, 80.0f);
    // The run's score large under a small label, the best score under it (the
    // screen writes them with their sizes).
    rt::UiText* summary = Label(world, c, "ScoreText", kTop, {0, -180}, {800, 290}, "", 110.0f);
    rt::UiText* yours = Label(world, c, "YourScore", kTop, {0, -400}, {800, 60}, "", 40.0f,
                              {0.75f, 0.82f, 1.0f, 1.0f});
    yours->gameObject().AddComponent<ScoreTextLose>()->isBest = false;
    rt::UiText* bestLabel = Label(world, c, "BestScore", kTop, {0, -460}, {800, 60}, "", 40.0f,
                                  {0.75f, 0.82f, 1.0f, 1.0f});
    bestLabel->gameObject().AddComponent<ScoreTextLose>()->isBest = true;
    rt::UiText* rvText = nullptr;
    rt::Button* watch = Button(world, c, "WatchRVButton", kBottom, {0, 260 + kStatisticsLinkRoom},
                               {760, 150}, Key{"lose.watch"}, kQuiet, &rvText, 54.0f);
    rt::Button* skip = Button(world, c, "SkipButton", kBottom, {0, 70 + kStatisticsLinkRoom},
                              {640, 150}, Key{"lose.new_game"}, kAction);
    LockOnPress(skip);
    // The statistics, a small link at the card's foot: after the two answers
    // in reading order, so the keys reach those first.
    Button(world, c, "StatisticsButton", kBottom, {0, 50}, {420, 84}, Key{"stats.open"}, kQuiet,
           nullptr, 38.0f)
        ->onClick.AddListener(
            [] { GUIManager::instance()->GetGUIScreen(GUIScreenType::Statistics, true, true); });
    auto* lose = root->AddComponent<LoseScreen>();
    watch->onClick.AddListener([lose] { lose->OnWatchRV(); });
    lose->Card = card->GetComponent<rt::RectTransform>();
    lose->WatchRoom = kWatchRoom;
    lose->WatchRVButton = watch;
    lose->RVText = rvText;
    lose->ScoreText = summary;
    lose->SkipButton = skip;
    return root;
}

rt::GameObject* BuildReward(rt::World& world, rt::Transform* parent) {
    rt::GameObject* root = ScreenRoot(world, parent, "HighestNumberRVScreen");
    AddScreen(root, GUIScreenType::HighestNumberRV, 30, true, true);
    rt::GameObject* card = Card(world, root, {900, 1000});
    rt::Transform* c = &card->transform();
    CardTitle(world, card, Key{"reward.title"}, 76.0f);
    // The building itself, large, on a soft halo above its number; white keeps
    // the picture's colours.
    Image(world, c, "Halo", kTop, {0, -172}, {270, 270}, {0.75f, 0.82f, 1.0f, 0.12f}, "card")
        ->raycastTarget = false;
    rt::UiImage* building =
        Image(world, c, "BuildingPicture", kTop, {0, -172}, {270, 270}, kText, "");
    building->raycastTarget = false;
    // Hung from the top under the building: the card shortens from below when its
    // watch button hides, and a centred number would climb into the picture.
    rt::UiText* number = Label(world, c, "NewNumberText", kTop, {0, -440}, {500, 150}, "", 130.0f);
    rt::UiText* rvText = nullptr;
    rt::Button* watch = Button(world, c, "WatchRVButton", kBottom, {0, 260}, {760, 150},
                               Key{"reward.watch"}, kQuiet, &rvText, 54.0f);
    rt::Button* skip =
        Button(world, c, "SkipButton", kBottom, {0, 70}, {640, 150}, Key{"reward.great"}, kAction);
    LockOnPress(skip);
    auto* reward = root->AddComponent<NewHighestNumberScreen>();
    watch->onClick.AddListener([reward] { reward->OnWatchRV(); });
    reward->Card = card->GetComponent<rt::RectTransform>();
    reward->WatchRoom = kWatchRoom;
    reward->WatchRVButton = watch;
    reward->RVText = rvText;
    reward->SkipButton = skip;
    reward->NewNumberText = number;
    reward->BuildingPicture = building;
    return root;
}

// The tutorial's captions sit under the board; the screen takes no presses, so
// taps reach the board through it.
rt::GameObject* BuildTutorial(rt::World& world, rt::Transform* parent) {
    rt::GameObject* root = ScreenRoot(world, parent, "TutorialScreen");
    AddScreen(root, GUIScreenType::Tutorial, 5, false, false);
    rt::GameObject* safe = SafeArea(world, &root->transform());
    rt::Transform* area = &safe->transform();
    // The highlighted number is dark blue, so the captions sit on a pale card
    // in a deep orange that stays readable beside it.
    rt::UiImage* card =
        Image(world, area, "CaptionCard", kBottom, {0, 240}, {980, 280}, kCaptionCard, "card");
    // The teaching captions run to three lines; the first ones to two.
    const float captionSize = GUIConfiguration::instance().TutorialTeachingCaptions ? 50.0f : 64.0f;
    rt::UiText* first = Label(world, area, "Caption1", kBottom, {0, 260}, {1000, 240},
                              Key{"tutorial.tap_one"}, captionSize, kCaptionText);
    rt::UiText* second = Label(world, area, "Caption2", kBottom, {0, 260}, {1000, 240}, "",
                               captionSize, kCaptionText);
    // Before any tap the second caption counts the first board's three taps.
    SetKeyedTextWith(second, "tutorial.tap_times", 3);
    // The taps counter from the first board on, where the run's counter sits.
    TapsCounter(world, area);
    second->gameObject().SetActive(false);
    // Card and captions keep their authored spacing just under the board and
    // the hand that points at it (most of a cell under the board).
    auto* cardBelow = card->gameObject().AddComponent<BelowBoard>();
    cardBelow->gap = 30.0f;
    cardBelow->cells = 0.85f;
    for (rt::UiText* caption : {first, second}) {
        auto* below = caption->gameObject().AddComponent<BelowBoard>();
        below->gap = 50.0f;
        below->cells = 0.85f;
        below->floor = 60.0f;
    }
    auto* clip = root->AddComponent<rt::Animation>();
    clip->clipLength = 0.6f;
    auto* text = root->AddComponent<TutorialText>();
    text->TutorialText_1 = first;
    text->TutorialText_2 = second;
    text->CaptionCard = &card->gameObject();
    return root;
}

rt::GameObject* BuildMessageBox(rt::World& world, rt::Transform* parent) {
    rt::GameObject* root = ScreenRoot(world, parent, "MessageBoxScreen");
    AddScreen(root, GUIScreenType::MessageBox, 40, true, true);
    rt::GameObject* card = Card(world, root, {860, 640});
    rt::Transform* c = &card->transform();
    rt::UiText* message = Label(world, c, "MessageText", kTop, {0, -60}, {760, 340}, "", 52.0f);
    rt::Button* ok =
        Button(world, c, "OkButton", kBottom, {0, 60}, {480, 150}, Key{"message.ok"}, kAction);
    // Shown only when the box asks a question, to the left of its answer; the
    // two stand far enough apart that neither caption sits over the other's
    // plate in either layout.
    rt::Button* cancel = Button(world, c, "CancelButton", kBottom, {-250, 60}, {300, 150},
                                Key{"message.cancel"}, kQuiet, nullptr, 52.0f);
    cancel->gameObject().SetActive(false);
    auto* box = root->AddComponent<MessageBoxPanel>();
    box->OkButton = ok;
    box->MessageText = message;
    box->CancelButton = cancel;
    box->OkWhenAsking = {250, 60};
    box->CancelWhenAsking = {-250, 60};
    box->AskingButtonWidth = 300.0f;
    // It may open over the settings, while game time stands still.
    root->GetComponent<GUIScreen>()->FadesInRealTime = true;
    return root;
}

// The settings: a row a setting (its name, and a button that shows its state
// and changes it), then the buttons that lead elsewhere, then the close button.
// The rules of the game take the rows' place on the same card.
constexpr float kSettingsRowTop = 200.0f;
constexpr float kSettingsRowStep = 130.0f;
constexpr glm::vec2 kSettingsRowSize{300, 110};
constexpr float kSettingsLinkTop = 870.0f;
constexpr float kSettingsLinkStep = 150.0f;

rt::GameObject* BuildSettings(rt::World& world, rt::Transform* parent) {
    rt::GameObject* root = ScreenRoot(world, parent, kSettingsScreenTemplate);
    AddScreen(root, GUIScreenType::Settings, 35, true, true)->FadesInRealTime = true;
    rt::GameObject* card = Card(world, root, {900, 1560 + kSettingsLinkStep});
    CardTitle(world, card, Key{"settings.title"}, 80.0f);
    auto* settings = root->AddComponent<SettingsScreen>();
    settings->Title = card->transform().Find("Title")->gameObject().GetComponent<rt::UiText>();

    rt::GameObject* rows = Panel(world, &card->transform(), "Rows", kStretch, {0, 0}, {0, 0});
    rt::Transform* r = &rows->transform();
    const struct {
        const char* name;
        const char* text;
        rt::Button* SettingsScreen::*field;
    } kRows[] = {
        {"MusicToggle", "settings.music", &SettingsScreen::MusicToggle},
        {"SoundToggle", "settings.sound", &SettingsScreen::SoundToggle},
        {"HapticsToggle", "settings.haptics", &SettingsScreen::HapticsToggle},
        {"ReducedMotionToggle", "settings.reduced_motion", &SettingsScreen::ReducedMotionToggle},
        {"Language", "settings.language", &SettingsScreen::LanguageButton},
    };
    float y = -kSettingsRowTop;
    for (const auto& row : kRows) {
        rt::UiText* name = Label(world, r, std::string(row.name) + "Label", kTopLeft, {60, y},
                                 {440, kSettingsRowSize.y}, Key{row.text}, 48.0f);
        name->alignment = rt::TextAlignment::Left;
        settings->*row.field = Button(world, r, row.name, kTopRight, {-60, y}, kSettingsRowSize, "",
                                      kQuiet, nullptr, 46.0f);
        y -= kSettingsRowStep;
    }
    const struct {
        const char* name;
        const char* text;
        rt::Button* SettingsScreen::*field;
    } kPair[] =
        {
            {"Daily", "daily.settings_row", &SettingsScreen::DailyButton},
            {"Statistics", "stats.open", &SettingsScreen::StatisticsButton},
        },
      kLinks[] = {
          {"Privacy", "settings.privacy", &SettingsScreen::PrivacyButton},
          {"HowToPlay", "settings.how_to_play", &SettingsScreen::HowToPlayButton},
          {"Reset", "settings.reset", &SettingsScreen::ResetButton},
      };
    // The daily board and the statistics share the first row, half each.
    y = -kSettingsLinkTop;
    for (std::size_t i = 0; i < std::size(kPair); ++i) {
        const float x = i == 0 ? -180.0f : 180.0f;
        settings->*kPair[i].field = Button(world, r, kPair[i].name, kTop, {x, y}, {340, 130},
                                           Key{kPair[i].text}, kQuiet, nullptr, 44.0f);
    }
    y -= kSettingsLinkStep;
    for (const auto& link : kLinks) {
        settings->*link.field = Button(world, r, link.name, kTop, {0, y}, {700, 130},
                                       Key{link.text}, kQuiet, nullptr, 50.0f);
        y -= kSettingsLinkStep;
    }
    settings->CloseButton =
        Button(world, r, "Close", kBottom, {0, 60}, {480, 150}, Key{"settings.close"}, kAction);

    // The rules: a small board being played, and four short lines under it.
    rt::GameObject* rules = Panel(world, &card->transform(), "Rules", kStretch, {0, 0}, {0, 0});
    rt::Transform* h = &rules->transform();
    Image(world, h, "Picture", kTop, {0, -200}, {440, 440}, kText, kHowToPlayPicture)
        ->raycastTarget = false;
    y = -680.0f;
    const struct {
        const char* name;
        const char* key;
    } kRules[] = {{"Rule1", "settings.rule1"},
                  {"Rule2", "settings.rule2"},
                  {"Rule3", "settings.rule3"},
                  {"Rule4", "settings.rule4"}};
    for (const auto& line : kRules) {
        Label(world, h, line.name, kTop, {0, y}, {800, 110}, Key{line.key}, 44.0f);
        y -= 120.0f;
    }
    settings->HowToPlayBackButton =
        Button(world, h, "Back", kBottom, {0, 60}, {480, 150}, Key{"settings.back"}, kAction);

    settings->MainCard = rows;
    settings->HowToPlayCard = rules;
    settings->OnPlate = kAction;
    settings->OnInk = InkOn(kAction);
    settings->OffPlate = kQuiet;
    settings->OffInk = InkOn(kQuiet);
    // The consent window is the consent scene's; over the settings it asks
    // again, keeps the answer and then hands the game back.
    settings->OpenPrivacyChoices = [settings] {
        OpenConsentOverlay(settings->world(), [] {
            GUIManager::instance()->RemoveGUIScreen(GUIScreenType::Settings);
        });
    };
    return root;
}

// The statistics: the figures two by two on plates, the chart of the last
// scores under them, the two watch buttons and the close button at the foot.
constexpr glm::vec4 kFigurePlate{0.12f, 0.18f, 0.4f, 1.0f};
constexpr glm::vec4 kFigureName{0.75f, 0.82f, 1.0f, 1.0f};
constexpr glm::vec2 kFigureSize{395, 128};
constexpr float kFigureTop = 190.0f;
constexpr float kFigureStep = 140.0f;
constexpr glm::vec2 kChartSize{690, 340};
constexpr float kChartTop = 880.0f;

rt::GameObject* BuildStatistics(rt::World& world, rt::Transform* parent) {
    rt::GameObject* root = ScreenRoot(world, parent, kStatisticsScreenTemplate);
    AddScreen(root, GUIScreenType::Statistics, 36, true, true)->FadesInRealTime = true;
    rt::GameObject* card = Card(world, root, {900, 1770});
    CardTitle(world, card, Key{"stats.title"}, 80.0f);
    rt::Transform* c = &card->transform();
    auto* stats = root->AddComponent<StatisticsScreen>();
    stats->PlayReplay = [](std::string_view encoded, float speed) -> std::optional<std::string> {
        GameManager* game = GameManager::instance();
        if (game == nullptr) return std::string("The game is not ready to play a replay.");
        return game->PlayReplay(encoded, speed);
    };

    const struct {
        const char* name;
        const char* key;
        rt::UiText* StatisticsScreen::*field;
    } kFigures[] = {
        {"Runs", "stats.runs", &StatisticsScreen::RunsValue},
        {"BestScore", "stats.best_score", &StatisticsScreen::BestScoreValue},
        {"BestChain", "stats.best_chain", &StatisticsScreen::BestChainValue},
        {"BiggestTile", "stats.biggest_tile", &StatisticsScreen::BiggestTileValue},
        {"Merges", "stats.merges", &StatisticsScreen::MergesValue},
        {"TimePlayed", "stats.time_played", &StatisticsScreen::TimeValue},
        {"DailyBest", "stats.daily_best", &StatisticsScreen::DailyBestValue},
        {"DailyToday", "stats.daily_today", &StatisticsScreen::DailyTodayValue},
    };
    for (std::size_t i = 0; i < std::size(kFigures); ++i) {
        const auto& figure = kFigures[i];
        const float x = i % 2 == 0 ? -0.5f * kFigureSize.x - 8.0f : 0.5f * kFigureSize.x + 8.0f;
        const float y = -kFigureTop - kFigureStep * static_cast<float>(i / 2);
        rt::UiImage* plate =
            Image(world, c, figure.name, kTop, {x, y}, kFigureSize, kFigurePlate, "button");
        plate->raycastTarget = false;
        rt::Transform* p = &plate->transform();
        Label(world, p, "Name", kTop, {0, -6}, {kFigureSize.x - 30, 44}, Key{figure.key}, 36.0f,
              kFigureName);
        stats->*figure.field =
            Label(world, p, "Value", kBottom, {0, 4}, {kFigureSize.x - 30, 72}, "0", 56.0f);
    }

    // The chart: the scale's top and 0 on its left, the bars on its baseline,
    // the ends named under it.
    Label(world, c, "ChartTitle", kTop, {0, -kChartTop + 110}, {800, 56}, Key{"stats.chart_title"},
          40.0f, kFigureName);
    // A faint plate holds the chart and its scale together as one figure.
    Image(world, c, "ChartPlate", kTop, {0, -kChartTop + 24}, {820, kChartSize.y + 84},
          {glm::vec3(kFigurePlate), 0.6f}, "card")
        ->raycastTarget = false;
    rt::GameObject* frame = Panel(world, c, "ChartFrame", kStretch, {0, 0}, {0, 0});
    rt::Transform* f = &frame->transform();
    const float chartLeft = 0.5f * (900.0f - kChartSize.x) + 50.0f;
    rt::UiText* scaleTop = Label(world, f, "ScaleTop", kTopLeft, {40, -kChartTop + 8},
                                 {chartLeft - 50, 44}, "", 34.0f, kFigureName);
    scaleTop->alignment = rt::TextAlignment::Right;
    rt::UiText* zero = Label(world, f, "ScaleZero", kTopLeft, {40, -kChartTop - kChartSize.y + 40},
                             {chartLeft - 50, 44}, "0", 34.0f, kFigureName);
    zero->alignment = rt::TextAlignment::Right;
    Image(world, f, "Baseline", kTopLeft, {chartLeft, -kChartTop - kChartSize.y}, {kChartSize.x, 3},
          {glm::vec3(kFigureName), 0.6f})
        ->raycastTarget = false;
    Image(world, f, "ScaleLine", kTopLeft, {chartLeft, -kChartTop - 60}, {kChartSize.x, 2},
          {glm::vec3(kFigureName), 0.25f})
        ->raycastTarget = false;
    rt::UiText* older =
        Label(world, f, "Older", kTopLeft, {chartLeft, -kChartTop - kChartSize.y - 12}, {300, 44},
              Key{"stats.older"}, 34.0f, kFigureName);
    older->alignment = rt::TextAlignment::Left;
    rt::UiText* newer = Label(world, f, "Newer", kTopLeft,
                              {chartLeft + kChartSize.x - 300, -kChartTop - kChartSize.y - 12},
                              {300, 44}, Key{"stats.newer"}, 34.0f, kFigureName);
    newer->alignment = rt::TextAlignment::Right;

    rt::GameObject* area = Panel(world, c, "Chart", {{0, 1}, {0, 1}, {0, 0}},
                                 {chartLeft, -kChartTop - kChartSize.y}, kChartSize);
    rt::Transform* a = &area->transform();
    for (std::size_t i = 0; i < model::RunStatistics::kRecentRuns; ++i) {
        rt::UiImage* bar = Image(world, a, "Bar", kBottomLeft, {0, 0}, {10, 10}, kQuiet);
        bar->raycastTarget = false;
        bar->gameObject().SetActive(false);
        stats->Bars.push_back(bar);
    }
    stats->BestMark =
        Label(world, a, "BestMark", kBottomLeft, {0, 0}, {300, 50}, "", 36.0f, kAction);
    stats->ChartArea = area->GetComponent<rt::RectTransform>();
    stats->ScaleTop = scaleTop;
    stats->ChartFrame = frame;
    stats->BarColour = {0.47f, 0.62f, 0.96f, 1.0f};
    stats->BestColour = kAction;
    stats->EmptyText = Label(world, c, "Empty", kTop, {0, -kChartTop - 120}, {760, 140},
                             Key{"stats.empty"}, 44.0f, kFigureName);

    stats->WatchBestButton = Button(world, c, "WatchBest", kBottom, {0, 360}, {700, 110},
                                    Key{"stats.watch_best"}, kQuiet, nullptr, 42.0f);
    stats->WatchDailyButton = Button(world, c, "WatchDaily", kBottom, {0, 235}, {700, 110},
                                     Key{"stats.watch_daily"}, kQuiet, nullptr, 42.0f);
    for (rt::Button* watch : {stats->WatchBestButton, stats->WatchDailyButton})
        watch->gameObject().AddComponent<rt::CanvasGroup>();
    stats->CloseButton =
        Button(world, c, "Close", kBottom, {0, 60}, {480, 150}, Key{"stats.close"}, kAction);

    // Says why a faded watch button did nothing, over the card's foot.
    rt::GameObject* toastGO = Panel(world, c, "Toast", kBottom, {0, 490}, {820, 110});
    auto* toastGroup = toastGO->AddComponent<rt::CanvasGroup>();
    toastGroup->blocksRaycasts = false;
    toastGroup->interactable = false;
    Image(world, &toastGO->transform(), "Plate", kStretch, {0, 0}, {0, 0}, kInk, "button")
        ->raycastTarget = false;
    auto* toast = toastGO->AddComponent<Toast>();
    toast->Text =
        Label(world, &toastGO->transform(), "Text", kStretch, {0, 0}, {-40, 0}, "", 40.0f);
    toast->Group = toastGroup;
    stats->Message = toast;
    return root;
}

// The daily board's result and its share card.
rt::GameObject* BuildDailyEnd(rt::World& world, rt::Transform* parent) {
    rt::GameObject* root = ScreenRoot(world, parent, kDailyEndScreenTemplate);
    AddScreen(root, GUIScreenType::DailyEnd, 25, true, true);
    rt::GameObject* card = Card(world, root, {900, 1400});
    rt::Transform* c = &card->transform();
    CardTitle(world, card, Key{"daily.title"}, 76.0f);
    constexpr glm::vec4 kPale{0.75f, 0.82f, 1.0f, 1.0f};
    auto* screen = root->AddComponent<DailyEndScreen>();
    screen->DateText = Label(world, c, "Date", kTop, {0, -180}, {800, 60}, "", 44.0f, kPale);
    screen->ScoreText = Label(world, c, "Score", kTop, {0, -245}, {800, 150}, "0", 120.0f);
    screen->BiggestText = Label(world, c, "Biggest", kTop, {0, -405}, {800, 60}, "", 44.0f, kPale);
    screen->BestText = Label(world, c, "Best", kTop, {0, -465}, {800, 60}, "", 44.0f, kPale);
    // The share card as it will read: a darker plate with its lines and squares.
    rt::GameObject* share = Panel(world, c, "ShareCard", kTop, {0, -560}, {780, 300});
    rt::Transform* s = &share->transform();
    Image(world, s, "Plate", kStretch, {0, 0}, {0, 0}, kDim, "card")->raycastTarget = false;
    screen->CardText = Label(world, s, "Lines", kTop, {0, -20}, {720, 200}, "", 42.0f);
    rt::GameObject* row = Panel(world, s, "Squares", kBottom, {0, 20}, {720, 80});
    for (int i = 0; i < 24; ++i) {
        rt::UiImage* square = Image(world, &row->transform(), "Square" + std::to_string(i + 1),
                                    kCentre, {0, 0}, {48, 48}, kText);
        square->raycastTarget = false;
        square->gameObject().SetActive(false);
        screen->Squares.push_back(square);
    }
    screen->SquareRowWidth = 720.0f;
    screen->SquareMaxSize = 72.0f;
    screen->StatusText = Label(world, c, "Status", kTop, {0, -880}, {800, 60}, "", 42.0f, kPale);
    screen->ShareButton =
        Button(world, c, "ShareButton", kBottom, {0, 250}, {640, 150}, Key{"daily.share"}, kAction);
    screen->BackButton = Button(world, c, "BackButton", kBottom, {0, 70}, {640, 150},
                                Key{"daily.back"}, kQuiet, nullptr, 50.0f);
    LockOnPress(screen->BackButton);
    return root;
}

// The playback bar along the bottom, over the run's own buttons (the replay
// presses those itself), with the word that says what is on the board above
// it; the board stays open to the playback's taps, so the bar locks nothing.
// Once the replay is over, a card with its final score and the way back.
rt::GameObject* BuildReplayBar(rt::World& world, rt::Transform* parent) {
    rt::GameObject* root = ScreenRoot(world, parent, kReplayBarTemplate);
    AddScreen(root, GUIScreenType::ReplayPlayback, 25, false, true);
    rt::GameObject* safe = SafeArea(world, &root->transform());
    rt::Transform* area = &safe->transform();
    rt::GameObject* bar =
        Panel(world, area, "Bar", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 30}, {-40, 290});
    rt::Transform* b = &bar->transform();
    // Opaque, so nothing of the run's own buttons shows through.
    Image(world, b, "Plate", kStretch, {0, 0}, {0, 0}, {kPanel.x, kPanel.y, kPanel.z, 1.0f}, "card")
        ->raycastTarget = true;
    rt::UiText* speedText = nullptr;
    rt::Button* speed =
        Button(world, b, "Speed", kBottomLeft, {40, 40}, {220, 150}, "1x", kQuiet, &speedText);
    rt::Button* share =
        Button(world, b, "Share", kBottom, {0, 40}, {440, 150}, Key{"replay.share"}, kAction);
    rt::Button* stop =
        Button(world, b, "Stop", kBottomRight, {-40, 40}, {220, 150}, Key{"replay.stop"}, kQuiet);
    // Inside the plate, over the buttons: the plate hides the run's own
    // buttons and their badges entirely.
    rt::UiText* status = Label(world, b, "Status", kBottom, {0, 205}, {900, 70},
                               Key{"replay.playing"}, 44.0f, kAction);

    rt::GameObject* over = Panel(world, area, "Over", kCentre, {0, 80}, {880, 620});
    rt::Transform* o = &over->transform();
    Image(world, o, "Plate", kStretch, {0, 0}, {0, 0}, kPanel, "card");
    Label(world, o, "Title", kTop, {0, -70}, {800, 110}, Key{"replay.over"}, 72.0f);
    rt::UiText* score = Label(world, o, "Score", kTop, {0, -220}, {800, 120}, "", 80.0f);
    rt::Button* back =
        Button(world, o, "Back", kBottom, {0, 60}, {680, 150}, Key{"replay.back"}, kAction);
    LockOnPress(back);

    auto* replay = root->AddComponent<ReplayBar>();
    replay->SpeedButton = speed;
    replay->SpeedText = speedText;
    replay->ShareButton = share;
    replay->StopButton = stop;
    replay->StatusText = status;
    replay->OverCard = over;
    replay->OverScore = score;
    replay->BackButton = back;
    return root;
}

rt::GameObject* BuildHand(rt::World& world, rt::Transform* parent) {
    rt::GameObject* go = world.CreateGameObject("TutorialHand", parent);
    go->AddComponent<rt::SpriteRenderer>()->material = {"hand", {1, 1, 1, 1}};
    return go;
}

rt::GameObject* BuildTutorialBackground(rt::World& world, rt::Transform* parent) {
    // The dim covers the whole view but lies behind the board, so the first
    // board stands out instead of being darkened with everything else.
    rt::GameObject* go = world.CreateGameObject("TutorialBackground", parent);
    rt::GameObject* dim = world.CreateGameObject("Dim", &go->transform());
    dim->transform().SetLocalPosition({0.0f, 0.0f, 6.0f});
    dim->transform().SetLocalScale({60.0f, 60.0f, 1.0f});
    dim->AddComponent<rt::SpriteRenderer>()->material = {"dim", {0, 0, 0, 0.55f}};
    return go;
}

}  // namespace

void RegisterScreenTemplates() {
    rt::PrefabRegistry::Register(rt::Prefab(kGameplayScreenTemplate, BuildGameplay));
    rt::PrefabRegistry::Register(rt::Prefab(kLoseScreenTemplate, BuildLose));
    rt::PrefabRegistry::Register(rt::Prefab(kRewardScreenTemplate, BuildReward));
    rt::PrefabRegistry::Register(rt::Prefab(kTutorialScreenTemplate, BuildTutorial));
    rt::PrefabRegistry::Register(rt::Prefab(kMessageBoxTemplate, BuildMessageBox));
    rt::PrefabRegistry::Register(rt::Prefab(kSettingsScreenTemplate, BuildSettings));
    rt::PrefabRegistry::Register(rt::Prefab(kStatisticsScreenTemplate, BuildStatistics));
    rt::PrefabRegistry::Register(rt::Prefab(kDailyEndScreenTemplate, BuildDailyEnd));
    rt::PrefabRegistry::Register(rt::Prefab(kReplayBarTemplate, BuildReplayBar));
    RegisterSettingsPictures();
    rt::PrefabRegistry::Register(rt::Prefab(kTutorialHandTemplate, BuildHand));
    rt::PrefabRegistry::Register(rt::Prefab(kTutorialBackgroundTemplate, BuildTutorialBackground));
}

}  // namespace tilerise
