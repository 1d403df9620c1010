/*
 * Keeps a coin label equal to the profile's coins by listening for CoinChanged while enabled.
 */
#include "scenes/InterimHome.h"

#include <string>

#include "core/EventDispatcher.h"
#include "data/ProfileManager.h"
#include "platform/ui/Text.h"

namespace Quillfen::Corvala {

void InterimHome::OnEnable() {
    m_listener = EventDispatcher::Instance().RegisterListener(QFEventID::CoinChanged, [this](const std::any&) { Refresh(); });
    // Changes made while disabled were not heard, so the label catches up here.
    Refresh();
}

void InterimHome::OnDisable() {
    // Zero means not registered.
    if (m_listener != 0 && EventDispatcher::HasInstance())
        EventDispatcher::Instance().RemoveListener(QFEventID::CoinChanged, m_listener);
    m_listener = 0;
}

void InterimHome::Refresh() {
    if (m_coins != nullptr) m_coins->text = std::to_string(ProfileManager::Instance().Coin());
}

}  // namespace Quillfen::Corvala
