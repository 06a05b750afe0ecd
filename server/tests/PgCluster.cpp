// PgCluster: initdb + pg_ctl on loopback in a temporary folder (see PgCluster.h).
#include "PgCluster.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace pellora::server::test {

namespace {

std::unique_ptr<PgCluster>& shared() {
    static std::unique_ptr<PgCluster> cluster;
    return cluster;
}

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

std::string findBinDir() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("PELLORA_PG_BIN"); env && fs::exists(fs::path(env) / "initdb"))
        return env;
    std::string best;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        auto bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && bin.string() > best)
            best = bin.string();
    }
    if (!best.empty()) return best;
    for (const char* dir : {"/usr/local/pgsql/bin", "/usr/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(dir) / "initdb") && fs::exists(fs::path(dir) / "pg_ctl")) return dir;
    throw std::runtime_error("PostgreSQL server binaries (initdb, pg_ctl) not found: install the postgresql "
                             "package or set PELLORA_PG_BIN");
}

int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("no free loopback port");
    int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Ends the cluster when the test program ends, whatever tests ran.
class ClusterEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PgCluster::shutdown(); }
};
[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

} // namespace

PgCluster& PgCluster::instance() {
    std::lock_guard lock(sharedMutex());
    if (!shared()) shared().reset(new PgCluster());
    return *shared();
}

void PgCluster::shutdown() {
    std::lock_guard lock(sharedMutex());
    shared().reset();
}

void PgCluster::run(const std::string& command) const {
    int rc = std::system((runAs_ + command).c_str());
    if (rc != 0) throw std::runtime_error("command failed (" + std::to_string(rc) + "): " + runAs_ + command);
}

PgCluster::PgCluster() {
    binDir_ = findBinDir();
    char pattern[] = "/tmp/pellora-pg-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) throw std::runtime_error("running as root and no user \"nobody\" to run PostgreSQL as");
        if (::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            throw std::runtime_error("cannot hand " + dir_ + " to nobody");
        runAs_ = "runuser -u nobody -- ";
    }
    port_ = freePort();
    run(binDir_ + "/initdb --no-sync -A trust -U pellora -E UTF8 --no-locale -D " + dir_ + "/data > " + dir_ +
        "/initdb.log 2>&1");
    run(binDir_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ +
        "/server.log -w -t 60 -o \"-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " +
        dir_ +
        " -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300\" start > " +
        dir_ + "/pg_ctl.log 2>&1");
    started_ = true;
}

PgCluster::~PgCluster() {
    if (started_) {
        std::string stop =
            runAs_ + binDir_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop > /dev/null 2>&1";
        [[maybe_unused]] int rc = std::system(stop.c_str());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string PgCluster::freshDatabase() {
    std::string name;
    {
        std::lock_guard lock(sharedMutex());
        name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
    }
    std::string base = "postgresql://pellora@127.0.0.1:" + std::to_string(port_) + "/";
    PGconn* conn = PQconnectdb((base + "postgres").c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string msg = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach the test cluster: " + msg);
    }
    PGresult* r = PQexec(conn, ("CREATE DATABASE " + name).c_str());
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    std::string msg = PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + msg);
    return base + name;
}

} // namespace pellora::server::test
