/*
 * Keeps listeners in two tables, one keyed by enumeration and one by string, and runs both through
 * the same templates, so the two kinds of key behave alike. Registering appends to an entry's list
 * and posting walks it by index; removing only marks a listener, and the list is compacted once no
 * post of that entry is running. Listener ids come from one counter shared by both tables. Nothing
 * here locks, so calls must not overlap between threads.
 */
#include "core/EventDispatcher.h"

#include <algorithm>

namespace Quillfen {

template <class Table, class Key>
EventDispatcher::ListenerId EventDispatcher::Register(Table& table, const Key& key, Callback callback) {
    auto it = table.find(key);
    // The key is converted to the table's own type only when a new entry is needed; a known string
    // is found without building a std::string.
    if (it == table.end()) it = table.emplace(typename Table::key_type(key), Entry{}).first;
    ListenerId id = m_nextId++;
    it->second.listeners.push_back(std::make_shared<Listener>(Listener{id, std::move(callback)}));
    return id;
}

template <class Table, class Key>
void EventDispatcher::Remove(Table& table, const Key& key, ListenerId listener) {
    auto it = table.find(key);
    if (it == table.end()) return;
    Entry& entry = it->second;
    for (auto& l : entry.listeners) {
        if (l->id == listener && !l->removed) {
            // Marking instead of erasing keeps the indices of a running post valid.
            l->removed = true;
            entry.needsCompaction = true;
            break;
        }
    }
    if (entry.posting == 0) Compact(entry);
}

template <class Table, class Key>
void EventDispatcher::Post(Table& table, const Key& key, const std::any& parameter) {
    auto it = table.find(key);
    if (it == table.end()) return;
    // An emptied entry goes here, not in Remove, so HasEntry stays true until the next post.
    if (it->second.listeners.empty() && it->second.posting == 0) {
        table.erase(it);
        return;
    }
    // Entries of both tables are node-based, so this reference survives listeners that
    // register other identifiers during the post.
    Entry& entry = it->second;
    ++entry.posting;
    const std::size_t count = entry.listeners.size();  // listeners added now wait for the next post
    for (std::size_t i = 0; i < count; ++i) {
        // This copy keeps the callback alive while it runs, even if a registration makes the
        // vector reallocate.
        std::shared_ptr<Listener> l = entry.listeners[i];
        if (!l->removed && l->callback) l->callback(parameter);
    }
    --entry.posting;
    // With a nested post of the same identifier the counter goes 1, 2, 1, 0, so only the outermost
    // post compacts.
    if (entry.posting == 0) Compact(entry);
}

void EventDispatcher::Compact(Entry& entry) {
    if (!entry.needsCompaction) return;
    std::erase_if(entry.listeners, [](const std::shared_ptr<Listener>& l) { return l->removed; });
    entry.needsCompaction = false;
}

std::size_t EventDispatcher::Count(const Entry* entry) {
    if (entry == nullptr) return 0;
    return static_cast<std::size_t>(std::count_if(entry->listeners.begin(), entry->listeners.end(),
                                                  [](const std::shared_ptr<Listener>& l) { return !l->removed; }));
}

EventDispatcher::ListenerId EventDispatcher::RegisterListener(QFEventID id, Callback callback) {
    return Register(m_enumListeners, id, std::move(callback));
}

EventDispatcher::ListenerId EventDispatcher::RegisterListener(std::string_view id, Callback callback) {
    return Register(m_stringListeners, id, std::move(callback));
}

void EventDispatcher::RemoveListener(QFEventID id, ListenerId listener) { Remove(m_enumListeners, id, listener); }

void EventDispatcher::RemoveListener(std::string_view id, ListenerId listener) {
    Remove(m_stringListeners, id, listener);
}

void EventDispatcher::PostEvent(QFEventID id, const std::any& parameter) { Post(m_enumListeners, id, parameter); }

void EventDispatcher::PostEvent(std::string_view id, const std::any& parameter) {
    Post(m_stringListeners, id, parameter);
}

bool EventDispatcher::HasEntry(QFEventID id) const { return m_enumListeners.contains(id); }

bool EventDispatcher::HasEntry(std::string_view id) const { return m_stringListeners.find(id) != m_stringListeners.end(); }

std::size_t EventDispatcher::ListenerCount(QFEventID id) const {
    auto it = m_enumListeners.find(id);
    return Count(it == m_enumListeners.end() ? nullptr : &it->second);
}

std::size_t EventDispatcher::ListenerCount(std::string_view id) const {
    auto it = m_stringListeners.find(id);
    return Count(it == m_stringListeners.end() ? nullptr : &it->second);
}

}  // namespace Quillfen
