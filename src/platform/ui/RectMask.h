#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Platform {

// Keeps what is drawn below its node inside the node's rectangle (a scrolling list's window), and
// taps outside that rectangle from reaching what lies below it.
class RectMask : public Component {};

}  // namespace Quillfen::Platform
