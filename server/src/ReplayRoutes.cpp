// ReplayRoutes: a leaderboard score sent with the replay of its run, recorded once the replay checks
// out (ReplayVerifier). The route runs on the replay lane, a thread per checker process, so a check
// never holds a request worker, and each check plays in a checker of its own (ReplayCheckers).
#include "ApiServer.h"
#include "Limits.h"
#include "ReplayVerifier.h"
#include "Validation.h"

#include <openssl/evp.h>

namespace pellora::server {

namespace {

// Standard base64 (with padding) to bytes; false on any other text.
bool fromBase64(const std::string& text, std::string& out) {
    // Padded base64 comes in whole groups of four characters, so any other length is refused
    // before decoding.
    if (text.size() % 4 != 0) return false;
    // EVP_DecodeBlock writes three bytes for each group of four without being told the buffer's
    // size, so the room must exist before the call: 8 characters need 6 bytes.
    out.assign(text.size() / 4 * 3, '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return false;
    std::size_t size = static_cast<std::size_t>(n);
    // The decoder turns each "=" into a zero byte and counts it in its result. Taking one off per
    // padding character gives the true length: 8 characters ending in "==" decode to 6 bytes, of
    // which 4 are data.
    if (!text.empty() && text.back() == '=') --size;
    if (text.size() > 1 && text[text.size() - 2] == '=') --size;
    out.resize(size);
    return true;
}

} // namespace

// The handler runs from cheap tests to costly ones: path and fields, build, sizes, base64, the
// account's budget, and only then the replay itself. Each refusal throws, so the store is reached
// only by a verdict of "ok".
void ApiServer::addReplayRoutes() {
    routeOn(Lane::Replay, "POST", R"(/v1/leaderboards/([^/]+)/replays)", Caller::Player,
            [this](ApiCall& call) {
                std::string board = call.req.matches[1];
                if (!isToken(board, limits::kBoardCodeBytes))
                    badRequest("invalid_request", "bad leaderboard code");
                const std::int64_t score = call.integer("score", 0, limits::kScoreMax);
                const std::string build = call.text("build", 64);
                if (build != replayBuild())
                    throw ApiError(426, "update_required",
                                   "this server checks runs of " + replayBuild() +
                                       "; update the game to send scores");
                const std::string encoded = call.text("replay", limits::kBodyBytes);
                const auto& o = call.object();
                // A missing "data" is stored as the JSON text null. The limit below applies to the
                // serialized text, not to the value as the client laid it out.
                std::string data = o.contains("data") ? o.at("data").dump() : "null";
                if (data.size() > limits::kScoreDataBytes)
                    badRequest("value_too_long", "\"data\" is too large");
                std::string bytes;
                // Tested on the encoded length, so an oversized replay is never decoded. For
                // 163840 bytes the bound is 54614 groups, or 218456 characters; rounding up to
                // whole groups can let two extra bytes through, and verifyReplay holds the exact
                // limit.
                if (encoded.size() > (kReplayBytesMax + 2) / 3 * 4)
                    throw ApiError(413, "replay_too_large", "the replay is larger than any run needs");
                if (!fromBase64(encoded, bytes))
                    throw ApiError(422, "replay_malformed", "\"replay\" must be the replay file in base64");
                // Zero means the account may go ahead; any other value is the whole seconds until
                // its bucket is back at zero.
                if (const std::int64_t wait = replayBudget_.wait(call.uid, call.nowMicros))
                    throw ApiError(429, "replay_budget",
                                   "this account's replays took their share of the server; retry after " +
                                       std::to_string(wait) + " s");

                const ReplayVerdict verdict = replayCheckers_->check(bytes, score);
                // Charged before the verdict is examined, so a run that was played and then
                // refused still costs its account the CPU time.
                replayBudget_.charge(call.uid, verdict.cpuSeconds, call.nowMicros);
                // A failed check is told apart from a refused replay first, so the player isn't
                // told that the score was wrong.
                if (verdict.status == 500)
                    throw ApiError(500, "internal",
                                   "the server failed to check the replay; nothing was recorded");
                if (verdict.code != "ok")
                    throw ApiError(verdict.status, verdict.code, "the replay does not verify this score");
                // A verified score may still not be an improvement; the answer then has "recorded"
                // false and carries the store's best score.
                auto out = store_.submitScore(board, call.uid, score, data, call.nowMicros);
                return nlohmann::json{{"recorded", out.improved}, {"score", out.best}, {"verified", true}};
            });
}

} // namespace pellora::server
