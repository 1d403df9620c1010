#include "scenes/HomeSceneBuilder.h"

#include <algorithm>
#include <string>

#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "online/TrackingEventParameterValue.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/InterimHome.h"
#include "scenes/PopUpLayerBuilder.h"
#include "scenes/SceneStyle.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpAchievement.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen::Corvala {

using Platform::Node;
using Platform::UiFactory;
using Place = UiFactory::Place;
using S = SceneStyle;

namespace {

constexpr float kRowHeight = 190;
constexpr float kRowGap = 22;
constexpr float kListTop = 330;

std::string StarsText(std::int32_t stars) {
    std::string text;
    for (int i = 0; i < 3; ++i) text += i < stars ? "\u2605" : "\u2606";
    return text;
}

void SongRow(Platform::Scene& scene, Node* content, const SongDataModel& song, int index) {
    const float top = kRowGap + static_cast<float>(index) * (kRowHeight + kRowGap);
    Node* row = UiFactory::CreateBox(scene, "SongItem", content, Place::TopBand(top, kRowHeight, 12));
    auto* panel = UiFactory::AddPanel(*row, S::CardTop, S::CardBottom, 40, {0, 0, 0, 0.35f});
    panel->shadowSoftness = 14;
    // A coloured disc with the song's number, as its cover until covers are downloaded.
    static constexpr Platform::Color kCovers[][2] = {
        {S::Pink, S::PinkDeep}, {S::Cyan, S::CyanDeep}, {S::Green, S::GreenDeep}, {S::Gold, S::GoldDeep}};
    const auto& cover = kCovers[static_cast<std::size_t>(index) % 4];
    Node* disc = UiFactory::CreateBox(scene, "Cover", row, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {28, 0}, {134, 134}});
    UiFactory::AddPanel(*disc, cover[0], cover[1], 67);
    S::Label(scene, disc, "Number", Place::Fill(), std::to_string(index + 1), 56, S::Text,
             Platform::Text::Alignment::MiddleCenter, true);
    const Place nameAt{{0, 0.5f}, {1, 1}, {0, 0.5f}, {190, -6}, {-470, -12}};
    S::Label(scene, row, "Name", nameAt, song.Name, 48, S::Text, Platform::Text::Alignment::LowerLeft, true);
    const ProfileManager& profile = ProfileManager::Instance();
    std::string detail = song.Author;
    if (const std::int32_t best = profile.GetScoreOfSong(song.ID); best > 0)
        detail += (detail.empty() ? "" : "  \u00B7  ") + S::Term("SONG_BEST") + " " + std::to_string(best);
    S::Label(scene, row, "Detail", {{0, 0}, {1, 0.5f}, {0, 0.5f}, {190, 6}, {-470, -12}}, detail, 36, S::TextDim,
             Platform::Text::Alignment::UpperLeft);
    S::Label(scene, row, "Stars", {{1, 1}, {1, 1}, {1, 1}, {-34, -14}, {240, 56}}, StarsText(profile.GetStarOfSong(song.ID)),
             40, S::Gold, Platform::Text::Alignment::MiddleRight, true);
    const SongDataModel copy = song;
    S::PillButton(scene, row, "ButtonPlay", {{1, 0}, {1, 0}, {1, 0}, {-30, 24}, {220, 92}}, S::Term("BUTTON_PLAY"), "OnButtonPlay",
                  [copy] { GameManager::Instance().PlaySong(copy, TrackingEventParameterValue::HOME); }, S::Pink, S::PinkDeep, 40);
}

}  // namespace

void HomeSceneBuilder::Build(Platform::Scene& scene) {
    Node* canvas = S::ScreenCanvas(scene, "HomeCanvas");
    auto* home = canvas->AddComponent<InterimHome>();

    // The top bar: the game's name and the coins.
    Node* bar = UiFactory::CreateBox(scene, "UserBar", canvas, Place::TopBand(0, 200));
    UiFactory::AddPanel(*bar, {0.10f, 0.05f, 0.24f, 0.92f}, {0.10f, 0.05f, 0.24f, 0.0f}, 0);
    S::Label(scene, bar, "Title", {{0, 0}, {1, 1}, {0, 0.5f}, {60, 0}, {-500, 0}}, "QUILLFEN", 64, S::Text,
             Platform::Text::Alignment::MiddleLeft, true);
    home->SetCoinText(S::CoinBadge(scene, bar, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-50, 0}, {330, 100}}, 50));
    S::Label(scene, canvas, "ListTitle", Place::TopBand(220, 90, 70), S::Term("HOME_SONGS"), 58, S::Text,
             Platform::Text::Alignment::MiddleLeft, true);
    // The achievements, in a popup over the home screen.
    UIPopUpManager* popups = PopUpLayerBuilder::Build(scene);
    S::PillButton(scene, canvas, "ButtonAchievement", {{1, 1}, {1, 1}, {1, 1}, {-40, -218}, {340, 94}},
                  S::Term("ACHIEVEMENTS"), "OnButtonAchievement",
                  [popups] {
                      popups->PlayButtonSound();
                      popups->CreatePopUp(UIPopUpAchievement::kResourcePath, PopUpAppearType::ScaleSmallToBig,
                                          UIPopUpManager::kAppearTime, {}, true, true);
                  },
                  S::Cyan, S::CyanDeep, 36);

    const auto& songs = GameManager::Instance().ListSong.GetAllSong();
    Node* window = UiFactory::CreateBox(scene, "SongList", canvas,
                                        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -kListTop / 2}, {-80, -kListTop}});
    window->AddComponent<Platform::RectMask>();
    auto* scroll = window->AddComponent<Platform::ScrollRect>();
    const float height = kRowGap + static_cast<float>(songs.size()) * (kRowHeight + kRowGap) + 60;
    Platform::RectTransform* content = UiFactory::CreateRect(scene, "Content", window, Place::TopBand(0, height));
    scroll->content = content;
    for (std::size_t i = 0; i < songs.size(); ++i) SongRow(scene, &content->GetNode(), songs[i], static_cast<int>(i));
    if (songs.empty())
        S::Label(scene, window, "Empty", Place::TopBand(80, 200, 40), S::Term("HOME_EMPTY"),
                 44, S::TextDim);
}

}  // namespace Quillfen::Corvala
