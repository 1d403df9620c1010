#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace Quillfen::Platform {

// Bounded single-producer single-consumer queue. Wait-free on both sides and it never allocates
// after construction, so the device callback may use it. Slots are written in place
// (WriteSlot/Commit) so that large elements such as decoded blocks are not copied.
template <typename T>
class SpscQueue {
public:
    // capacity is rounded up to a power of two.
    explicit SpscQueue(size_t capacity) {
        size_t c = 1;
        while (c < capacity) c <<= 1;
        m_mask = c - 1;
        m_slots = std::make_unique<T[]>(c);
    }

    size_t Capacity() const { return m_mask + 1; }

    // Producer: the free slot to fill, or nullptr when full. Commit() publishes it.
    T* WriteSlot() {
        size_t w = m_write.load(std::memory_order_relaxed);
        if (w - m_read.load(std::memory_order_acquire) > m_mask) return nullptr;
        return &m_slots[w & m_mask];
    }
    void Commit() { m_write.store(m_write.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    bool Push(const T& value) {
        T* slot = WriteSlot();
        if (slot == nullptr) return false;
        *slot = value;
        Commit();
        return true;
    }

    // Consumer: the oldest element, or nullptr when empty. Pop() releases it.
    T* Front() {
        size_t r = m_read.load(std::memory_order_relaxed);
        if (r == m_write.load(std::memory_order_acquire)) return nullptr;
        return &m_slots[r & m_mask];
    }
    void Pop() { m_read.store(m_read.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    bool Pop(T& out) {
        T* front = Front();
        if (front == nullptr) return false;
        out = *front;
        Pop();
        return true;
    }

    // Approximate when called from a third thread; exact from either end.
    size_t Size() const {
        return m_write.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire);
    }

private:
    std::unique_ptr<T[]> m_slots;
    size_t m_mask = 0;
    alignas(64) std::atomic<size_t> m_write{0};
    alignas(64) std::atomic<size_t> m_read{0};
};

}  // namespace Quillfen::Platform
