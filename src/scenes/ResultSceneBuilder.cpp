/*
 * Lays out the result screen and hands its changing pieces to a GameResultController. Build
 * creates the canvas and controller, then works down the screen through score card, buttons and
 * song list, collecting node pointers in parts. Once the popup layer exists, SetParts gives the
 * collection to the controller, and the last section registers a second set of positions for
 * landscape windows. The song rows aren't made during Build: the controller receives SongRow as a
 * function, along with the content node for them.
 */
#include "scenes/ResultSceneBuilder.h"

#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/ButtonRow.h"
#include "scenes/PopUpLayerBuilder.h"
#include "scenes/SceneStyle.h"
#include "scenes/SongRowBuilder.h"
#include "scenes/WideScreenLayout.h"
#include "ui/UISongListItem.h"
#include "scoring/GameResultController.h"

namespace Quillfen::Corvala {

using Platform::Node;
using Platform::UiFactory;
using Place = UiFactory::Place;
using S = SceneStyle;

namespace {

// One row of the songs-to-play-next list: the song list's own row, as on the home screen.
Node* SongRow(GameResultController& controller, const SongDataModel& song, int index, Node& content) {
    UISongListItem* item = SongRowBuilder::Build(content);
    const float top = static_cast<float>(index) * SongRowBuilder::RowHeight;
    auto* rect = item->GetNode().GetComponent<Platform::RectTransform>();
    UiFactory::SetPlace(*rect, Place::TopBand(top, SongRowBuilder::RowHeight));
    // The list grows with its rows.
    if (auto* list = content.GetComponent<Platform::RectTransform>()) {
        // The content starts with no height and only ever grows. Index 2 needs three row heights,
        // and a later call for index 0 leaves that as it is, so rows may be added in any order.
        // Without this the scroll area would not cover the rows.
        const float needed = top + SongRowBuilder::RowHeight;
        if (list->GetSizeDelta().y < needed) list->SetSizeDelta({list->GetSizeDelta().x, needed});
    }
    auto screen = std::make_shared<SongRowResultScreen>();
    // Holds the controller by reference, so the controller has to outlive the row.
    screen->showLeaderboardSong = [&controller](const SongDataModel& s) { controller.ShowLeaderboardSong(s); };
    // Reads the static flag each time it is asked, so a row made earlier still sees a later
    // change.
    screen->isFirstAction = [] { return GameResultController::FirstTimeActionAfterPlayGame; };
    item->SetUp(std::move(screen), song, index);
    return &item->GetNode();
}

}  // namespace

void ResultSceneBuilder::Build(Platform::Scene& scene) {
    Node* canvas = S::ScreenCanvas(scene, "ResultCanvas");
    auto* controller = canvas->AddComponent<GameResultController>();
    GameResultController::Parts parts;

    Platform::Text* heading = S::Label(scene, canvas, "Heading", Place::TopBand(90, 90), S::Term("RESULT_TITLE"), 64,
                                       S::TextDim, Platform::Text::Alignment::MiddleCenter, true);
    Node* card = S::Card(scene, canvas, "ScoreCard", Place::TopBand(210, 760, 70));
    parts.songName = S::Label(scene, card, "SongName", Place::TopBand(30, 100, 40), "", 66, S::Text,
                              Platform::Text::Alignment::MiddleCenter, true);
    for (int i = 0; i < 3; ++i) {
        // Gives -180, 0 and 180 for the three stars. The middle one sits 20 units higher and is
        // larger, 160 against 136.
        const float x = static_cast<float>(i - 1) * 180;
        const float y = i == 1 ? 20.0f : 0.0f;
        const Place place{{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {x, -215 + y}, {170, 170}};
        S::Star(scene, card, "StarSlot", place, i == 1 ? 160 : 136, false);
        // Lies exactly over the unlit star and starts hidden, so the slot shows until this node is
        // switched on. The list holds the lit stars from left to right.
        Platform::Text* lit = S::Star(scene, card, "StarActive", place, i == 1 ? 160 : 136, true);
        lit->GetNode().SetActive(false);
        parts.starsActive.push_back(&lit->GetNode());
    }
    // The score and its coins on the left, the counters on the right.
    Node* left = UiFactory::CreateBox(scene, "ScoreColumn", card, {{0, 0}, {0.5f, 1}, {0, 1}, {0, -320}, {0, -320}});
    S::Label(scene, left, "ScoreLabel", Place::TopBand(10, 50), S::Term("RESULT_SCORE"), 38, S::TextDim);
    parts.score = S::Label(scene, left, "Score", Place::TopBand(55, 110), "0", 96, S::Text,
                           Platform::Text::Alignment::MiddleCenter, true);
    Platform::Text* best = S::Label(scene, left, "NewBest", Place::TopBand(170, 56), S::Term("RESULT_NEW_BEST"), 40,
                                    S::Gold, Platform::Text::Alignment::MiddleCenter, true);
    best->GetNode().SetActive(false);
    parts.counters.newBest = &best->GetNode();
    parts.coinAdd = S::CoinBadge(scene, left, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -250}, {300, 90}}, 50);
    parts.counters.coinsFrom = S::Label(scene, left, "CoinsFrom", Place::TopBand(350, 44, 10), "", 26, S::TextDim);
    // One line each, smaller rather than wrapped, in the narrower card of a landscape window.
    parts.counters.coinsFrom->resizeTextForBestFit = true;

    // Both columns start 320 units below the card's top, under the stars. In the 760 unit card
    // this one is 420 tall, and the rows below use 416 of it, so another row needs a taller card.
    Node* right = UiFactory::CreateBox(scene, "Counters", card, {{0.5f, 0}, {1, 1}, {0, 1}, {0, -320}, {-50, -340}});
    float y = 0;
    // Adds one name and value pair at the current y, then moves y down by the row's height, so the
    // order of the calls is the order on screen. Only the value is returned, since the name never
    // changes.
    auto row = [&](const char* term, float height, int size, Platform::Color color) {
        S::Label(scene, right, "CounterName", Place::TopBand(y, height), S::Term(term), size, color,
                 Platform::Text::Alignment::MiddleLeft);
        Platform::Text* value = S::Label(scene, right, "CounterValue", Place::TopBand(y, height), "0", size, S::Text,
                                         Platform::Text::Alignment::MiddleRight, true);
        y += height;
        return value;
    };
    parts.counters.notes = row("RESULT_NOTES", 50, 34, S::Text);
    parts.counters.hits = row("RESULT_HIT", 46, 32, S::TextDim);
    // Tucked 4 units up under the hits row: y is 96 here, so the line covers 92 to 126, and adding
    // 32 afterwards starts the next row at 128.
    parts.counters.hitKinds = S::Label(scene, right, "HitKinds", Place::TopBand(y - 4, 34), "", 24, S::TextDim,
                                       Platform::Text::Alignment::MiddleLeft);
    parts.counters.hitKinds->resizeTextForBestFit = true;
    y += 32;
    parts.counters.missed = row("RESULT_MISSED", 46, 32, S::TextDim);
    parts.counters.gates = row("RESULT_GATES", 46, 32, S::TextDim);
    parts.counters.closing = row("RESULT_CLOSING", 46, 32, S::TextDim);
    parts.counters.notReached = row("RESULT_NOT_REACHED", 46, 32, S::TextDim);
    y += 12;  // not notes: apart from the rows that add up
    parts.counters.wrongShots = row("RESULT_WRONG_SHOTS", 46, 32, S::TextDim);
    parts.counters.bestCombo = row("RESULT_BEST_COMBO", 46, 32, S::TextDim);

    // Buttons: home, replay (two looks), next song.
    Node* buttons = UiFactory::CreateBox(scene, "Buttons", canvas, Place::TopBand(1010, 150, 70));
    buttons->AddComponent<ButtonRow>();
    Platform::Button* home = S::PillButton(scene, buttons, "ButtonHome", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {300, 140}},
                                           S::Term("BUTTON_HOME"), "OnButtonHome", [controller] { controller->OnButtonHome(); },
                                           S::Cyan, S::CyanDeep, 44);
    Platform::Button* replay =
        S::PillButton(scene, buttons, "ButtonReplay", Place::Centre({0, 0}, {310, 140}), S::Term("BUTTON_REPLAY"), "OnButtonReplay",
                      [controller] { controller->OnButtonReplay(); }, S::Pink, S::PinkDeep, 44);
    // Occupies the same place as the replay button and calls the same handler. It starts hidden,
    // and the controller gets both nodes so that it can swap them.
    Platform::Button* endless =
        S::PillButton(scene, buttons, "ButtonReplayEndless", Place::Centre({0, 0}, {310, 140}), S::Term("BUTTON_ENDLESS"),
                      "OnButtonReplay", [controller] { controller->OnButtonReplay(); }, S::Gold, S::GoldDeep, 44);
    endless->GetNode().SetActive(false);
    parts.replay = {&replay->GetNode(), &endless->GetNode()};
    Platform::Button* next =
        S::PillButton(scene, buttons, "ButtonNextSong", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {300, 140}}, S::Term("BUTTON_NEXT"),
                      "OnButtonNextSong", [controller] { controller->OnButtonNextSong(); }, S::Green, S::GreenDeep, 44);
    parts.nextSong = &next->GetNode();

    // Songs to play next, in a scrolling window.
    const Place moreSongsTall = Place::TopBand(1200, 70, 80);
    Platform::Text* moreSongs = S::Label(scene, canvas, "MoreSongs", moreSongsTall, S::Term("RESULT_MORE_SONGS"), 44,
                                         S::TextDim, Platform::Text::Alignment::MiddleLeft, true);
    // Stretched over the canvas with its centre pivot lowered by 645 and its height cut by 1330,
    // the window runs from 1310 units below the top to 20 above the bottom, with 60 free at each
    // side.
    const Place windowTall{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -645}, {-120, -1330}};
    Node* window = UiFactory::CreateBox(scene, "SongList", canvas, windowTall);
    window->AddComponent<Platform::RectMask>();
    auto* scroll = window->AddComponent<Platform::ScrollRect>();
    Platform::RectTransform* content = UiFactory::CreateRect(scene, "Content", window, Place::TopBand(0, 0));
    scroll->content = content;
    parts.content = &content->GetNode();
    parts.songItem = SongRow;
    PopUpLayerBuilder::Build(scene);
    // The parts are moved away here, so the landscape section below works from the local pointers.
    controller->SetParts(std::move(parts));

    // A landscape window: the score, its card and buttons on the left, the songs to play next
    // beside them on the right, each column as tall as the window allows.
    auto* layout = canvas->AddComponent<WideScreenLayout>();
    auto rectOf = [](Node* node) { return node->GetComponent<Platform::RectTransform>(); };
    constexpr float column = 860, side = 60, gap = 60;
    // The left column spans 60 to 920, so its centre is at 490. Heading, card and buttons are
    // pinned there by their top centre, ending at 114, 880 and 1050 below the top.
    const float leftX = side + column / 2;
    // The first place repeats the one the node was built with and the second is for landscape.
    // When a position changes above, change its copy here as well.
    layout->Add(rectOf(&heading->GetNode()), Place::TopBand(90, 90), {{0, 1}, {0, 1}, {0.5f, 1}, {leftX, -24}, {column, 90}});
    layout->Add(rectOf(card), Place::TopBand(210, 760, 70), {{0, 1}, {0, 1}, {0.5f, 1}, {leftX, -120}, {column, 760}});
    layout->Add(rectOf(buttons), Place::TopBand(1010, 150, 70), {{0, 1}, {0, 1}, {0.5f, 1}, {leftX, -900}, {column, 150}});
    // Three buttons a little narrower, so they share the column without touching.
    layout->Add(rectOf(&home->GetNode()), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {300, 140}},
                {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {270, 130}});
    // At full size the three buttons need 910 units, more than the column's 860. At 270, 280 and
    // 270 they need 820, which leaves 20 between neighbours.
    for (Platform::Button* middle : {replay, endless})
        layout->Add(rectOf(&middle->GetNode()), Place::Centre({0, 0}, {310, 140}), Place::Centre({0, 0}, {280, 130}));
    layout->Add(rectOf(&next->GetNode()), {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {300, 140}},
                {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {270, 130}});
    // Comes to 980. The song list then takes the width that is left, less a margin of 60, and runs
    // from 130 below the top to 40 above the bottom.
    const float rightX = side + column + gap;
    layout->Add(rectOf(&moreSongs->GetNode()), moreSongsTall,
                {{0, 1}, {1, 1}, {0, 1}, {rightX, -40}, {-(rightX + side), 70}});
    layout->Add(rectOf(window), windowTall, {{0, 0}, {1, 1}, {0, 1}, {rightX, -130}, {-(rightX + side), -170}});
}

}  // namespace Quillfen::Corvala
