// RecordPath: a path into the JSON record store ("User"/uid/"_util"/"_lastSave") and the
// operations on a stored document.
//
// The store keeps one JSON document per pair of leading segments ("User"/uid, "Profile"/"version"):
// the game reads and writes whole profiles far more often than single members, so a document per
// account keeps the common case to one row, while a write deeper in the tree is a read-modify-write
// of that one row inside a transaction. Segments are percent-decoded URL path segments; they are
// never empty, never "." or "..", and never contain "/" or control characters.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace pellora::server {

struct RecordPath {
    std::vector<std::string> segments;

    // "User/abc": the key of the row holding this path's document.
    std::string documentKey() const { return segments.at(0) + "/" + segments.at(1); }
    std::string text() const;
};

enum class PathError { None, Empty, BadSegment, BadEncoding, TooDeep, SegmentTooLong };

// Parses the raw (still percent-encoded) part of a URL after "/v1/records/".
PathError parseRecordPath(const std::string& raw, RecordPath& out);

enum class Access { None, Read, ReadWrite };

// What a signed-in account may do at `path`: its own "User"/uid subtree in full, "Profile"/"version"
// read only (the operator writes it through the admin API), nothing else.
Access accessFor(const RecordPath& path, const std::string& uid);

// The value at segments[from..] inside `doc`, or nothing when a step is missing.
std::optional<nlohmann::json> valueAt(const nlohmann::json& doc, const RecordPath& path, std::size_t from);

// Sets the value at segments[from..] inside `doc` (null removes it and prunes emptied objects);
// non-object values on the way are replaced by objects. Returns the document to store (null when
// the document became empty).
nlohmann::json withValueAt(nlohmann::json doc, const RecordPath& path, std::size_t from,
                           const nlohmann::json& value);

// Number of direct children: members of an object, elements of an array, 0 for a scalar.
std::size_t childCount(const nlohmann::json& value);

} // namespace pellora::server
