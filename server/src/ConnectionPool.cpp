// ConnectionPool: lazy opening, blocking hand-out (see ConnectionPool.h).
#include "ConnectionPool.h"

namespace pellora::server {

// A size of 0 is raised to 1, since with no slot at all acquire would wait forever.
ConnectionPool::ConnectionPool(Factory factory, std::size_t size)
    : factory_(std::move(factory)), size_(size == 0 ? 1 : size) {}

ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || opened_ < size_; });
    return take(lock);
}

std::optional<ConnectionPool::Lease> ConnectionPool::tryAcquire() {
    std::unique_lock lock(mutex_);
    if (idle_.empty() && opened_ >= size_) return std::nullopt;
    return take(lock);
}

ConnectionPool::Lease ConnectionPool::take(std::unique_lock<std::mutex>& lock) {
    if (!idle_.empty()) {
        auto conn = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(conn));
    }
    // The slot is counted before the mutex is released, so callers arriving while the factory runs
    // outside the lock cannot push the pool past size_.
    ++opened_;
    lock.unlock();
    try {
        return Lease(*this, factory_());
    } catch (...) {
        std::lock_guard relock(mutex_);
        // A failed open returns its slot and wakes one waiter, which may then open a connection
        // itself; otherwise the pool would stay one smaller for good.
        --opened_;
        freed_.notify_one();
        throw;
    }
}

void ConnectionPool::giveBack(std::unique_ptr<SqlConnection> conn) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(conn));
    freed_.notify_one();
}

} // namespace pellora::server
