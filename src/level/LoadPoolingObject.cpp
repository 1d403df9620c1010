#include "level/LoadPoolingObject.h"

#include "chart/TovikConfig.h"
#include "platform/engine/Log.h"

namespace Quillfen::Corvala {

void LoadPoolingObject::Register(const TypeObjectPooling& entry) {
    item = &entry;
    ++m_listCount;
    // A name the pool knows already keeps its template: a theme applied twice builds nothing new.
    Platform::ObjectPool& pool = Platform::ObjectPool::Instance();
    if (!pool.IsRegistered(entry.Name))
        pool.Register(entry.Name, entry.Template, entry.instancesToPreload, true);
}

bool LoadPoolingObject::LoadTheme(const std::vector<TypeObjectPooling>& listTypeNotes,
                                  const std::vector<TypeObjectPooling>& listTypeVfxs) {
    // Without a box and a gate the level would spawn nothing it could name.
    if (listTypeNotes.size() < 2) {
        Platform::Log::Warning("theme pool: a theme needs a box and a colour-switch gate; the defaults stay");
        return false;
    }
    m_listCount = 0;
    for (const auto& entry : listTypeNotes) Register(entry);
    TovikConfig::BoxName = listTypeNotes[0].Name;
    TovikConfig::ColorBoundary = listTypeNotes[1].Name;
    TovikConfig::ArrayFx.clear();
    for (const auto& entry : listTypeVfxs) {
        Register(entry);
        TovikConfig::ArrayFx.push_back(entry.Name);
    }
    item = nullptr;
    return true;
}

}  // namespace Quillfen::Corvala
