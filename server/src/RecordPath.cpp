// RecordPath: parsing, access rules and tree edits of stored documents (see RecordPath.h).
#include "RecordPath.h"

#include "JsonInput.h"
#include "Limits.h"

namespace pellora::server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool decodeSegment(const std::string& raw, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '%') {
            // Both digits must lie inside the segment: "%41" passes, "%4" fails here.
            if (i + 2 >= raw.size()) return false;
            int hi = hexValue(raw[i + 1]);
            int lo = hexValue(raw[i + 2]);
            if (hi < 0 || lo < 0) return false;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // Checked after decoding, so "%2F" (2 * 16 + 15 = 47, a slash) is refused too. Without the
        // unsigned cast, UTF-8 bytes from 0x80 up could be negative and fail as control
        // characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/') return false;
        out += c;
    }
    return !out.empty();
}

} // namespace

std::string RecordPath::text() const {
    std::string out;
    for (const auto& s : segments) {
        if (!out.empty()) out += '/';
        out += s;
    }
    return out;
}

// Splits on "/" before decoding each piece. On an error `out` keeps the segments accepted so far,
// so use it only after PathError::None.
PathError parseRecordPath(const std::string& raw, RecordPath& out) {
    out.segments.clear();
    if (raw.empty()) return PathError::Empty;
    std::size_t start = 0;
    std::string decoded;
    for (;;) {
        auto end = raw.find('/', start);
        std::string piece = raw.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // "." and ".." are refused so no proxy in front can read the path differently.
        if (!decodeSegment(piece, decoded) || decoded == "." || decoded == "..") return PathError::BadSegment;
        // Stored keys and the JSON replies that echo the path must be valid UTF-8.
        if (!isValidUtf8(decoded)) return PathError::BadEncoding;
        // The limit counts decoded bytes: "%41" is one byte, not three.
        if (decoded.size() > limits::kPathSegmentBytes) return PathError::SegmentTooLong;
        out.segments.push_back(decoded);
        if (out.segments.size() > limits::kPathDepth) return PathError::TooDeep;
        // A trailing slash does not end the loop here: "User/" yields one more, empty piece, which
        // decodeSegment refuses.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return PathError::None;
}

Access accessFor(const RecordPath& path, const std::string& uid) {
    const auto& s = path.segments;
    // At least two segments are required, so "User" alone, the parent of all accounts, gives no
    // access.
    if (s.size() >= 2 && s[0] == "User" && s[1] == uid) return Access::ReadWrite;
    if (s.size() == 2 && s[0] == "Profile" && s[1] == "version") return Access::Read;
    return Access::None;
}

// Steps go through objects only; an array on the way counts as a missing step. When `from` equals
// the number of segments, the whole document is the value.
std::optional<nlohmann::json> valueAt(const nlohmann::json& doc, const RecordPath& path, std::size_t from) {
    const nlohmann::json* node = &doc;
    for (std::size_t i = from; i < path.segments.size(); ++i) {
        if (!node->is_object()) return std::nullopt;
        auto it = node->find(path.segments[i]);
        if (it == node->end()) return std::nullopt;
        node = &*it;
    }
    if (node->is_null()) return std::nullopt;
    return *node;
}

// Recurses one segment per level and rebuilds on the way back. Removing a/b from {"a":{"b":1}}
// empties the inner object, which returns null, so "a" is erased and the outer call returns null
// as well.
nlohmann::json withValueAt(nlohmann::json doc, const RecordPath& path, std::size_t from,
                           const nlohmann::json& value) {
    if (from >= path.segments.size()) return value;
    if (!doc.is_object()) {
        // Removing something below a scalar or array changes nothing; only a real write replaces
        // it with an object.
        if (value.is_null()) return doc;
        doc = nlohmann::json::object();
    }
    const std::string& key = path.segments[from];
    // The move leaves a hollow member in `doc`, which the erase or assignment below always
    // settles. Checking contains() first keeps doc[key] from inserting a member.
    nlohmann::json child = doc.contains(key) ? std::move(doc[key]) : nlohmann::json();
    child = withValueAt(std::move(child), path, from + 1, value);
    if (child.is_null())
        doc.erase(key);
    else
        doc[key] = std::move(child);
    if (doc.empty()) return nullptr;
    return doc;
}

std::size_t childCount(const nlohmann::json& value) {
    // The type test is needed because size() of a JSON string or number is 1.
    return (value.is_object() || value.is_array()) ? value.size() : 0;
}

} // namespace pellora::server
