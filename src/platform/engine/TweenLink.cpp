/*
 * When a node's link is destroyed, drops that node's tweens without running their callbacks.
 */
#include "platform/engine/TweenLink.h"

#include "platform/engine/Node.h"
#include "platform/engine/TweenRunner.h"

namespace Quillfen::Platform {

TweenLink::~TweenLink() {
    TweenRunner::KillOwnedBy(&GetNode());
}

}  // namespace Quillfen::Platform
