/*
 * Measures an audio offset from taps made along with a series of clicks. Update advances a private
 * clock and plays the clicks that fall due, a tap is stored at that clock's time, and UpdateView
 * shows either the tap count or the suggestion. Confirming hands the suggested offset to HitTiming
 * and closes the popup. A second component offers this popup at its start when the kept timing
 * results call for it.
 */
#include "ui/UIPopUpCalibration.h"

#include <cmath>
#include <cstdio>

#include "audio/SoundManager.h"
#include "level/HitTiming.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ScriptLocalization.h"
#include "ui/UIPopUpManager.h"

namespace Quillfen {

using L = ScriptLocalization;
namespace {

std::string Signed(int ms) {
    char buf[32];
    // The plus flag writes a sign for positive values and zero as well: 12 becomes "+12 ms" and 0
    // becomes "+0 ms".
    std::snprintf(buf, sizeof buf, "%+d ms", ms);
    return buf;
}

}  // namespace

void UIPopUpCalibration::OnCreated() {
    UIPopUp::OnCreated();
    // The default is set only when no click function has been given, so one assigned before
    // creation stays in place.
    if (!PlayClick) PlayClick = [] { SoundManager::Instance().PlaySound(SoundManager::BUTTON_SOUND, true); };
    if (m_btnTap != nullptr) m_btnTap->AddListener([this] { OnButtonTap(); });
    if (m_btnConfirm != nullptr) m_btnConfirm->AddListener([this] { OnButtonConfirm(); });
}

void UIPopUpCalibration::OnEnable() {
    // Clock, click index and taps start over together, and before the base call, because that runs
    // UpdateView and would otherwise show the previous attempt's taps.
    m_calibration.Clear();
    m_time = 0;
    m_clicked = 0;
    UIPopUp::OnEnable();
}

void UIPopUpCalibration::Update() {
    m_time += Platform::Time::UnscaledDeltaTime();
    // A loop and not a single test: after a long frame in which two clicks fell due, both are
    // counted, so the index does not lag behind the clock. It ends because later clicks have later
    // times.
    while (m_calibration.Click(m_clicked) <= m_time) {
        ++m_clicked;
        if (PlayClick) PlayClick();
    }
}

void UIPopUpCalibration::OnButtonTap() {
    // The tap gets the clock value of the latest Update, which is the same time line the clicks
    // are scheduled on.
    m_calibration.Tap(m_time);
    UpdateView();
}

void UIPopUpCalibration::OnButtonConfirm() {
    // The button is also disabled in this state, but the method is guarded itself so that no
    // offset is stored without enough taps.
    if (!m_calibration.Ready()) return;
    Corvala::HitTiming::SetAudioOffsetMs(m_calibration.SuggestedOffsetMs());
    ClosePopUp(true, false);
}

void UIPopUpCalibration::UpdateView() {
    if (m_txtTitle != nullptr) m_txtTitle->text = L::Get("CALIBRATION_TITLE");
    if (m_txtCurrent != nullptr)
        m_txtCurrent->text =
            L::Fill(L::Get("CALIBRATION_CURRENT"), "{0}", Signed(Corvala::HitTiming::AudioOffsetMs()));
    if (m_txtStatus != nullptr) {
        if (const auto s = m_calibration.Suggestion()) {
            m_txtStatus->text = L::Fill(
                L::Fill(L::Get("CALIBRATION_SUGGESTED"), "{0}", Signed(m_calibration.SuggestedOffsetMs())),
                "{1}", std::to_string(static_cast<int>(std::lround(s->spreadMs))) + " ms");
        } else {
            m_txtStatus->text =
                L::Fill(L::Fill(L::Get("CALIBRATION_TAPS"), "{0}", std::to_string(m_calibration.Taps())),
                        "{1}", std::to_string(Corvala::TapCalibration::TapsNeeded));
        }
    }
    if (m_btnConfirm != nullptr) {
        // Dimmed until the taps are enough for a suggestion.
        m_btnConfirm->interactable = m_calibration.Ready();
        if (auto* image = m_btnConfirm->GetNode().GetComponent<Platform::Image>()) {
            image->color.a = m_calibration.Ready() ? 1.0f : 0.4f;
            // The lower gradient colour has its own alpha, so it is set too; otherwise only part
            // of the button would dim.
            image->gradientBottom.a = image->color.a;
        }
    }
}

void CalibrationSuggestion::Start() {
    if (m_popups == nullptr || !Corvala::HitTiming::ShouldSuggestCalibration()) return;
    // The medians are read before ForgetKept clears them. They are cleared whatever the player
    // answers, so the same results do not bring up the offer again.
    const auto medians = Corvala::HitTiming::KeptMedians();
    const int off = static_cast<int>(std::lround(Corvala::HitTiming::Summarise(medians).medianMs));
    Corvala::HitTiming::ForgetKept();
    UIPopUpManager* popups = m_popups;
    popups->CreateNotificationPopUp(
        L::Get("CALIBRATION_SUGGEST_TITLE"), L::Fill(L::Get("CALIBRATION_SUGGEST_TEXT"), "{0}", Signed(off)),
        [popups] {
            popups->CreatePopUp(UIPopUpCalibration::kResourcePath, PopUpAppearType::ScaleSmallToBig,
                                UIPopUpManager::kAppearTime, {}, true, true);
        });
}

}  // namespace Quillfen
