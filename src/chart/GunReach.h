#pragma once

namespace Quillfen::Corvala {

// The sizes that decide when the gun touches a box, shared by the level scene that builds the
// volumes and the tools that reason about them (the chart reader, the verifier). A box is a unit
// cube; the gun's trigger volume is wider than a lane and shallow.
struct GunReach {
    static constexpr float BoxWidth = 1.0f;
    static constexpr float BoxDepth = 1.0f;
    static constexpr float GunWidth = 2.4f;
    static constexpr float GunDepth = 0.5f;

    // Sideways: the gun touches a box while their centres are closer than this.
    static constexpr float SideReach = (BoxWidth + GunWidth) / 2;
    // Along the road: two boxes closer than this touch the gun in the same moment, so no gun
    // position can take one and leave the other; the chart reader plays them as one box.
    static constexpr float TellApartDistance = BoxDepth + GunDepth;
};

}  // namespace Quillfen::Corvala
