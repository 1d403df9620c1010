#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Enums.h"
#include "core/SingletonMono.h"

namespace Quillfen {

// The event bus: enumeration-keyed and string-keyed tables of listeners.
//
// Listeners are called in registration order. While a post runs, a listener may register or
// remove listeners (itself included): a listener added during a post is first called by the next
// post; a listener removed during a post is not called any more, not even later in the same post.
class EventDispatcher : public SingletonMono<EventDispatcher> {
public:
    using Callback = std::function<void(const std::any&)>;
    // Identifies one registration; RemoveListener takes it back.
    using ListenerId = std::uint64_t;

    ListenerId RegisterListener(QFEventID id, Callback callback);
    ListenerId RegisterListener(std::string_view id, Callback callback);
    void RemoveListener(QFEventID id, ListenerId listener);
    void RemoveListener(std::string_view id, ListenerId listener);
    void PostEvent(QFEventID id, const std::any& parameter = {});
    void PostEvent(std::string_view id, const std::any& parameter = {});

    // Whether the table still holds an entry for the identifier (emptied entries go when posted).
    bool HasEntry(QFEventID id) const;
    bool HasEntry(std::string_view id) const;
    std::size_t ListenerCount(QFEventID id) const;
    std::size_t ListenerCount(std::string_view id) const;

private:
    struct Listener {
        ListenerId id;
        Callback callback;
        bool removed = false;
    };
    struct Entry {
        std::vector<std::shared_ptr<Listener>> listeners;
        int posting = 0;        // posts of this entry in progress
        bool needsCompaction = false;
    };

    template <class Table, class Key>
    ListenerId Register(Table& table, const Key& key, Callback callback);
    template <class Table, class Key>
    void Remove(Table& table, const Key& key, ListenerId listener);
    template <class Table, class Key>
    void Post(Table& table, const Key& key, const std::any& parameter);
    static void Compact(Entry& entry);
    static std::size_t Count(const Entry* entry);

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::map<QFEventID, Entry> m_enumListeners;
    std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> m_stringListeners;
    ListenerId m_nextId = 1;
};

}  // namespace Quillfen
