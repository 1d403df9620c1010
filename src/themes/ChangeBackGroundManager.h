#pragma once

#include <cstdint>
#include <vector>

#include "themes/ThemeDisplay.h"

namespace Quillfen::Corvala {

class FadeColorInObject;

// The background pictures, one per colour variant; a colour step fades the next in over the one
// shown, which is hidden once covered.
class ChangeBackGroundManager : public ThemeDisplay {
public:
    FadeColorInObject* m_currentTheme = nullptr;
    std::vector<FadeColorInObject*> m_arrayThemes;
    std::int32_t countArrayThemes = 0;

    void InitFirstColor(int index) override;
    void StartChangeColor(int index) override;

protected:
    void Awake() override { countArrayThemes = static_cast<std::int32_t>(m_arrayThemes.size()); }
    void Update() override;

private:
    void HideAllBut(const FadeColorInObject* shown);
};

}  // namespace Quillfen::Corvala
