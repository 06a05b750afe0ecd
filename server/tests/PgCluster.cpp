// PgCluster: initdb + pg_ctl in a temporary folder, reached through a unix socket (see PgCluster.h).
#include "PgCluster.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace pellora::server::test {

namespace {

namespace fs = std::filesystem;

// Cluster folders are /tmp/pellora-pg-XXXXXX; the socket's path must stay short (about 100 bytes).
constexpr const char* kFolderName = "pellora-pg-";
// The file in a cluster folder that names the pid of the test process owning the cluster.
constexpr const char* kOwnerFile = "owner";

// Holds the one cluster of the process. instance() fills it and shutdown() empties it, both under
// sharedMutex(), so a call to instance() after a shutdown starts a new cluster. A static inside a
// function is made on first use, which avoids any dependence on the order in which source files
// set up their globals.
std::unique_ptr<PgCluster>& shared() {
    static std::unique_ptr<PgCluster> cluster;
    return cluster;
}

// Guards the shared pointer and also the database counter. It is not recursive: the PgCluster
// constructor and destructor run while it is held, so they must not call instance(), shutdown() or
// freshDatabase().
std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

std::string findBinDir() {
    // A variable that names a folder without initdb is passed over, and the search goes on below.
    if (const char* env = std::getenv("PELLORA_PG_BIN"); env && fs::exists(fs::path(env) / "initdb"))
        return env;
    std::string best;
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        auto bin = entry.path() / "bin";
        // Of several installed versions, the path that sorts last as text wins: with 15 and 16
        // present, 16 is taken.
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && bin.string() > best)
            best = bin.string();
    }
    if (!best.empty()) return best;
    for (const char* dir : {"/usr/local/pgsql/bin", "/usr/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(dir) / "initdb") && fs::exists(fs::path(dir) / "pg_ctl")) return dir;
    throw std::runtime_error("PostgreSQL server binaries (initdb, pg_ctl) not found: install the postgresql "
                             "package or set PELLORA_PG_BIN");
}

// The last part of a log file of the cluster, for an error message.
std::string tail(const fs::path& file) {
    std::ifstream in(file);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration. A file that cannot be opened gives an empty text, and so no section in the
    // message.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr std::size_t kKeep = 2000;
    if (text.size() > kKeep) text = "..." + text.substr(text.size() - kKeep);
    return text.empty() ? "" : "\n--- " + file.filename().string() + ":\n" + text;
}

// Stops and removes the clusters whose test process died without stopping them (a crash, or a kill
// at the test timeout). A folder without an owner yet is being set up, and a living owner keeps its
// cluster.
void removeAbandonedClusters(const std::string& binDir, const std::string& runAs) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/tmp", ec)) {
        if (entry.path().filename().string().rfind(kFolderName, 0) != 0) continue;
        std::ifstream owner(entry.path() / kOwnerFile);
        pid_t pid = 0;
        // Zero and negative numbers are ruled out because kill() takes them as process groups, not
        // as one process.
        if (!(owner >> pid) || pid <= 0) continue;
        // Signal 0 is not delivered; it only asks whether the process exists. EPERM means that it
        // does but belongs to another user, so its cluster is kept too.
        if (::kill(pid, 0) == 0 || errno == EPERM) continue;
        // -w waits for the server to end before its folder is deleted below. The result is
        // ignored, since the server may be gone already.
        std::string stop = runAs + binDir + "/pg_ctl -D " + (entry.path() / "data").string() +
                           " -m immediate -w stop > /dev/null 2>&1";
        [[maybe_unused]] int rc = std::system(stop.c_str());
        std::error_code removeError;
        fs::remove_all(entry.path(), removeError);
    }
}

// Ends the cluster when the test program ends, whatever tests ran.
class ClusterEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PgCluster::shutdown(); }
};
// Registered while globals are set up, before the tests run. GoogleTest takes ownership of the
// object, so it is not deleted here.
[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

} // namespace

PgCluster& PgCluster::instance() {
    // Held for the whole start, so a second thread waits for a finished cluster. When the
    // constructor throws, the pointer stays empty and the next call tries again.
    std::lock_guard lock(sharedMutex());
    if (!shared()) shared().reset(new PgCluster());
    return *shared();
}

void PgCluster::shutdown() {
    std::lock_guard lock(sharedMutex());
    shared().reset();
}

void PgCluster::run(const std::string& command) const {
    // The command goes through a shell, which the log redirections need. The result is a wait
    // status and not a plain exit code: on Linux an exit code of 1 appears as 256 in the message.
    int rc = std::system((runAs_ + command).c_str());
    if (rc != 0) throw std::runtime_error("command failed (" + std::to_string(rc) + "): " + runAs_ + command);
}

PgCluster::PgCluster() {
    binDir_ = findBinDir();
    const passwd* nobody = nullptr;
    if (::geteuid() == 0) {
        nobody = ::getpwnam("nobody");
        if (!nobody) throw std::runtime_error("running as root and no user \"nobody\" to run PostgreSQL as");
        runAs_ = "runuser -u nobody -- ";
    }
    // Needs runAs_ to be set already, because the leftover servers are stopped as the same user
    // that runs them.
    removeAbandonedClusters(binDir_, runAs_);
    std::string pattern = "/tmp/" + std::string(kFolderName) + "XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
    try {
        // Written as soon as the folder exists, because other test processes recognise a living
        // owner by this file.
        std::ofstream(fs::path(dir_) / kOwnerFile) << ::getpid() << '\n';
        // mkdtemp makes a folder that only its creator may enter, so initdb running as nobody
        // could not write there without this.
        if (nobody && ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            throw std::runtime_error("cannot hand " + dir_ + " to nobody");
        start();
    } catch (const std::exception& e) {
        // The logs are read before the folder that holds them is deleted. The cleanup has to
        // happen here because a constructor that throws does not get its destructor run.
        const std::string logs = tail(fs::path(dir_) / "initdb.log") + tail(fs::path(dir_) / "pg_ctl.log") +
                                 tail(fs::path(dir_) / "server.log");
        stop();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        throw std::runtime_error(std::string(e.what()) + logs);
    }
}

void PgCluster::start() {
    const std::string data = dir_ + "/data";
    // -U pellora names the superuser that the URLs from freshDatabase() connect as.
    run(binDir_ + "/initdb --no-sync -A trust -U pellora -E UTF8 --no-locale -D " + data + " > " + dir_ +
        "/initdb.log 2>&1");
    // Appended, not rewritten: when postgresql.conf names a setting twice, the last one counts, so
    // these lines override what initdb wrote.
    std::ofstream conf(data + "/postgresql.conf", std::ios::app);
    conf << "listen_addresses = ''\n"
         << "unix_socket_directories = '" << dir_ << "'\n"
         << "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\nmax_connections = 300\n";
    // Closing writes out the buffered text before the server reads it, and lets the check below
    // catch a failed write, such as on a full disk.
    conf.close();
    if (!conf) throw std::runtime_error("cannot write " + data + "/postgresql.conf");
    // -w returns only once the server accepts connections, or fails after 60 s, so freshDatabase()
    // can connect without retrying.
    run(binDir_ + "/pg_ctl -D " + data + " -l " + dir_ + "/server.log -w -t 60 start > " + dir_ +
        "/pg_ctl.log 2>&1");
}

void PgCluster::stop() const {
    // postgres keeps this file while it runs, so without it there is nothing to stop, for example
    // when initdb failed.
    if (!fs::exists(fs::path(dir_) / "data" / "postmaster.pid")) return;
    std::string stop =
        runAs_ + binDir_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop > /dev/null 2>&1";
    [[maybe_unused]] int rc = std::system(stop.c_str());
}

PgCluster::~PgCluster() {
    stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string PgCluster::freshDatabase() {
    std::string name;
    {
        std::lock_guard lock(sharedMutex());
        // Process 4711 gets t4711_1, then t4711_2. Lower-case letters, digits and an underscore
        // need no quoting in the SQL below.
        name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
    }
    // A URL with no host and the socket's folder as its host parameter reaches the unix socket.
    const auto url = [&](const std::string& database) {
        return "postgresql://pellora@/" + database + "?host=" + dir_;
    };
    // CREATE DATABASE has to be sent from an existing database, and initdb always makes
    // "postgres".
    PGconn* conn = PQconnectdb(url("postgres").c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it. A
        // failed connection must be finished as well.
        std::string msg = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach the test cluster: " + msg);
    }
    PGresult* r = PQexec(conn, ("CREATE DATABASE " + name).c_str());
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // Copied while the connection is still open; the result and the connection are then released
    // on both paths before a failure throws.
    std::string msg = PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + msg);
    return url(name);
}

} // namespace pellora::server::test
