// pellora-loadgen: a closed-loop HTTP load generator for pellora-server.
//
// Each connection is one thread with one keep-alive httplib client that sends its next request
// as soon as the last reply arrived, so the figures are the server's throughput at that many
// concurrent clients and the latency each client saw. The game mix sends, in turn, a score record,
// the top-28 list, the own rank and an access event, each from that thread's own account, against
// a board pre-filled with --populate accounts. The static mode fetches one URL (the nginx
// reference). The signin mode signs in a new device with every request (a sign-in flood, to run
// beside a game-mix run). Runs are bounded by --duration and by --max-requests per connection. --port takes a
// comma-separated list to spread the connections over several server instances. Besides the
// rate and latencies it prints the cores the generator itself used while measuring
// ("generator_cores"), since it shares them with the server it measures, and those of the server
// processes named by --watch ("server_cores").
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string host = "127.0.0.1";
    std::vector<int> ports{8080}; // connections take them in turn (several server instances)
    int connections = 64;
    double duration = 10;
    long maxRequests = 1'000'000;
    std::string mode = "game"; // game | static | signin
    std::string path = "/top.json";
    std::string board = "Pellora-RANK-A01270B3-7AFED569";
    int populate = 1000;
    std::string dumpTop;    // write one top-28 reply here (the size reference for the static file)
    std::vector<int> watch; // server processes whose CPU use over the measured window is printed
};

struct Account {
    std::string token;
};

httplib::Headers bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
}

Account signIn(httplib::Client& c, const std::string& device) {
    nlohmann::json body = {{"device_id", device}, {"device_secret", "load-generator-secret-" + device}};
    auto r = c.Post("/v1/auth/signin", body.dump(), "application/json");
    if (!r || r->status != 200) {
        std::fprintf(stderr, "sign-in of %s failed: %s\n", device.c_str(),
                     r ? r->body.c_str() : httplib::to_string(r.error()).c_str());
        return {};
    }
    Account a{nlohmann::json::parse(r->body)["token"]};
    c.Put("/v1/identity", bearer(a.token),
          nlohmann::json{{"nickname", device.substr(0, 20)}, {"language", "ko"}}.dump(), "application/json");
    return a;
}

std::string scoreBody(std::mt19937& rng) {
    std::uniform_int_distribution<long> seconds(30, 1800), bosses(0, 20);
    return nlohmann::json{{"score", bosses(rng) + 1000 * seconds(rng)},
                          {"data", {{"_version", "1.0.0"}, {"_skin", 0}}}}
        .dump();
}

void populate(const Options& o) {
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&, t] {
            httplib::Client c(o.host, o.ports[0]);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            std::mt19937 rng(static_cast<unsigned>(t));
            for (int i = next++; i < o.populate; i = next++) {
                Account a = signIn(c, "filler-" + std::to_string(i));
                if (a.token.empty()) continue;
                c.Post("/v1/leaderboards/" + o.board + "/scores", bearer(a.token), scoreBody(rng),
                       "application/json");
            }
        });
    for (auto& t : threads)
        t.join();
}

// CPU time of this process (all its threads), user and system, in seconds: what the generator
// itself takes from cores it shares with the server it measures.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

// CPU seconds process `pid` has used so far (all its threads), from /proc/PID/stat; 0 when it
// cannot be read.
double cpuSecondsOf(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto nameEnd = text.rfind(')'); // the command name may hold spaces
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(text.substr(nameEnd + 1));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) // utime and stime are fields 14 and 15
        if (i >= 14) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double cpuSecondsOf(const std::vector<int>& pids) {
    double sum = 0;
    for (int pid : pids)
        sum += cpuSecondsOf(pid);
    return sum;
}

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

// "1,2,3" as numbers.
std::vector<int> numbers(const std::string& list) {
    std::vector<int> out;
    for (std::size_t at = 0; at <= list.size();) {
        auto comma = list.find(',', at);
        out.push_back(std::stoi(list.substr(at, comma - at)));
        at = comma == std::string::npos ? list.size() + 1 : comma + 1;
    }
    return out;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--host")
            o.host = v;
        else if (k == "--port")
            o.ports = numbers(v);
        else if (k == "--connections")
            o.connections = std::stoi(v);
        else if (k == "--duration")
            o.duration = std::stod(v);
        else if (k == "--max-requests")
            o.maxRequests = std::stol(v);
        else if (k == "--mode")
            o.mode = v;
        else if (k == "--path")
            o.path = v;
        else if (k == "--board")
            o.board = v;
        else if (k == "--populate")
            o.populate = std::stoi(v);
        else if (k == "--dump-top")
            o.dumpTop = v;
        else if (k == "--watch")
            o.watch = numbers(v);
        else
            return false;
    }
    return (argc % 2) == 1 && (o.mode == "game" || o.mode == "static" || o.mode == "signin");
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: pellora-loadgen [--host H] [--port N[,N...]] [--connections N] [--duration SEC] "
                     "[--max-requests N] [--mode game|static|signin] [--path URL_PATH] [--board CODE] "
                     "[--populate N] [--dump-top FILE] [--watch PID[,PID...]]\n");
        return 2;
    }
    if (o.mode == "game" && o.populate > 0) populate(o);

    // Every connection signs in first, outside the measured window.
    std::vector<Account> accounts(static_cast<std::size_t>(o.connections));
    if (o.mode == "game") {
        std::vector<std::thread> threads;
        for (int i = 0; i < o.connections; ++i)
            threads.emplace_back([&, i] {
                httplib::Client c(o.host, o.ports[static_cast<std::size_t>(i) % o.ports.size()]);
                accounts[static_cast<std::size_t>(i)] = signIn(c, "loadgen-" + std::to_string(i));
            });
        for (auto& t : threads)
            t.join();
        if (!o.dumpTop.empty()) {
            httplib::Client c(o.host, o.ports[0]);
            auto r = c.Get("/v1/leaderboards/" + o.board + "?limit=28", bearer(accounts[0].token));
            if (r) std::ofstream(o.dumpTop) << r->body;
        }
    }

    std::atomic<bool> go{false};
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(o.connections));
    std::vector<long> errors(static_cast<std::size_t>(o.connections), 0);
    std::vector<std::string> firstError(static_cast<std::size_t>(o.connections));
    std::vector<std::thread> threads;
    for (int i = 0; i < o.connections; ++i)
        threads.emplace_back([&, i] {
            auto idx = static_cast<std::size_t>(i);
            httplib::Client c(o.host, o.ports[idx % o.ports.size()]);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            c.set_read_timeout(30);
            std::mt19937 rng(static_cast<unsigned>(1000 + i));
            const auto headers = bearer(accounts[idx].token);
            const std::string board = "/v1/leaderboards/" + o.board;
            latencies[idx].reserve(200'000);
            while (!go)
                std::this_thread::yield();
            const auto end = Clock::now() + std::chrono::duration<double>(o.duration);
            for (long n = 0; n < o.maxRequests && Clock::now() < end; ++n) {
                auto t0 = Clock::now();
                httplib::Result r{nullptr, httplib::Error::Unknown};
                if (o.mode == "static") {
                    r = c.Get(o.path);
                } else if (o.mode == "signin") {
                    std::string device = "flood-" + std::to_string(i) + "-" + std::to_string(n);
                    r = c.Post(
                        "/v1/auth/signin",
                        nlohmann::json{{"device_id", device}, {"device_secret", "flood-secret-" + device}}
                            .dump(),
                        "application/json");
                } else {
                    switch ((n + i) % 4) {
                    case 0:
                        r = c.Post(board + "/scores", headers, scoreBody(rng), "application/json");
                        break;
                    case 1:
                        r = c.Get(board + "?limit=28", headers);
                        break;
                    case 2:
                        r = c.Get(board + "/me", headers);
                        break;
                    default:
                        r = c.Post("/v1/access", headers, "{}", "application/json");
                        break;
                    }
                }
                auto t1 = Clock::now();
                if (!r || r->status >= 300) {
                    if (errors[idx]++ == 0)
                        firstError[idx] =
                            r ? std::to_string(r->status) + " " + r->body : httplib::to_string(r.error());
                }
                latencies[idx].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        });
    const double cpuBefore = processCpuSeconds();
    const double serverCpuBefore = cpuSecondsOf(o.watch);
    auto start = Clock::now();
    go = true;
    for (auto& t : threads)
        t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double generatorCores = (processCpuSeconds() - cpuBefore) / seconds;
    const double serverCores = (cpuSecondsOf(o.watch) - serverCpuBefore) / seconds;

    std::vector<double> all;
    long errorCount = 0;
    for (std::size_t i = 0; i < latencies.size(); ++i) {
        all.insert(all.end(), latencies[i].begin(), latencies[i].end());
        errorCount += errors[i];
    }
    for (const auto& e : firstError)
        if (!e.empty()) {
            std::fprintf(stderr, "first error: %s\n", e.c_str());
            break;
        }
    double p50 = percentile(all, 0.50);
    double p99 = percentile(all, 0.99);
    double max = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    std::printf(
        "{\"mode\": \"%s\", \"connections\": %d, \"requests\": %zu, \"errors\": %ld, \"seconds\": %.2f, "
        "\"rps\": %.0f, \"p50_ms\": %.2f, \"p99_ms\": %.2f, \"max_ms\": %.2f, \"generator_cores\": %.2f, "
        "\"server_cores\": %.2f}\n",
        o.mode.c_str(), o.connections, all.size(), errorCount, seconds,
        static_cast<double>(all.size()) / seconds, p50, p99, max, generatorCores, serverCores);
    return errorCount == 0 ? 0 : 1;
}
