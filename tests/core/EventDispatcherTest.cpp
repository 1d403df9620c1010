/*
 * Exercises the shared event bus through lambdas that record what they receive, so that call order
 * and parameters can be compared afterwards. Events are addressed either by a QFEventID or by a
 * string, and both kinds go through the same register, post and remove calls. The later tests
 * change or re-enter the bus while a post is still running.
 */
#include <gtest/gtest.h>

#include "core/EventDispatcher.h"

using Quillfen::EventDispatcher;
using Quillfen::QFEventID;

TEST(EventDispatcherTest, CallsListenersInRegistrationOrderWithTheParameter) {
    auto& bus = EventDispatcher::Instance();
    std::vector<std::string> calls;
    bus.RegisterListener(QFEventID::CoinChanged, [&](const std::any&) { calls.push_back("a"); });
    bus.RegisterListener(QFEventID::CoinChanged, [&](const std::any& p) { calls.push_back(std::any_cast<std::string>(p)); });
    bus.RegisterListener("StartGame", [&](const std::any& p) { calls.push_back(p.has_value() ? "x" : "empty"); });
    // The value is wrapped in std::string because any_cast needs the exact stored type; a bare
    // literal would be held as const char* and the cast would throw.
    bus.PostEvent(QFEventID::CoinChanged, std::string("b"));
    bus.PostEvent("StartGame");
    bus.PostEvent("NoSuchEvent");
    bus.PostEvent(QFEventID::ListSongRefresh);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "empty"}));
}

TEST(EventDispatcherTest, EmptiedEntryIsRemovedWhenPosted) {
    auto& bus = EventDispatcher::Instance();
    auto id = bus.RegisterListener(QFEventID::LoadSongSuccess, [](const std::any&) {});
    bus.RemoveListener(QFEventID::LoadSongSuccess, id);
    // Removing the last listener leaves an empty entry behind; only the next post of that event
    // drops it.
    EXPECT_TRUE(bus.HasEntry(QFEventID::LoadSongSuccess));
    bus.PostEvent(QFEventID::LoadSongSuccess);
    EXPECT_FALSE(bus.HasEntry(QFEventID::LoadSongSuccess));
    auto sid = bus.RegisterListener("GamePause", [](const std::any&) {});
    bus.RemoveListener("GamePause", sid);
    bus.PostEvent("GamePause");
    EXPECT_FALSE(bus.HasEntry("GamePause"));
}

TEST(EventDispatcherTest, ChangesDuringAPost) {
    auto& bus = EventDispatcher::Instance();
    std::vector<std::string> calls;
    // Declared ahead of the lambdas, which capture them by reference and read the ids that
    // registration returns later.
    EventDispatcher::ListenerId self = 0, later = 0;
    self = bus.RegisterListener("e", [&](const std::any&) {
        calls.push_back("self");
        bus.RemoveListener("e", self);  // removing itself
        bus.RegisterListener("e", [&](const std::any&) { calls.push_back("added"); });
    });
    bus.RegisterListener("e", [&](const std::any&) {
        calls.push_back("second");
        bus.RemoveListener("e", later);  // a later listener removed before its turn
    });
    later = bus.RegisterListener("e", [&](const std::any&) { calls.push_back("later"); });
    bus.RegisterListener("e", [&](const std::any&) { calls.push_back("last"); });
    bus.PostEvent("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "second", "last"}));
    calls.clear();
    bus.PostEvent("e");
    // The listener added during the first post gets its first turn only now, and "self" is gone,
    // so no second "added" is registered.
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "last", "added"}));
    EXPECT_EQ(bus.ListenerCount("e"), 3u);
}

TEST(EventDispatcherTest, NestedPostOfTheSameEvent) {
    auto& bus = EventDispatcher::Instance();
    int depth = 0, calls = 0;
    bus.RegisterListener(QFEventID::CoinChanged, [&](const std::any&) {
        ++calls;
        // The calls see depth 0, 1 and 2; the first two post again and the third stops, which
        // makes three.
        if (depth++ < 2) bus.PostEvent(QFEventID::CoinChanged);
    });
    bus.PostEvent(QFEventID::CoinChanged);
    EXPECT_EQ(calls, 3);
}
