#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Platform {

// Put on a node the first time a tween targets it or one of its components: when the node goes,
// its tweens go with it.
class TweenLink : public Component {
public:
    ~TweenLink() override;
};

}  // namespace Quillfen::Platform
