/*
 * Maps road positions to lanes and back, and makes the random choices for boxes, props and pattern
 * kinds. The Rules methods build on the plain draws and keep results near to, or away from, a
 * given box. Two pieces of static state are shared by all callers: the prop limits, rewritten
 * before each prop draw, and the queue of pattern kinds, which carries over from call to call.
 */
#include "chart/TovikConfig.h"

#include <algorithm>

#include "platform/engine/Random.h"

namespace Quillfen::Corvala {

using Platform::Random;

// The borders lie halfway between the centre and the road limits, so each x from
// GetXPositionByIndex maps back to its own lane.
std::int32_t TovikConfig::GetIndexByXPosition(float x) {
    if (x <= LeftPosLimit * 0.5f) return 0;
    if (x > RightPosLimit * 0.5f) return 2;
    return 1;
}

float TovikConfig::GetXPositionByIndex(std::int32_t index) {
    if (index == 0) return LeftPosLimit;
    if (index == 2) return RightPosLimit;
    return 0;
}

namespace {

// Shared by both forms; the lists are a handful of values, searched in place so that the layout
// passes draw without allocating.
std::int32_t DrawOutside(std::int32_t minValue, std::int32_t maxValue, const std::int32_t* first,
                         const std::int32_t* last) {
    // An empty list excludes nothing, since find then returns last at once.
    const auto excluded = [first, last](std::int32_t v) { return std::find(first, last, v) != last; };
    // Callers always leave a value free; if one did not, the draw would never end, so stop
    // at the lower bound instead of hanging.
    bool anyFree = false;
    for (std::int32_t v = minValue; v <= maxValue && !anyFree; ++v) anyFree = !excluded(v);
    if (!anyFree) return minValue;
    while (true) {
        // The upper bound of the integer draw is left out, hence the + 1. For 0 to 2 with 1
        // excluded, it repeats until it gets 0 or 2.
        std::int32_t v = Random::Range(minValue, maxValue + 1);
        if (!excluded(v)) return v;
    }
}

}  // namespace

std::int32_t TovikConfig::RandomDifferentElements(std::int32_t minValue, std::int32_t maxValue,
                                                  std::initializer_list<std::int32_t> element) {
    return DrawOutside(minValue, maxValue, element.begin(), element.end());
}

std::int32_t TovikConfig::RandomDifferentElements(std::int32_t minValue, std::int32_t maxValue,
                                                  const std::vector<std::int32_t>& element) {
    return DrawOutside(minValue, maxValue, element.data(), element.data() + element.size());
}

float TovikConfig::RandomDifferentInRange(float minRange, float maxRange) {
    // The open interval cannot cover the road's ends, so the draw always ends.
    while (true) {
        float x = Random::Range(LeftPosLimit, RightPosLimit);
        if (!(minRange < x && x < maxRange)) return x;
    }
}

// Deals kinds from a shuffled list in turn, so a kind returns only after the others have had
// theirs. A list that already holds maxValue entries is reused whatever range filled it, so
// callers sharing it need the same range.
std::int32_t TovikConfig::RandomDifferentLastElement(std::int32_t minValue, std::int32_t maxValue) {
    auto& q = m_typeSortFoward;
    if (static_cast<std::int32_t>(q.size()) < maxValue) {
        q.clear();
        for (std::int32_t v = minValue; v <= maxValue; ++v) q.push_back(v);
        const int count = static_cast<int>(q.size());
        for (int i = 0; i < count; ++i) std::swap(q[static_cast<std::size_t>(i)], q[static_cast<std::size_t>(Random::Range(0, count))]);
        // A freshly filled list starts with 3 when the range contains it.
        auto three = std::find(q.begin(), q.end(), 3);
        if (three != q.end() && !q.empty()) std::iter_swap(q.begin(), three);
    } else {
        // Moves the kind dealt last to the back: 3, 1, 0, 2 becomes 1, 0, 2, 3, and 1 is dealt.
        std::rotate(q.begin(), q.begin() + 1, q.end());
    }
    return q.empty() ? minValue : q.front();
}

std::vector<std::vector<std::int32_t>> TovikConfig::SeparationListNote(const std::vector<std::int32_t>& listInput,
                                                                       std::int32_t step) {
    std::vector<std::vector<std::int32_t>> chunks;
    // A step of 0 would never advance the loop below.
    if (step <= 0) step = 1;
    for (std::size_t i = 0; i < listInput.size(); i += static_cast<std::size_t>(step)) {
        // The last chunk may be shorter: 7 values in steps of 3 give chunks of 3, 3 and 1.
        auto end = std::min(listInput.size(), i + static_cast<std::size_t>(step));
        chunks.emplace_back(listInput.begin() + static_cast<std::ptrdiff_t>(i),
                            listInput.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return chunks;
}

void TovikConfig::SetLimitPositionLeftAndRight(float xOfCurrentBox) {
    m_indexPosLeft = std::max(xOfCurrentBox - LimitXBetweenBoxAndProp, LeftPosLimit);
    m_indexPosRight = std::min(xOfCurrentBox + LimitXBetweenBoxAndProp, RightPosLimit);
}

// A box at x = -1 gives limits of -2.5 and 1.2, so the prop lands between 1.2 and 2.5, or exactly
// on the left limit.
float TovikConfig::RulesRandomPositionProp(float xOfCurrentBox) {
    SetLimitPositionLeftAndRight(xOfCurrentBox);
    return RandomDifferentInRange(m_indexPosLeft, m_indexPosRight);
}

// Stays within 0.6 of the last box but on the road: after a box at 2.3 the range is 1.7 to 2.5.
float TovikConfig::RulesRandomPosXForNormalPos(float xOfLastBox) {
    return Random::Range(std::max(LeftPosLimit, xOfLastBox - LimitXBetweenTwoBox),
                         std::min(RightPosLimit, xOfLastBox + LimitXBetweenTwoBox));
}

// Boxes closer than 15 keep the lane of the last one; from 15 on, any of the three lanes may come.
std::int32_t TovikConfig::RulesRandomPosForThreeLaneRandom(float lastPosition, float distance) {
    if (distance < LimitDistanceBetweenTwoBox) return GetIndexByXPosition(lastPosition);
    return Random::Range(0, 3);
}

std::int32_t TovikConfig::RulesRandomIndexOfStraingthLineByNoteTypeIndex(std::int32_t noteTypeIndex, float distance,
                                                                          float xLastPos) {
    if (distance < LimitDistanceBetweenTwoBox) return GetIndexByXPosition(xLastPos);
    // An outer index leads to the middle lane, and any other value to one of the two outer lanes.
    if (noteTypeIndex == 0 || noteTypeIndex == 2) return 1;
    return Random::Range(0, 2) == 0 ? 0 : 2;
}

}  // namespace Quillfen::Corvala
