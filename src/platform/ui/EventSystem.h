#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

class Button;
class Node;

// Turns taps into button clicks: a finger (or the mouse) that goes down on a button and comes up
// on the same button clicks it, in this component's Update. What lies under a point is the
// topmost raycast target: a shown Image with raycastTarget whose rectangle holds the point, on an
// enabled canvas, not under a canvas group that lets raycasts through. Canvases are searched by
// sortingOrder, and within one, later nodes (later siblings, children after parents) lie on top.
// A target inside a button presses it; any other target covers what lies below (a popup's panel
// keeps taps from its background).
// Several may exist (a screen's own and its popup layer's); only the first enabled one acts, so a
// tap never clicks twice.
class EventSystem : public Component {
public:
    // The one that acts, or nullptr.
    static EventSystem* Current();
    static Node* RaycastTargetAt(Vector2 screen);
    // The button a tap at that point would press, or nullptr.
    static Button* ButtonAt(Vector2 screen);
    // The press of that finger clicks nothing when it ends (a list took it for a drag).
    static void CancelPress(int finger);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Press {
        int finger;
        Button* button;
    };
    void Down(int finger, Vector2 screen);
    void Up(int finger, Vector2 screen, bool canceled);

    std::vector<Press> m_presses;
};

}  // namespace Quillfen::Platform
