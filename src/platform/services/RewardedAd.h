#pragma once

#include "platform/services/AdObject.h"

namespace Quillfen::Platform {

// A full-screen ad that earns its reward when watched to the end; the viewer may close it
// earlier and give the reward up.
class RewardedAd : public AdObject {
public:
    explicit RewardedAd(std::string unitId) : AdObject(AdFormat::Rewarded, std::move(unitId)) {}
};

}  // namespace Quillfen::Platform
