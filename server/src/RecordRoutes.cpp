// RecordRoutes: the JSON record store. GET reads the value at a path (with "exists" and the
// child count, so "has children" needs no value transfer when ?shallow=1), PUT writes a whole
// value at a path: at "User"/uid it replaces the profile, deeper it writes one child and leaves
// its siblings. Writing null removes the value. The path is taken from the raw request target and
// decoded segment by segment, so an encoded "/" can never add a level.
#include "ApiServer.h"
#include "Limits.h"

namespace pellora::server {

namespace {

RecordPath pathOf(const HttpRequest& req) {
    static const std::string prefix = "/v1/records/";
    std::string target = req.target.substr(0, req.target.find('?'));
    if (target.rfind(prefix, 0) != 0) badRequest("invalid_path", "bad record path");
    RecordPath path;
    switch (parseRecordPath(target.substr(prefix.size()), path)) {
    case PathError::None:
        break;
    case PathError::TooDeep:
        badRequest("path_too_deep",
                   "record paths have at most " + std::to_string(limits::kPathDepth) + " segments");
    case PathError::BadEncoding:
        badRequest("invalid_encoding", "a record path segment is not valid UTF-8");
    case PathError::SegmentTooLong:
        badRequest("value_too_long",
                   "a path segment is longer than " + std::to_string(limits::kPathSegmentBytes) + " bytes");
    default:
        badRequest("invalid_path", "record path segments must be non-empty and free of control characters");
    }
    return path;
}

} // namespace

void ApiServer::addRecordRoutes() {
    route("GET", R"(/v1/records/(.+))", Caller::Player, [this](ApiCall& call) {
        RecordPath path = pathOf(call.req);
        if (accessFor(path, call.uid) == Access::None)
            throw ApiError(403, "forbidden", "this account may not read " + path.text());
        auto value = store_.readRecord(path);
        nlohmann::json reply{{"path", path.text()},
                             {"exists", value.has_value()},
                             {"children", value ? childCount(*value) : 0}};
        if (call.req.get_param_value("shallow") != "1") reply["value"] = value ? *value : nlohmann::json();
        return reply;
    });

    route("PUT", R"(/v1/records/(.+))", Caller::Player, [this](ApiCall& call) {
        RecordPath path = pathOf(call.req);
        if (accessFor(path, call.uid) != Access::ReadWrite)
            throw ApiError(403, "forbidden", "this account may not write " + path.text());
        if (!call.hasBody) badRequest("malformed_json", "the body must be the JSON value to write");
        if (!store_.writeRecord(path, call.body))
            throw ApiError(413, "record_too_large", "the record would be larger than the limit");
        return nlohmann::json{{"path", path.text()}, {"written", true}};
    });
}

} // namespace pellora::server
