#include "scenes/LoadingSceneBuilder.h"

#include <vector>

#include "core/Enums.h"
#include "data/GameManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "scenes/LoadingPulse.h"
#include "scenes/PopUpLayerBuilder.h"
#include "scenes/SceneStyle.h"
#include "startup/LoadingSceneController.h"
#include "startup/LoadingTexts.h"
#include "startup/QFSceneManager.h"

namespace Quillfen::Corvala {

using Platform::Node;
using Platform::UiFactory;
using Place = UiFactory::Place;
using S = SceneStyle;

void LoadingSceneBuilder::Build(Platform::Scene& scene) {
    Node* canvas = S::ScreenCanvas(scene, "LoadingCanvas");
    auto* controller = scene.CreateNode("LoadingSceneController")->AddComponent<LoadingSceneController>();
    const bool toLevel = QFSceneManager::Instance().NewTargetScene == static_cast<int>(SceneID::MainGame) &&
                         QFSceneManager::Instance().LoadingAction();

    Node* loading = UiFactory::CreateBox(scene, "Loading", canvas, Place::Fill());
    Node* card = S::Card(scene, loading, "Card", Place::Centre({0, 60}, {860, 640}));
    S::Label(scene, card, "Heading", Place::TopBand(60, 70), toLevel ? S::Term("LOADING_NEXT_UP") : LoadingTexts::Loading(), 46,
             S::TextDim);
    S::Label(scene, card, "SongName", Place::TopBand(140, 130, 40),
             toLevel ? GameManager::Instance().CurrentSong.Name : S::Term("BUTTON_HOME"), 78, S::Text,
             Platform::Text::Alignment::MiddleCenter, true);
    if (toLevel)
        S::Label(scene, card, "Artist", Place::TopBand(270, 70, 40), GameManager::Instance().CurrentSong.Author, 44,
                 S::TextDim);
    Node* track = UiFactory::CreateBox(scene, "PercentTrack", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 225}, {700, 48}});
    UiFactory::AddPanel(*track, {0.05f, 0.02f, 0.12f, 0.8f}, {0.10f, 0.06f, 0.20f, 0.8f}, 24);
    Node* fillNode = UiFactory::CreateBox(scene, "PercentFill", track, Place::Fill(6));
    auto* fill = UiFactory::AddPanel(*fillNode, S::Pink, S::PinkDeep, 18);
    fill->type = Platform::Image::Type::Filled;
    fill->SetFillAmount(0);
    Platform::Text* percent = S::Label(scene, card, "Percent", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 135}, {700, 80}},
                                       "0%", 56, S::Text, Platform::Text::Alignment::MiddleCenter, true);
    std::vector<Platform::Image*> dots;
    for (int i = 0; i < 3; ++i) {
        Node* dot = UiFactory::CreateBox(scene, "Dot", card,
                                         {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {static_cast<float>(i - 1) * 50, 55}, {26, 26}});
        dots.push_back(UiFactory::AddPanel(*dot, S::Pink, S::Pink, 13));
        dots.back()->raycastTarget = false;
    }
    card->AddComponent<LoadingPulse>()->SetDots(std::move(dots));
    Platform::Button* cancel =
        S::PillButton(scene, loading, "ButtonCancelDownload", Place::Centre({0, -420}, {420, 120}),
                      LoadingTexts::Cancel(), "OnButtonCancelDownload", [controller] { controller->OnButtonCancelDownload(); },
                      S::Cyan, S::CyanDeep);

    Node* failed = UiFactory::CreateBox(scene, "LoadingFailed", canvas, Place::Fill());
    Node* failCard = S::Card(scene, failed, "Card", Place::Centre({0, 60}, {860, 760}));
    S::Label(scene, failCard, "Title", Place::TopBand(70, 100, 40), LoadingTexts::Failed(), 62, S::Text,
             Platform::Text::Alignment::MiddleCenter, true);
    Platform::Text* reason = S::Label(scene, failCard, "Reason", Place::TopBand(200, 250, 70), "", 40, S::TextDim);
    S::PillButton(scene, failCard, "ButtonReload", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 250}, {560, 130}},
                  LoadingTexts::Reload(), "OnButtonReload", [controller] { controller->OnButtonReload(); });
    S::PillButton(scene, failCard, "ButtonBack", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 100}, {560, 120}},
                  LoadingTexts::Back(), "OnButtonBack", [controller] { controller->OnButtonBack(); }, S::Cyan,
                  S::CyanDeep, 44);
    failed->SetActive(false);

    PopUpLayerBuilder::Build(scene);
    controller->SetParts({loading, fill, percent, failed, reason, &cancel->GetNode()});
}

}  // namespace Quillfen::Corvala
