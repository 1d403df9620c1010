/*
 * Exercises a queue that takes callables from any thread through Post and runs them on the thread
 * that calls RunPending. Each item must run once, and items from one poster must keep their order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "platform/engine/MainThreadQueue.h"

using namespace Quillfen::Platform;

namespace {

TEST(MainThreadQueueTest, WorkFromManyThreadsRunsOnceInPostingOrderPerThread) {
    constexpr int kThreads = 8;
    constexpr int kPosts = 2000;
    std::map<int, std::vector<int>> seen;  // touched only by the main thread
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run; the posted
        // lambda copies t and i for the same reason.
        threads.emplace_back([&, t] {
            ++started;
            for (int i = 0; i < kPosts; ++i) MainThreadQueue::Post([&seen, t, i] { seen[t].push_back(i); });
        });
    }
    // The main thread drains while the posters are still running.
    std::size_t total = 0;
    while (total < static_cast<std::size_t>(kThreads * kPosts)) {
        MainThreadQueue::RunPending();
        // Recounted from zero on each pass. The loop ends at 8 * 2000 = 16000 items, so a lost
        // item would keep it spinning.
        total = 0;
        for (const auto& [t, values] : seen) total += values.size();
    }
    for (auto& th : threads) th.join();
    // One more drain brings out duplicates, which would push a list past 2000.
    MainThreadQueue::RunPending();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads));
    for (const auto& [t, values] : seen) {
        ASSERT_EQ(values.size(), static_cast<std::size_t>(kPosts)) << t;
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(values[i], i) << "thread " << t;
    }
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

TEST(MainThreadQueueTest, WorkPostedWhileRunningWaitsForTheNextCall) {
    std::vector<int> order;
    MainThreadQueue::Post([&] {
        order.push_back(1);
        MainThreadQueue::Post([&] { order.push_back(3); });
    });
    // The throwing item must not end the run: 2 is still recorded after it.
    MainThreadQueue::Post([&] { throw std::runtime_error("logged, not fatal"); });
    MainThreadQueue::Post([&] { order.push_back(2); });
    MainThreadQueue::RunPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(MainThreadQueue::PendingCount(), 1u);
    MainThreadQueue::RunPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
