#pragma once

#include "platform/services/AdObject.h"

namespace Quillfen::Platform {

// A full-screen ad that the viewer may close once its countdown is over.
class InterstitialAd : public AdObject {
public:
    explicit InterstitialAd(std::string unitId) : AdObject(AdFormat::Interstitial, std::move(unitId)) {}
};

}  // namespace Quillfen::Platform
