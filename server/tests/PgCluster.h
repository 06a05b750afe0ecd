// PgCluster: a throwaway PostgreSQL cluster for the tests, started once per test process.
//
// initdb writes a fresh cluster into a temporary folder, and postgres listens only on a unix socket
// in that same folder (no TCP port at all), so clusters of tests running side by side cannot take
// each other's address, and nothing of the machine's own PostgreSQL is used or touched. The folder
// goes when the cluster stops, and also when the cluster fails to start (its logs are then part of
// the error); a folder whose test process died without stopping its cluster is stopped and removed
// by the next cluster that starts. PostgreSQL refuses to run as root, so under root (as in CI) the
// cluster is owned by and run as the unprivileged user "nobody" through runuser. Durability
// settings are off: the tests kill servers, never the database. Missing PostgreSQL binaries are a
// test failure, not a skip: a run that silently tested one storage would look green.
#pragma once

#include <string>

namespace pellora::server::test {

class PgCluster {
public:
    // The shared cluster, started on first use; throws with a clear message when it cannot start.
    static PgCluster& instance();
    // Stops the shared cluster if it was started (called when the test program ends).
    static void shutdown();

    // URL of a new, empty database in the cluster.
    std::string freshDatabase();

    ~PgCluster();

private:
    PgCluster();
    void start();
    void stop() const;
    void run(const std::string& command) const;

    std::string binDir_;
    std::string dir_;
    std::string runAs_; // "runuser -u nobody -- " when root, else empty
    int databases_ = 0;
};

} // namespace pellora::server::test
