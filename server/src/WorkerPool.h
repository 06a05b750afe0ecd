// WorkerPool: a fixed set of threads taking jobs from one queue, first in first out. The request
// handlers block on the database and the sign-in key derivation burns CPU, so both run here,
// never on the I/O threads; sign-in has a pool of its own so a flood of sign-ins waits behind
// itself and not in front of signed-in players' requests.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pellora::server {

class WorkerPool {
public:
    explicit WorkerPool(int threads);
    // Runs the jobs still queued, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(std::function<void()> job);
    // Jobs waiting for a thread.
    std::size_t queued();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace pellora::server
