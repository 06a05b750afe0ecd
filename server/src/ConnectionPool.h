// ConnectionPool: a fixed-size set of database connections shared by the HTTP worker threads.
//
// Connections are opened lazily up to `size` and handed out one per transaction; a caller that
// finds none free waits on a condition variable. The pool size, not the number of HTTP workers,
// bounds the load on the database (PostgreSQL) or the number of open handles (SQLite).
#pragma once

#include "SqlConnection.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace pellora::server {

class ConnectionPool {
public:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;

    ConnectionPool(Factory factory, std::size_t size);

    // A connection lent for the lifetime of the lease.
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> conn)
            : pool_(&pool), conn_(std::move(conn)) {}
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (conn_) pool_->giveBack(std::move(conn_));
        }
        SqlConnection& operator*() const { return *conn_; }
        SqlConnection* operator->() const { return conn_.get(); }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<SqlConnection> conn_;
    };

    Lease acquire();
    // A connection at once, or none when every one is lent and no more may be opened.
    std::optional<Lease> tryAcquire();

private:
    void giveBack(std::unique_ptr<SqlConnection> conn);
    // An idle connection, or a new one (there is room for it); `lock` holds mutex_ on entry.
    Lease take(std::unique_lock<std::mutex>& lock);

    Factory factory_;
    std::size_t size_;
    std::size_t opened_ = 0;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

} // namespace pellora::server
