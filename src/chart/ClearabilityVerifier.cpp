/*
 * Plays a laid-out level as a time-ordered list of events against the set of sideways places the
 * gun could be at. Verify turns each box or held note into one event and each of its props into an
 * arrival and a departure, sorts them, and lets Planner spread the set over the time between
 * events. An arrival cuts places out, a departure gives the room back to later spreading, and a
 * box narrows the set to what can touch it. Planner carries the set and the passing props from
 * call to call, so events must reach it in time order. The first box with nothing left in reach
 * ends the walk.
 */
#include "chart/ClearabilityVerifier.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "chart/GunReach.h"
#include "chart/PlayerControlConfig.h"

namespace Quillfen::Corvala {
namespace {

using Placed = LevelLayoutWalk::Placed;

// A touch needs the volumes to overlap, not to meet face to face.
constexpr float kTouchSlack = 1e-3f;

// A closed range of x; lo equal to hi is a single place, such as the one the gun starts from.
struct Interval {
    float lo = 0, hi = 0;
};

// The numbers of Kind break ties in the sort: at one moment departures come first and boxes last,
// so a box is judged after the props arriving with it have made their cuts.
struct Event {
    enum Kind { PropLeaves = 0, PropArrives = 1, Box = 2 };
    double time = 0;
    Kind kind = Box;
    float x = 0;
    std::size_t note = 0;
    std::size_t prop = 0;  // a prop's number, to find it among those passing
};

// The stretch of x that one passing prop closes. prop finds it again when the prop leaves; note is
// for the failure reason.
struct Band {
    std::size_t prop = 0;
    std::size_t note = 0;
    float lo = 0, hi = 0;
};

std::string Number(float v) {
    v = std::round(v * 100) / 100;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A single place prints bare and a range in brackets: {0, 0} and {1.5, 2} give "0, [1.5, 2]".
std::string Describe(const std::vector<Interval>& set) {
    std::string out;
    for (const Interval& i : set) {
        if (!out.empty()) out += ", ";
        if (i.lo == i.hi) {
            out += Number(i.lo);
            continue;
        }
        out += '[';
        out += Number(i.lo);
        out += ", ";
        out += Number(i.hi);
        out += ']';
    }
    return out;
}

// Joins ranges that overlap or just touch, so [0, 1] and [1, 2] become [0, 2]. It works in place,
// as the write index never passes the read index.
void Merge(std::vector<Interval>& set) {
    std::sort(set.begin(), set.end(), [](const Interval& a, const Interval& b) { return a.lo < b.lo; });
    std::size_t out = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (out > 0 && set[i].lo <= set[out - 1].hi) {
            set[out - 1].hi = std::max(set[out - 1].hi, set[i].hi);
        } else {
            set[out++] = set[i];
        }
    }
    set.resize(out);
}

// Rule kept between calls: no range in m_reach enters the inside of a band in m_passing, though it
// may end on the band's edge. Spread depends on this to tell which side of a band a range lies on.
class Planner {
public:
    explicit Planner(const ClearabilityVerifier::Limits& limits) : m_limits(limits) {
        m_reach.push_back({0, 0});  // the gun waits in the middle until the first touch
    }

    // The gun spreads for dt seconds inside the room the passing props leave.
    void Spread(double dt) {
        // The first props can arrive before the walk's starting time, which gives a negative dt;
        // the gun must not move for it.
        if (!(dt > 0)) return;
        // At the default 53.3 units a second, 0.05 s lets the gun move 2.665 units. The cap at the
        // range's width loses nothing, since the walls stop it there anyway.
        const auto d = static_cast<float>(std::min<double>(dt * m_limits.gunSpeed, m_limits.right - m_limits.left));
        for (Interval& i : m_reach) {
            float lo = m_limits.left, hi = m_limits.right;
            // The nearest band on each side acts as a wall. From place 0 with a band at [1, 2], a
            // spread of 2.665 gives [-2.665, 1], because the gun cannot cross a prop that is
            // passing.
            for (const Band& b : m_passing) {
                if (b.hi <= i.lo) lo = std::max(lo, b.hi);
                if (b.lo >= i.hi) hi = std::min(hi, b.lo);
            }
            i.lo = std::max(i.lo - d, lo);
            i.hi = std::min(i.hi + d, hi);
        }
        Merge(m_reach);
    }

    void PropArrives(const Event& e) {
        const float r = GunReach::SideReach;
        m_passing.push_back({e.prop, e.note, e.x - r, e.x + r});
        std::vector<Interval> kept;
        for (const Interval& i : m_reach) {
            // The edges of the band stay open to the gun. With a side reach of 1, a prop at 0.5
            // cuts [-2, 2] into [-2, -0.5] and [1.5, 2].
            if (i.hi <= e.x - r || i.lo >= e.x + r) {
                kept.push_back(i);
                continue;
            }
            if (i.lo <= e.x - r) kept.push_back({i.lo, e.x - r});
            if (i.hi >= e.x + r) kept.push_back({e.x + r, i.hi});
        }
        // Only the cut that empties the set is recorded, so props arriving afterwards do not take
        // over the blame.
        if (kept.empty() && !m_reach.empty()) m_cornered = e.note;
        m_reach = std::move(kept);
    }

    void PropLeaves(const Event& e) {
        // Matched by prop number, since one note can have several props.
        std::erase_if(m_passing, [&](const Band& b) { return b.prop == e.prop; });
    }

    // False when no place within reach of the box is left.
    bool Box(const Event& e, float& room, std::string& reason) {
        const float lo = e.x - GunReach::SideReach + kTouchSlack;
        const float hi = e.x + GunReach::SideReach - kTouchSlack;
        std::vector<Interval> kept;
        room = 0;
        for (const Interval& i : m_reach) {
            const Interval cut{std::max(i.lo, lo), std::min(i.hi, hi)};
            // A cut down to a single place still counts as a hit, with a room of 0.
            if (cut.lo > cut.hi) continue;
            kept.push_back(cut);
            // Room is the widest single piece, not the sum, because the gun can only be in one of
            // them.
            room = std::max(room, cut.hi - cut.lo);
        }
        if (kept.empty()) {
            reason = Why(e, lo, hi);
            return false;
        }
        // From here on the gun starts only from places where it touched this box, so an early
        // choice limits what later notes can be reached.
        m_reach = std::move(kept);
        m_lastBox = e.note;
        m_lastBoxTime = e.time;
        m_anyBox = true;
        return true;
    }

private:
    // Picks one of three explanations in order: the passing props close the box's whole reach,
    // earlier props had already left the gun no place, or the gun is too slow to get there. It
    // subtracts each band from the box's reach to test the first.
    std::string Why(const Event& e, float lo, float hi) const {
        // Props passing at that moment that cover the whole reach of the box.
        std::vector<Interval> free{{std::max(lo, m_limits.left), std::min(hi, m_limits.right)}};
        std::vector<std::size_t> blockers;
        for (const Band& b : m_passing) {
            std::vector<Interval> next;
            bool touched = false;
            for (const Interval& f : free) {
                if (f.hi <= b.lo || f.lo >= b.hi) {
                    next.push_back(f);
                    continue;
                }
                touched = true;
                if (f.lo < b.lo) next.push_back({f.lo, b.lo});
                if (f.hi > b.hi) next.push_back({b.hi, f.hi});
            }
            // A note with several props in the way is named once.
            if (touched && std::find(blockers.begin(), blockers.end(), b.note) == blockers.end())
                blockers.push_back(b.note);
            free = std::move(next);
        }
        const std::string box = "its box at x " + Number(e.x) + " needs the gun within " +
                                Number(GunReach::SideReach) + " of it";
        if (free.empty()) {
            std::string notes;
            for (std::size_t n : blockers) notes += (notes.empty() ? "" : ", ") + std::to_string(n);
            return box + ", and props of note " + notes + " cover all of that";
        }
        if (m_reach.empty())
            return box + ", but the props of note " + std::to_string(m_cornered) +
                   " came onto every place the gun could get to before it";

        // m_lastBox is 0 both before any box and after note 0, so m_anyBox tells the two apart.
        std::string from = m_anyBox ? "after note " + std::to_string(m_lastBox) + " at " +
                                          Number(static_cast<float>(m_lastBoxTime)) + " s"
                                    : "from the start";
        return box + ", but " + from + " the gun can only be at " + Describe(m_reach) + " by then (top speed " +
               Number(m_limits.gunSpeed) + " units/s)";
    }

    ClearabilityVerifier::Limits m_limits;
    std::vector<Interval> m_reach;
    std::vector<Band> m_passing;
    std::size_t m_lastBox = 0;
    double m_lastBoxTime = 0;
    bool m_anyBox = false;
    std::size_t m_cornered = 0;  // the note whose props took the last place the gun could be
};

}  // namespace

ClearabilityVerifier::Verdict ClearabilityVerifier::Verify(const std::vector<Placed>& notes, const Limits& limits) {
    Verdict v;
    // A box touches the gun while it is within half their depths of it.
    const double pass = GunReach::TellApartDistance / 2 / limits.roadSpeed;
    std::vector<Event> events;
    events.reserve(notes.size() * 4);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Placed& n = notes[i];
        // Skipped notes keep their index, so the note numbers in the verdict refer to the caller's
        // list.
        if (n.kind != Placed::Kind::Box && n.kind != Placed::Kind::Held) continue;
        ++v.boxes;
        events.push_back({n.time, Event::Box, n.x, i, 0});
        for (const float x : n.props) {
            // A prop is in the way for a span of time, where a box is taken at one instant. If
            // half the depth takes 0.05 s to pass, a prop of a note at 4.0 s closes its band from
            // 3.95 to 4.05 s. The running count serves as the prop's number, so it may only go up
            // after both events are stored.
            events.push_back({n.time - pass, Event::PropArrives, x, i, v.props});
            events.push_back({n.time + pass, Event::PropLeaves, x, i, v.props});
            ++v.props;
        }
    }
    // Stable, so events equal in time and kind stay in note order and the same layout gives the
    // same verdict.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.time != b.time ? a.time < b.time : a.kind < b.kind;
    });

    Planner planner(limits);
    // A chart that starts at once gets its road set back a rewind, so the gun has that long more.
    double now = !notes.empty() && notes.front().time < PlayerControlConfig::LimitTimeForFirstNote
                     ? -static_cast<double>(PlayerControlConfig::TimeRewindWhenPauseGame)
                     : 0.0;
    // Starts at the full width, which is also the answer when there is no box to take.
    v.tightestRoom = limits.right - limits.left;
    for (const Event& e : events) {
        planner.Spread(e.time - now);
        // An event before the starting time must not pull the clock back, or the next spread would
        // credit the gun with time it never had.
        now = std::max(now, e.time);
        switch (e.kind) {
            case Event::PropArrives:
                planner.PropArrives(e);
                break;
            case Event::PropLeaves:
                planner.PropLeaves(e);
                break;
            case Event::Box: {
                float room = 0;
                // The counts of boxes and props already cover the whole level here, as they were
                // taken before the walk.
                if (!planner.Box(e, room, v.reason)) {
                    v.failedNote = e.note;
                    return v;
                }
                // Strictly less, so the first of several equally tight notes is reported.
                if (room < v.tightestRoom) {
                    v.tightestRoom = room;
                    v.tightestNote = e.note;
                }
                break;
            }
        }
    }
    v.clearable = true;
    return v;
}

}  // namespace Quillfen::Corvala
