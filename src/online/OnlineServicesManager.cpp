#include "online/OnlineServicesManager.h"

#include "core/EventDispatcher.h"

namespace Quillfen {

void OnlineServicesManager::Initialize() {
    if (m_isInit) return;
    m_isInit = true;
    m_isLoadRemoteSuccess = true;
    EventDispatcher::Instance().PostEvent(QFEventID::OnlineLoadRemoteCompleted);
}

}  // namespace Quillfen
