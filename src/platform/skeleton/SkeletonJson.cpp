// SkeletonJson: the strict reader of rig files; see SkeletonJson.h and docs/rigs.md.
//
// The reader walks the document once, in file order, so bones can only name parents declared
// before them and every later section can refer to bones, slots and events by index. A problem is
// raised as a RigError carrying the place in the file; the public functions catch it and turn it
// into the returned message, so nothing escapes to the caller.
#include "SkeletonJson.h"

#include "Resources.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

namespace pellora {

namespace {

using Json = nlohmann::ordered_json;

// A type of its own, so that parseSkeletonJson can tell the reader's complaints from the
// exceptions of the JSON library. The inherited constructor takes the finished message.
struct RigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Never returns, so callers can go on after the check as if the value were good, for instance
// using an index once the negative case has failed.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw RigError(where + ": " + what);
}

// Also proves that the value is an object, which is why the section readers call it before they
// look up a field. The first field outside the list fails the whole rig, so a misspelt "rotaton"
// is reported instead of silently leaving the rotation at 0.
void onlyFields(const Json& object, const std::string& where, std::initializer_list<const char*> allowed) {
    if (!object.is_object()) fail(where, "expected an object");
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* a : allowed)
            known = known || key == a;
        if (!known) fail(where, "unknown field \"" + key + "\"");
    }
}

// Only an absent field takes the fallback. A field that is present must be a number, so an
// explicit null fails here, while text() treats null as absent.
float number(const Json& object, const char* field, float fallback, const std::string& where) {
    auto it = object.find(field);
    if (it == object.end()) return fallback;
    if (!it->is_number()) fail(where + "." + field, "expected a number");
    return it->get<float>();
}

// Absent and null both count as missing and give an empty string unless the field is required. An
// empty string that is written out counts as present, so `required` does not reject it.
std::string text(const Json& object, const char* field, const std::string& where, bool required) {
    auto it = object.find(field);
    if (it == object.end() || it->is_null()) {
        if (required) fail(where, std::string("missing \"") + field + "\"");
        return {};
    }
    if (!it->is_string()) fail(where + "." + field, "expected a string");
    return it->get<std::string>();
}

// Accepts six or eight hex digits after an optional '#'. "#ff8000" loses its '#' and gives 255/255
// = 1, 128/255 = about 0.5 and 0/255 = 0, with alpha 1 because no fourth pair is given.
Color parseColor(const Json& value, const std::string& where) {
    if (!value.is_string()) fail(where, "expected a colour \"RRGGBB\" or \"RRGGBBAA\"");
    std::string s = value.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    // Every character is checked before the conversion, because std::stoi would read "1g" as 1 and
    // would throw on "gg" an exception that parseSkeletonJson does not catch.
    if ((s.size() != 6 && s.size() != 8) ||
        s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        fail(where, "expected a colour \"RRGGBB\" or \"RRGGBBAA\", got \"" + value.get<std::string>() + "\"");
    auto channel = [&](std::size_t i) {
        return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f;
    };
    return {channel(0), channel(2), channel(4), s.size() == 8 ? channel(6) : 1.f};
}

// Returns a reference into the document, or to a shared empty array when the field is absent, so
// callers can loop without a special case. The reference is good only while the document lives.
const Json& array(const Json& object, const char* field, const std::string& where) {
    static const Json empty = Json::array();
    auto it = object.find(field);
    if (it == object.end()) return empty;
    if (!it->is_array()) fail(where + "." + field, "expected an array");
    return *it;
}

// The object counterpart of array(): an absent section reads as an empty one, a section of another
// type fails.
const Json& map(const Json& object, const char* field, const std::string& where) {
    static const Json empty = Json::object();
    auto it = object.find(field);
    if (it == object.end()) return empty;
    if (!it->is_object()) fail(where + "." + field, "expected an object");
    return *it;
}

// Fills the rig it is given in place, each section looking up names in what the earlier ones have
// already stored there. A failure leaves the rig half filled, so it must then be dropped, as
// parseSkeletonJson does.
class Reader {
public:
    explicit Reader(SkeletonData& rig) : rig_(rig) {}

    // The order of the calls matters: slots look up bones, skins are sized by the slots, and
    // animations need bones, slots, skins and events. Moving a section ahead of one it refers to
    // would make valid names fail as unknown.
    void read(const Json& root) {
        onlyFields(root, "rig", {"name", "scale", "bones", "slots", "skins", "events", "animations"});
        // An absent or empty name keeps the one parseSkeletonJson took from the source.
        if (auto n = text(root, "name", "rig", false); !n.empty()) rig_.name = n;
        rig_.scale = number(root, "scale", rig_.scale, "rig");
        // Written as a negated comparison so that a NaN would fail too, as it compares false with
        // everything.
        if (!(rig_.scale > 0)) fail("scale", "must be above 0");
        readBones(array(root, "bones", "rig"));
        readSlots(array(root, "slots", "rig"));
        readSkins(map(root, "skins", "rig"));
        readEvents(array(root, "events", "rig"));
        for (const auto& [name, animation] : map(root, "animations", "rig").items())
            readAnimation(name, animation);
        // Waits until the end because slots name their setup attachments before any skin has been
        // read.
        checkSetupAttachments();
    }

private:
    // Each bone is appended only after its parent has been found among those already stored, so a
    // parent's index is always lower than its child's. One pass from front to back therefore meets
    // every parent before its children.
    void readBones(const Json& bones) {
        if (bones.empty()) fail("bones", "a rig needs at least one bone");
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const Json& b = bones[i];
            std::string where = "bones[" + std::to_string(i) + "]";
            onlyFields(b, where, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"});
            BoneData bone;
            bone.name = text(b, "name", where, true);
            where += " \"" + bone.name + "\"";
            // Timelines, slots and children refer to bones by name, and findBone returns the first
            // match, so a second bone of the same name could never be reached.
            if (rig_.findBone(bone.name) >= 0) fail(where, "a bone of that name is declared before");
            std::string parent = text(b, "parent", where, false);
            if (!parent.empty()) {
                // The bone itself is not in the rig yet, so naming itself as parent fails just
                // like naming a later bone.
                bone.parent = rig_.findBone(parent);
                if (bone.parent < 0) fail(where, "unknown parent \"" + parent + "\" (parents come first)");
            } else if (i > 0) {
                fail(where, "only the first bone may have no parent");
            }
            bone.x = number(b, "x", 0, where);
            bone.y = number(b, "y", 0, where);
            bone.rotation = number(b, "rotation", 0, where);
            bone.scaleX = number(b, "scaleX", 1, where);
            bone.scaleY = number(b, "scaleY", 1, where);
            rig_.bones.push_back(std::move(bone));
        }
    }

    // Positions in this array become both the slot indices and the draw order, so the slots are
    // stored exactly in file order.
    void readSlots(const Json& slots) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const Json& s = slots[i];
            std::string where = "slots[" + std::to_string(i) + "]";
            onlyFields(s, where, {"name", "bone", "attachment", "color"});
            SlotData slot;
            slot.name = text(s, "name", where, true);
            where += " \"" + slot.name + "\"";
            if (rig_.findSlot(slot.name) >= 0) fail(where, "a slot of that name is declared before");
            std::string bone = text(s, "bone", where, true);
            slot.bone = rig_.findBone(bone);
            if (slot.bone < 0) fail(where, "no bone \"" + bone + "\"");
            slot.attachment = text(s, "attachment", where, false);
            if (auto c = s.find("color"); c != s.end()) slot.color = parseColor(*c, where + ".color");
            rig_.slots.push_back(std::move(slot));
        }
    }

    void readSkins(const Json& skins) {
        for (const auto& [skinName, slots] : skins.items()) {
            std::string where = "skins." + skinName;
            if (!slots.is_object()) fail(where, "expected an object of slots");
            SkinData skin;
            skin.name = skinName;
            // Sized to all slots, so that every valid slot index has a map, an empty one where the
            // skin says nothing about the slot.
            skin.slots.resize(rig_.slots.size());
            for (const auto& [slotName, attachments] : slots.items()) {
                std::string slotWhere = where + "." + slotName;
                int slot = rig_.findSlot(slotName);
                if (slot < 0) fail(slotWhere, "no slot \"" + slotName + "\"");
                if (!attachments.is_object()) fail(slotWhere, "expected an object of attachments");
                for (const auto& [attachmentName, a] : attachments.items())
                    skin.slots[static_cast<std::size_t>(slot)][attachmentName] =
                        readAttachment(attachmentName, a, slotWhere + "." + attachmentName);
            }
            // Put in front wherever the file declares it: skins "red", "default", "blue" are
            // stored as "default", "red", "blue".
            if (skinName == "default")
                rig_.skins.insert(rig_.skins.begin(), std::move(skin));
            else
                rig_.skins.push_back(std::move(skin));
        }
    }

    // Loads the sprite while the rig is being read, so missing art fails the load rather than
    // showing up later as a gap in the drawing.
    AttachmentData readAttachment(const std::string& name, const Json& a, const std::string& where) {
        onlyFields(a, where, {"sprite", "x", "y", "rotation", "width", "height", "pivotX", "pivotY"});
        AttachmentData out;
        out.name = name;
        std::string path = text(a, "sprite", where, true);
        out.sprite = Resources::LoadSprite(path);
        if (!out.sprite) fail(where, "no sprite \"" + path + "\" (art/" + path + ".svg)");
        out.x = number(a, "x", 0, where);
        out.y = number(a, "y", 0, where);
        out.rotation = number(a, "rotation", 0, where);
        // The sprite's own size is the fallback, which is why the sprite has to be checked before
        // this line dereferences it. Giving only a width keeps the natural height, so the image is
        // stretched, not scaled in proportion.
        out.width = number(a, "width", out.sprite->width, where);
        out.height = number(a, "height", out.sprite->height, where);
        if (!(out.width > 0) || !(out.height > 0)) fail(where, "width and height must be above 0");
        out.pivot = {number(a, "pivotX", 0.5f, where), number(a, "pivotY", 0.5f, where)};
        return out;
    }

    // The position of a name here is the index that EventKey stores, so a name may appear only
    // once.
    void readEvents(const Json& events) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            std::string where = "events[" + std::to_string(i) + "]";
            if (!events[i].is_string()) fail(where, "expected an event name");
            std::string name = events[i].get<std::string>();
            if (name.empty()) fail(where, "an event needs a name");
            if (rig_.findEvent(name) >= 0) fail(where, "event \"" + name + "\" is declared twice");
            rig_.events.push_back(std::move(name));
        }
    }

    // Reads the keys of one timeline in time order; `value` reads the fields beyond time and curve.
    template <typename T, typename F>
    std::vector<TimelineKey<T>> readKeys(const Json& keys, const std::string& where,
                                         std::initializer_list<const char*> fields, F value) {
        // Works for every timeline type: T is the type of the value, `fields` lists the extra
        // names a key may carry, and `value` turns the key into a T. An empty array is accepted
        // and gives an empty timeline.
        if (!keys.is_array()) fail(where, "expected an array of keys");
        std::vector<TimelineKey<T>> out;
        float last = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const Json& k = keys[i];
            std::string at = where + "[" + std::to_string(i) + "]";
            if (!k.is_object()) fail(at, "expected a key object");
            for (const auto& [field, v] : k.items()) {
                bool known = field == "time" || field == "curve";
                for (const char* f : fields)
                    known = known || field == f;
                if (!known) fail(at, "unknown field \"" + field + "\"");
            }
            TimelineKey<T> key;
            key.time = number(k, "time", 0, at);
            if (key.time < 0) fail(at, "time must not be negative");
            // Equal times are allowed, going back is not: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4
            // fails at the third key. Code that takes the last key as the latest depends on this.
            if (i > 0 && key.time < last) fail(at, "keys must be in time order");
            last = key.time;
            std::string curve = text(k, "curve", at, false);
            if (curve == "stepped")
                key.curve = CurveType::stepped;
            else if (!curve.empty() && curve != "linear")
                fail(at, "curve is \"linear\" or \"stepped\"");
            // Runs after the field names, time and curve have been checked, so `value` only has to
            // deal with its own fields.
            key.value = value(k, at);
            out.push_back(std::move(key));
        }
        return out;
    }

    // Turns the bone and slot names into indices, gathers the timelines and events, then settles
    // the duration. The animation joins the rig only at the end, once everything in it has been
    // checked.
    void readAnimation(const std::string& name, const Json& a) {
        std::string where = "animations." + name;
        onlyFields(a, where, {"duration", "bones", "slots", "events"});
        AnimationData anim;
        anim.name = name;
        float end = 0;
        // Keeps the latest time seen in any timeline. Looking at the last key is enough because
        // readKeys insists on time order.
        auto track = [&end](const auto& keys) {
            if (!keys.empty()) end = std::max(end, keys.back().time);
        };
        for (const auto& [boneName, timelines] : map(a, "bones", where).items()) {
            std::string at = where + ".bones." + boneName;
            BoneTimeline tl;
            tl.bone = rig_.findBone(boneName);
            if (tl.bone < 0) fail(at, "no bone \"" + boneName + "\"");
            onlyFields(timelines, at, {"rotate", "translate", "scale"});
            // Makes a reader for x and y whose fallback is the value that changes nothing: 0 for a
            // translation, which is added, and 1 for a scale, which multiplies. A scale key with
            // only "x": 2 thus gives (2, 1) and leaves the height alone.
            auto pair = [](float fallback) {
                return [fallback](const Json& k, const std::string& w) {
                    return Vector2{number(k, "x", fallback, w), number(k, "y", fallback, w)};
                };
            };
            if (auto it = timelines.find("rotate"); it != timelines.end())
                tl.rotate =
                    readKeys<float>(*it, at + ".rotate", {"angle"}, [](const Json& k, const std::string& w) {
                        return number(k, "angle", 0, w);
                    });
            if (auto it = timelines.find("translate"); it != timelines.end())
                tl.translate = readKeys<Vector2>(*it, at + ".translate", {"x", "y"}, pair(0));
            if (auto it = timelines.find("scale"); it != timelines.end())
                tl.scale = readKeys<Vector2>(*it, at + ".scale", {"x", "y"}, pair(1));
            track(tl.rotate);
            track(tl.translate);
            track(tl.scale);
            anim.bones.push_back(std::move(tl));
        }
        for (const auto& [slotName, timelines] : map(a, "slots", where).items()) {
            std::string at = where + ".slots." + slotName;
            SlotTimeline tl;
            tl.slot = rig_.findSlot(slotName);
            if (tl.slot < 0) fail(at, "no slot \"" + slotName + "\"");
            onlyFields(timelines, at, {"attachment", "color"});
            // A key whose name is absent, null or empty is valid and hides the slot's attachment.
            if (auto it = timelines.find("attachment"); it != timelines.end())
                tl.attachment = readKeys<std::string>(
                    *it, at + ".attachment", {"name"},
                    [](const Json& k, const std::string& w) { return text(k, "name", w, false); });
            if (auto it = timelines.find("color"); it != timelines.end())
                tl.color =
                    readKeys<Color>(*it, at + ".color", {"color"}, [](const Json& k, const std::string& w) {
                        auto c = k.find("color");
                        // Unlike an angle or an offset, a colour has no neutral fallback here, so
                        // a key without one fails.
                        if (c == k.end()) fail(w, "missing \"color\"");
                        return parseColor(*c, w + ".color");
                    });
            // Checked while the key's index is still at hand, so the message can point at the
            // exact key. Empty names are skipped because they stand for no attachment.
            for (std::size_t i = 0; i < tl.attachment.size(); ++i) {
                const std::string& used = tl.attachment[i].value;
                if (!used.empty())
                    requireAttachment(tl.slot, used, at + ".attachment[" + std::to_string(i) + "]");
            }
            track(tl.attachment);
            track(tl.color);
            anim.slots.push_back(std::move(tl));
        }
        const Json& events = array(a, "events", where);
        for (std::size_t i = 0; i < events.size(); ++i) {
            std::string at = where + ".events[" + std::to_string(i) + "]";
            onlyFields(events[i], at, {"time", "name"});
            EventKey key;
            key.time = number(events[i], "time", 0, at);
            if (key.time < 0) fail(at, "time must not be negative");
            std::string eventName = text(events[i], "name", at, true);
            key.event = rig_.findEvent(eventName);
            if (key.event < 0) fail(at, "event \"" + eventName + "\" is not declared in \"events\"");
            end = std::max(end, key.time);
            anim.events.push_back(key);
        }
        // Events may be written in any order, unlike timeline keys. The stable sort keeps those
        // with equal times in file order.
        std::stable_sort(anim.events.begin(), anim.events.end(),
                         [](const EventKey& x, const EventKey& y) { return x.time < y.time; });
        // Without a given duration the animation ends at its last key or event. With the last
        // rotate key at 0.8, the last attachment key at 1.2 and an event at 1.0, it lasts 1.2; a
        // given 2 is accepted, a given 1 fails.
        anim.duration = number(a, "duration", end, where);
        if (anim.duration < end) fail(where + ".duration", "is shorter than its last key or event");
        rig_.animations.push_back(std::move(anim));
    }

    // One skin with the attachment is enough, so a name that passes may still be absent from other
    // skins, and SkinData::find then gives null for those.
    void requireAttachment(int slot, const std::string& name, const std::string& where) const {
        for (const SkinData& skin : rig_.skins)
            if (skin.find(slot, name)) return;
        fail(where, "no skin has attachment \"" + name + "\" for slot \"" +
                        rig_.slots[static_cast<std::size_t>(slot)].name + "\"");
    }

    void checkSetupAttachments() const {
        for (std::size_t i = 0; i < rig_.slots.size(); ++i) {
            const SlotData& s = rig_.slots[i];
            if (!s.attachment.empty())
                requireAttachment(static_cast<int>(i), s.attachment,
                                  "slots[" + std::to_string(i) + "] \"" + s.name + "\"");
        }
    }

    SkeletonData& rig_;
};

} // namespace

// The default name is the file name without folder and extension: "data/rigs/owl.json" gives
// "owl".
SkeletonLoadResult parseSkeletonJson(const std::string& text, const std::string& source) {
    auto rig = std::make_shared<SkeletonData>();
    rig->name = std::filesystem::path(source).stem().string();
    try {
        // The parsed document is a temporary that lives until read() returns, so the rig must copy
        // what it keeps, and the references from array() and map() must not outlive this call.
        Reader(*rig).read(Json::parse(text));
    } catch (const RigError& e) {
        return {nullptr, source + ": " + e.what()};
    } catch (const nlohmann::json::exception& e) {
        // Covers text that is not valid JSON, which Json::parse reports by throwing. The partly
        // filled rig is released on return, so callers get either a complete rig or none.
        return {nullptr, source + ": " + e.what()};
    }
    return {rig, {}};
}

// A file that opens but is empty gets past the check below and then fails in the parser, so it
// also ends as an error result.
SkeletonLoadResult readSkeletonFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {nullptr, file + ": cannot be read"};
    std::stringstream content;
    content << in.rdbuf();
    return parseSkeletonJson(content.str(), file);
}

} // namespace pellora
