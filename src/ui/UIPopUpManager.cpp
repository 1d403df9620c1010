/*
 * Opens, stacks and closes the popups of one screen. Opening by path looks up the template and
 * joins the template overload, which reuses or builds the popup, shows it, adds a back-button
 * entry and starts the animation. The back button comes in through OnBackAction, which asks the
 * newest popup to close itself; DisablePopUp does the hiding. Two lists must stay in step with
 * this: m_listPopUp, whose front is the popup opened last, and m_backActions, whose entries are
 * pushed on showing and dropped on hiding.
 */
#include "ui/UIPopUpManager.h"

#include <algorithm>

#include "data/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Tween.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIPopUp.h"
#include "ui/UIPopUpNotification.h"
#include "ui/UIPopUpResources.h"

namespace Quillfen {
namespace {

using Platform::Vector3;

UIPopUpManager* g_instance = nullptr;

}  // namespace

UIPopUpManager* UIPopUpManager::Instance() {
    return g_instance;
}

// Compares the screen's height-to-width ratio with the reference 1920 / 1080 = 1.78. A 1536 x 2048
// screen has 1.33 and gets 0.75; a 1080 x 2400 screen has 2.22, which would give 1.25 and is
// capped at 1. A size of zero or less gives 1, which also avoids dividing by zero.
float UIPopUpManager::ScreenFitScale(float screenWidth, float screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    const float reference = m_targetScreenHeight / m_targetScreenWidth;
    const float aspect = screenHeight / screenWidth;
    return std::min(aspect / reference, 1.0f);
}

void UIPopUpManager::Awake() {
    g_instance = this;
    m_targetScaleX = ScreenFitScale(static_cast<float>(Platform::Screen::Width()),
                                    static_cast<float>(Platform::Screen::Height()));
    m_targetScale = {m_targetScaleX, m_targetScaleX, 1};
}

void UIPopUpManager::OnDestroy() {
    // Another manager's Awake may have taken the slot already, and that one must stay registered.
    if (g_instance == this) g_instance = nullptr;
    *m_alive = false;
    if (GameManager::HasInstance()) {
        for (std::int32_t id : m_backActions) GameManager::Instance().RemoveButtonBackAction(id);
    }
    m_backActions.clear();
}

void UIPopUpManager::PushBackAction() {
    // The id is known only once the entry exists; the action reads it from here.
    auto id = std::make_shared<std::int32_t>(0);
    *id = GameManager::Instance().AddButtonBackAction([this, id, alive = m_alive] {
        // The lambda holds a raw this, so it shares the m_alive flag. OnDestroy sets the flag to
        // false, and a copy of the action that outlives the manager then does nothing.
        if (*alive) OnBackAction(*id);
    });
    m_backActions.push_back(*id);
}

void UIPopUpManager::OnBackAction(std::int32_t id) {
    std::erase(m_backActions, id);  // the stack has let go of it
    const std::size_t showing = ShowingPopUps().size();
    // Tells DisablePopUp that this entry is already gone. With entries {4, 7}, the back button
    // runs 7 and it is erased above; without the flag, hiding the popup would remove 4 too and
    // leave the popup below with no entry.
    m_closingByBack = true;
    CloseNewestPopUp();
    m_closingByBack = false;
    // A popup that refused to close (it waits for an answer) keeps its place on the stack.
    if (ShowingPopUps().size() == showing && showing > 0) PushBackAction();
}

UIPopUp* UIPopUpManager::CreatePopUp(const UIPopUpTemplate* popupTemplate, PopUpAppearType appearType,
                                     float timeAnimationAppear, Vector3 pos, bool keepScale, bool hasBlackBG) {
    if (popupTemplate == nullptr || popupTemplate->IsEmpty()) {
        Platform::Log::Warning("popup: no template to open");
        return nullptr;
    }
    if (m_tranParent == nullptr) m_tranParent = &GetNode();
    // Reuse goes by node name, so templates that share a name share one popup, and the builder is
    // not run again for the second.
    auto found = std::find_if(m_listPopUp.begin(), m_listPopUp.end(), [&](const UIPopUp* p) {
        return p->GetNode().GetName() == popupTemplate->name;
    });
    UIPopUp* popup = nullptr;
    if (found != m_listPopUp.end()) {
        // Taken out before the erase, which invalidates the iterator. Moving the popup to the
        // front matters because NewestShowingPopUp returns the first one it finds showing.
        popup = *found;
        m_listPopUp.erase(found);
        m_listPopUp.insert(m_listPopUp.begin(), popup);
    } else {
        // Built hidden, so the first showing runs the on-shown hook with the popup complete.
        Platform::Node* root = GetNode().GetScene()->CreateNode(popupTemplate->name, m_tranParent);
        root->SetActive(false);
        auto* rect = root->AddComponent<Platform::RectTransform>();
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetOffsetMin({0, 0});
        rect->SetOffsetMax({0, 0});
        popup = popupTemplate->build(*root);
        if (popup == nullptr) {
            Platform::Log::Warning("popup: the template \"" + popupTemplate->name + "\" made no popup");
            // The node was created before the builder ran, so it is removed here rather than left
            // empty under the popup layer.
            Platform::Node::Destroy(root);
            return nullptr;
        }
        m_listPopUp.insert(m_listPopUp.begin(), popup);
        // Set only when the popup is built; reopening it does not read keepScale again.
        root->SetLocalScale(keepScale ? Vector3{1, 1, 1} : m_targetScale);
        popup->OnCreated();
    }
    // Shown only once there is a popup to show over it (opening never hides it).
    if (hasBlackBG && m_objBlackBG != nullptr && !m_objBlackBG->ActiveSelf()) m_objBlackBG->SetActive(true);
    Platform::Node& node = popup->GetNode();
    node.SetAsLastSibling();
    // Tested before the node is activated. Reopening a popup that already shows must not add a
    // second entry, or the back button would have one more entry than there are popups.
    if (!node.ActiveSelf()) PushBackAction();
    node.SetActive(true);
    if (appearType != PopUpAppearType::None) PlayAppear(*popup, appearType, timeAnimationAppear, pos);
    return popup;
}

UIPopUp* UIPopUpManager::CreatePopUp(std::string_view resourcesPath, PopUpAppearType appearType,
                                     float timeAnimationAppear, Vector3 newPos, bool keepScale, bool hasBlackBG) {
    const UIPopUpTemplate* popupTemplate = UIPopUpResources::Load(resourcesPath);
    if (popupTemplate == nullptr) {
        Platform::Log::Warning("popup: no template at \"" + std::string(resourcesPath) + "\"");
        return nullptr;
    }
    return CreatePopUp(popupTemplate, appearType, timeAnimationAppear, newPos, keepScale, hasBlackBG);
}

UIPopUpNotification* UIPopUpManager::CreateNotificationPopUp(const std::string& title,
                                                             const std::string& description,
                                                             std::function<void()> action) {
    UIPopUp* popup =
        CreatePopUp(m_prefBoardNotify, PopUpAppearType::ScaleSmallToBig, kAppearTime, {}, true, true);
    auto* notification = popup == nullptr ? nullptr : popup->GetNode().GetComponent<UIPopUpNotification>();
    // The popup is already showing when its texts and action are set, so a reused one drops what
    // the last caller gave it. If no popup could be opened, the action is discarded without being
    // run.
    if (notification != nullptr) notification->SetUp(title, description, std::move(action));
    return notification;
}

void UIPopUpManager::PlayAppear(UIPopUp& popup, PopUpAppearType appearType, float time, Vector3 pos) {
    Platform::Node& node = popup.GetNode();
    // A popup reopened while it was still coming in starts from where it was meant to end.
    Platform::Tween::KillTweensOf(node, true);
    // Unscaled, so a popup over a frozen level still comes in.
    switch (appearType) {
        case PopUpAppearType::MoveDownToUp:
        case PopUpAppearType::MoveUpToDown: {
            // Starts 1000 units below or 1500 above and ends at y = 0. The x position is reset to
            // 0 and z is kept.
            const float startY = appearType == PopUpAppearType::MoveDownToUp ? -1000.0f : 1500.0f;
            node.SetLocalPosition({0, startY, node.GetLocalPosition().z});
            Platform::Tween::LocalMoveAxis(node, Platform::Axis::Y, 0, time)
                .SetEase(Platform::Ease::OutQuad)
                .SetUnscaledTime();
            break;
        }
        case PopUpAppearType::ScaleSmallToBig: {
            // Read after the running tweens were finished above. Caught halfway at 0.8, the popup
            // would otherwise take 0.8 as its full size and shrink a little with each quick
            // reopening. From a scale of 1 it grows from 0.7 back to 1.
            const Vector3 scale = node.GetLocalScale();
            node.SetLocalScale(scale * 0.7f);
            Platform::Tween::Scale(node, scale, time).SetEase(Platform::Ease::OutQuad).SetUnscaledTime();
            break;
        }
        case PopUpAppearType::ScaleFromButton: {
            // From the button to the middle of the popup layer (the centre of the screen).
            const Vector3 centre = node.GetParent() != nullptr ? node.GetParent()->GetPosition() : Vector3{};
            node.SetPosition(pos);
            node.SetLocalScale({0.2f, 0.2f, 1});
            Platform::Tween::Scale(node, m_targetScale, time).SetEase(Platform::Ease::InOutQuad).SetUnscaledTime();
            Platform::Tween::Move(node, centre, time).SetEase(Platform::Ease::InOutQuad).SetUnscaledTime();
            break;
        }
        case PopUpAppearType::None:
            break;
    }
}

// Acts only on a popup of this manager that is still active, so closing the same one twice removes
// just one back entry. The background check below runs in either case.
void UIPopUpManager::DisablePopUp(UIPopUp* popup) {
    if (popup != nullptr && popup->GetNode().ActiveSelf() &&
        std::find(m_listPopUp.begin(), m_listPopUp.end(), popup) != m_listPopUp.end()) {
        popup->GetNode().SetActive(false);
        // One entry fewer on the back-button stack, unless the back button just took one.
        if (!m_closingByBack && !m_backActions.empty()) {
            // The last entry is dropped even when an older popup closes. Entries are
            // interchangeable, since each closes whichever popup is newest when it runs; only
            // their number has to match.
            GameManager::Instance().RemoveButtonBackAction(m_backActions.back());
            m_backActions.pop_back();
        }
    }
    const bool anyShowing = std::any_of(m_listPopUp.begin(), m_listPopUp.end(),
                                        [](const UIPopUp* p) { return p->GetNode().ActiveSelf(); });
    if (!anyShowing && IsBlackBackgroundShowing()) m_objBlackBG->SetActive(false);
}

void UIPopUpManager::CloseNewestPopUp() {
    // Goes through the popup's own ClosePopUp, without sound and marked as a back press, so an
    // override can refuse or do something else.
    if (UIPopUp* popup = NewestShowingPopUp()) popup->ClosePopUp(false, true);
}

void UIPopUpManager::PlayButtonSound() {
    if (OnPlayButtonSound) OnPlayButtonSound();
}

std::vector<UIPopUp*> UIPopUpManager::ShowingPopUps() const {
    std::vector<UIPopUp*> showing;
    for (UIPopUp* popup : m_listPopUp) {
        if (popup->GetNode().ActiveInHierarchy()) showing.push_back(popup);
    }
    return showing;
}

UIPopUp* UIPopUpManager::NewestShowingPopUp() const {
    for (UIPopUp* popup : m_listPopUp) {
        // A popup that is active itself but sits under an inactive parent does not count as
        // showing.
        if (popup->GetNode().ActiveInHierarchy()) return popup;
    }
    return nullptr;
}

bool UIPopUpManager::IsBlackBackgroundShowing() const {
    return m_objBlackBG != nullptr && m_objBlackBG->ActiveSelf();
}

}  // namespace Quillfen
