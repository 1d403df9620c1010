#include "core/Enums.h"

// The shared enumerations are header-only; this unit keeps them compiled on their own.
namespace Quillfen {
static_assert(sizeof(QFEventID) == 4 && sizeof(SceneID) == 4 && sizeof(SoundType) == 4);
}
