// JsonInput: the screen every request body passes before the JSON parser sees it.
//
// A body is read as JSON whatever its Content-Type. Before parsing, one pass over the bytes
// refuses a NUL anywhere (the parser would stop at it and keep the part before), anything that is
// not valid UTF-8 (overlong forms, surrogates and code points past U+10FFFF included), and arrays
// or objects nested deeper than limits::kJsonDepth. The depth bound is what keeps every later walk
// over a value (copying, dumping, storing) shallow: the parser itself does not recurse, but
// nlohmann::json's copy and dump do, once per level. The pass costs one read of the body, which
// is already bounded by limits::kBodyBytes.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace pellora::server {

// True when `s` is well-formed UTF-8.
bool isValidUtf8(std::string_view s);

enum class BodyFault { None, Encoding, TooDeep, Malformed };

// Parses a request body into `out`; on a fault `out` is left unchanged.
BodyFault parseJsonBody(std::string_view body, nlohmann::json& out);

} // namespace pellora::server
