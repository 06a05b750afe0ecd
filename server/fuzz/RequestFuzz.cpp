// Fuzz target: the bytes of one HTTP request through everything the server does with it before a
// store is involved — the HTTP parser with the server's limits, the target split and decoded, the
// body screened and parsed as JSON, the record path parsed and the value written into and read
// back from a document. Any crash, sanitizer report or broken round trip is a finding.
#include "HttpServer.h"
#include "JsonInput.h"
#include "RecordPath.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace pellora::server;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HttpRequest req;
    if (parseRequest(std::string_view(reinterpret_cast<const char*>(data), size), HttpLimits{}, req) !=
        ParseOutcome::Complete)
        return 0;
    nlohmann::json body;
    bool parsed = parseJsonBody(req.body, body) == BodyFault::None;
    if (parsed) {
        // What the server stores and answers must read back as the same value.
        nlohmann::json again;
        if (parseJsonBody(body.dump(), again) != BodyFault::None || again != body) std::abort();
    }
    static const std::string prefix = "/v1/records/";
    std::string target = req.target.substr(0, req.target.find('?'));
    if (target.rfind(prefix, 0) != 0) return 0;
    RecordPath path;
    if (parseRecordPath(target.substr(prefix.size()), path) != PathError::None) return 0;
    if (!isValidUtf8(path.text())) std::abort();
    if (path.segments.size() < 2 || accessFor(path, path.segments[1]) != Access::ReadWrite) return 0;
    nlohmann::json value = parsed ? body : nlohmann::json();
    nlohmann::json doc = withValueAt(nlohmann::json{{"kept", 1}}, path, 2, value);
    auto back = valueAt(doc, path, 2);
    if (!value.is_null() && (!back || *back != value)) std::abort();
    (void)childCount(doc);
    (void)doc.dump();
    return 0;
}
