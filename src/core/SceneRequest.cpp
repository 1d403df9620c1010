/*
 * Forwards scene calls to the handler installed last; until then Load drops its request together
 * with the loading action.
 */
#include "core/SceneRequest.h"

#include <utility>

namespace Quillfen {
namespace {

// Built on first use, so it is ready even during static initialisation.
SceneRequest::Handler& Installed() {
    static SceneRequest::Handler handler;
    return handler;
}

}  // namespace

void SceneRequest::Install(Handler handler) {
    Installed() = std::move(handler);
}

void SceneRequest::Load(SceneID scene, Action loadingAction, bool loadAsync) {
    if (Installed().load) Installed().load(scene, std::move(loadingAction), loadAsync);
}

std::int32_t SceneRequest::CurrentScene() {
    return Installed().current ? Installed().current() : -1;
}

}  // namespace Quillfen
