// Writing and reading the profile JSON; see UserEntity.h for the reading rules.
#include "foundation/UserEntity.h"

#include "foundation/GuardedValueConverter.h"

#include <nlohmann/json.hpp>

#include <type_traits>

namespace pellora {

namespace {

using Json = nlohmann::ordered_json;

// Tells the array fields, which are written and read entry by entry, from the single values.
template <typename T> struct IsArray : std::false_type {};
template <typename T, std::size_t N> struct IsArray<std::array<T, N>> : std::true_type {};

// Writes the members of one record into `out`. A member is created when its field is visited, and
// ordered_json keeps that order, so the order of calls in `fields` is the order in the text.
struct Writer {
    Json& out;
    template <typename Field> void operator()(const char* name, const Field& field) {
        Json& slot = out[name];
        if constexpr (IsArray<Field>::value) {
            slot = Json::array();
            for (const auto& item : field) {
                Json v;
                GuardedValueConverter::write(v, item);
                slot.push_back(std::move(v));
            }
        } else {
            GuardedValueConverter::write(slot, field);
        }
    }
};

// Reads the members of one record; the first misfit stops it with a reason.
struct Reader {
    const Json& in;
    std::string path;
    std::string& error;

    template <typename Field> void operator()(const char* name, Field& field) {
        // The walk over `fields` cannot be broken off, so after a failure the remaining calls
        // return here and the first reason is kept.
        if (!error.empty()) return;
        const auto it = in.find(name);
        if (it == in.end()) return; // missing: keeps the new-profile value
        const std::string where = path + "/" + name;
        if constexpr (IsArray<Field>::value) {
            if (!it->is_array()) {
                error = where + " is not an array";
                return;
            }
            if (it->size() > field.size()) {
                error = where + " has " + std::to_string(it->size()) + " entries, at most " +
                        std::to_string(field.size()) + " expected";
                return;
            }
            // Reading into a copy that starts with the current values keeps the entries the text
            // lacks: `[5]` for _currency gives 5, 10, 1. A bad entry also leaves the field itself
            // unchanged.
            Field read = field;
            for (std::size_t i = 0; i < it->size(); ++i) {
                if (!GuardedValueConverter::read((*it)[i], read[i])) {
                    error = where + "[" + std::to_string(i) + "] is not a 32-bit integer";
                    return;
                }
            }
            field = read;
        } else {
            if (!GuardedValueConverter::read(*it, field)) error = where + " has the wrong kind of value";
        }
    }
};

constexpr const char* postClaimName = "_postClaim";

// The names here must match those looked up in postClaimFrom; this pair is not covered by the
// shared `fields` lists.
Json postClaimJson(const userPostClaim& claim) {
    return Json{{"_key", claim.key}, {"_ids", claim.ids}, {"_all", claim.all}};
}

// The claim as written by postClaimJson: a key, at least one entry id, and the route.
std::optional<userPostClaim> postClaimFrom(const Json& j) {
    // Each check comes before the access that depends on it, because get_ref and get throw on a
    // wrong type, while a bad claim should come back as nullopt.
    if (!j.is_object()) return std::nullopt;
    const auto key = j.find("_key");
    const auto ids = j.find("_ids");
    const auto all = j.find("_all");
    if (key == j.end() || !key->is_string() || key->get_ref<const std::string&>().empty())
        return std::nullopt;
    if (ids == j.end() || !ids->is_array() || ids->empty()) return std::nullopt;
    if (all == j.end() || !all->is_boolean()) return std::nullopt;
    userPostClaim claim{key->get<std::string>(), {}, all->get<bool>()};
    for (const Json& id : *ids) {
        if (!id.is_string()) return std::nullopt;
        claim.ids.push_back(id.get<std::string>());
    }
    return claim;
}

} // namespace

std::string UserEntity::saveData() const {
    Json root = Json::object();
    records(*this, [&root](const char* name, const auto& record) {
        // ordered_json stores its members in a vector, so adding another one may move `sub`. The
        // record is written completely before the next root member is created.
        Json& sub = root[name];
        sub = Json::object();
        std::remove_cvref_t<decltype(record)>::fields(record, Writer{sub});
    });
    if (postClaim) root[postClaimName] = postClaimJson(*postClaim);
    // A nickname with broken UTF-8 is written with replacement characters instead of failing the save.
    return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<UserEntity> UserEntity::loadData(std::string_view text, std::string* error) {
    std::string reason;
    // The last argument turns exceptions off: broken text yields a discarded value, which the next
    // check turns into a reason.
    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded())
        reason = "the text is not JSON";
    else if (!root.is_object())
        reason = "the text is not a JSON object";

    UserEntity entity;
    if (reason.empty()) {
        // A record missing from the text keeps its new-profile values, and root members with
        // unknown names are ignored. Once a reason is set the later records are skipped.
        records(entity, [&](const char* name, auto& record) {
            if (!reason.empty()) return;
            const auto it = root.find(name);
            if (it == root.end()) return;
            if (!it->is_object()) {
                reason = std::string("/") + name + " is not an object";
                return;
            }
            // The Reader writes into `reason` by reference, which is how a failure inside a record
            // reaches the checks out here. The path makes it precise, as in
            // "/_property/_currency[1] is not a 32-bit integer".
            std::remove_cvref_t<decltype(record)>::fields(record,
                                                          Reader{*it, std::string("/") + name, reason});
        });
    }
    if (reason.empty())
        if (const auto it = root.find(postClaimName); it != root.end()) {
            // A missing claim is normal, but one that is present and malformed, null included,
            // rejects the whole profile rather than being dropped silently.
            entity.postClaim = postClaimFrom(*it);
            if (!entity.postClaim) reason = std::string("/") + postClaimName + " is not a mailbox claim";
        }
    if (!reason.empty()) {
        // `error` is written only on failure; after a successful load it still holds what the
        // caller had in it.
        if (error) *error = reason;
        return std::nullopt;
    }
    return entity;
}

} // namespace pellora
