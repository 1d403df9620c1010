/*
 * Lays out the splash canvas from back to front, then adds the popup layer and the component that
 * runs the start-up. The progress parts are kept as pointers and given to a SplashDisplay, which
 * reads the initializer and animates them. Popup templates and screen settings come first, before
 * any node is made.
 */
#include "scenes/SplashSceneBuilder.h"

#include "data/QFGameConfig.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "scenes/PopUpLayerBuilder.h"
#include "scenes/SceneStyle.h"
#include "scenes/SplashDisplay.h"
#include "scenes/PopUpTemplates.h"
#include "startup/GameInitializer.h"

namespace Quillfen::Corvala {

using Platform::Node;
using Platform::UiFactory;
using Place = UiFactory::Place;
using S = SceneStyle;

void SplashSceneBuilder::Build(Platform::Scene& scene) {
    // The consent popup may open here.
    PopUpTemplates::RegisterAll();
    // The configuration object prepares the screen when it is first made, here.
    QFGameConfig::Instance().SetupScreen();
    Node* canvas = S::ScreenCanvas(scene, "SplashCanvas");

    // The emblem: a disc with a play mark, the game's name and a line under it.
    Node* emblem = UiFactory::CreateBox(scene, "Emblem", canvas, Place::Centre({0, 330}, {340, 340}));
    // Radius 170 on a 340 square makes a circle. With no offset, the soft shadow spreads evenly
    // and reads as a glow.
    auto* disc = UiFactory::AddPanel(*emblem, S::Pink, S::PinkDeep, 170, {0.9f, 0.2f, 0.6f, 0.45f});
    disc->shadowOffset = {0, 0};
    disc->shadowSoftness = 70;
    Node* ring = UiFactory::CreateBox(scene, "Ring", emblem, Place::Centre({0, 0}, {270, 270}));
    UiFactory::AddPanel(*ring, {0.14f, 0.06f, 0.30f, 1}, {0.22f, 0.10f, 0.42f, 1}, 135);
    S::Label(scene, emblem, "Mark", Place::Centre({14, 4}, {270, 270}), "\u25B6", 150, S::Cyan,
             Platform::Text::Alignment::MiddleCenter, true);
    Platform::Text* title = S::Label(scene, canvas, "Title", Place::Centre({0, 20}, {1000, 200}), "QUILLFEN", 150, S::Text,
                                     Platform::Text::Alignment::MiddleCenter, true);
    S::Label(scene, canvas, "Tagline", Place::Centre({0, -110}, {1000, 80}), S::Term("SPLASH_TAGLINE"), 50, S::TextDim);

    // The load bar near the bottom.
    Node* track = UiFactory::CreateBox(scene, "LoadTrack", canvas, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 300}, {720, 44}});
    UiFactory::AddPanel(*track, {0.05f, 0.02f, 0.12f, 0.8f}, {0.10f, 0.06f, 0.20f, 0.8f}, 22);
    // The fill is inset by 6, and its radius of 16 is the track's 22 less that 6, so the two
    // curves run parallel.
    Node* fillNode = UiFactory::CreateBox(scene, "LoadFill", track, Place::Fill(6));
    auto* fill = UiFactory::AddPanel(*fillNode, S::Cyan, S::CyanDeep, 16);
    // Only a filled image is cut by its fill amount, so the type is set here and the bar starts
    // empty.
    fill->type = Platform::Image::Type::Filled;
    fill->fillMethod = Platform::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0);
    Platform::Text* percent = S::Label(scene, canvas, "LoadPercent",
                                       {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 380}, {720, 70}}, "0%", 44, S::TextDim);

    PopUpLayerBuilder::Build(scene);
    Node* startup = scene.CreateNode("GameInitializer");
    auto* initializer = startup->AddComponent<GameInitializer>();
    initializer->m_canvas = canvas;
    // This comes last because the display needs the initializer and the finished bar and texts. It
    // sits on the canvas, so it lives alongside the parts it points to.
    canvas->AddComponent<SplashDisplay>()->SetParts({initializer, fill, percent, title});
}

}  // namespace Quillfen::Corvala
