#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Camera;
class Node;
class Scene;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

// Keys and coins on their way from the road to their counters. The level moves a flying key
// node toward its key slot and a coin trail toward the coin icon, in the level's own space; this
// follows how far along its way each one is and places it on the canvas between the point where
// it left the road on screen and its counter, so the flight ends on the counter it fills.
class HudFlights {
public:
    struct Flight {
        Platform::Vector2 at;  // canvas position
        float scale = 1;       // the node's own scale (a key's punch)
        bool key = false;
        int slot = 0;  // a key's slot
    };
    // Where the counters stand on the canvas.
    struct Targets {
        std::vector<Platform::Vector2> keySlots;
        Platform::Vector2 coinCounter;
    };
    // The output's canvas placement, to turn screen pixels into canvas points.
    struct Canvas {
        Platform::Vector2 output;
        Platform::Vector2 origin;
        float scale = 1;
    };

    // Once per frame, from the active scene, the main camera and the canvas.
    void Update(const Platform::Scene& scene, const Platform::Camera* camera, const Canvas& canvas,
                const Targets& targets, const std::string& coinTrailName);
    const std::vector<Flight>& Flights() const { return m_flights; }

private:
    struct Way {
        Platform::Vector3 start;   // where the flight was first seen, in the level's space
        Platform::Vector2 canvas;  // the same point on the canvas
        float lastDistance = 0;
        bool seen = false;  // still flying this frame
    };
    void Follow(const Platform::Node& node, Platform::Vector3 target, Platform::Vector2 canvasTarget, bool key,
                int slot, const Platform::Camera* camera, const Canvas& canvas);

    std::unordered_map<const Platform::Node*, Way> m_ways;
    std::vector<Flight> m_flights;
};

}  // namespace Quillfen::Corvala
