#pragma once

#include "core/SingletonMono.h"

namespace Quillfen {

// Interim online services: there is no network source for the remote configuration yet, so the
// remote load counts as done as soon as the services start, and OnlineLoadRemoteCompleted is
// posted then, as it is for a device without network.
class OnlineServicesManager : public SingletonMono<OnlineServicesManager> {
public:
    void Initialize();
    bool IsInit() const { return m_isInit; }
    // The remote configuration is in (or there is nothing to wait for).
    bool IsLoadRemoteSuccess() const { return m_isLoadRemoteSuccess; }

private:
    bool m_isInit = false;
    bool m_isLoadRemoteSuccess = false;
};

}  // namespace Quillfen
