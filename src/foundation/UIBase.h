// UIBase: a panel that binds its children by the member names of enumerations.
//
// A subclass names, per kind (positions, texts, images, buttons, objects), the enumeration whose
// member names are the names of the children to bind; SetContent fills one slot per member, in
// value order, from the panel and all its descendants (hidden ones included). A second child of
// the same name wins and writes "SetTransform Error : " + name; a missing one leaves the slot
// empty and writes "Find not SetTransform Error : " + name (for objects: "SetLabel Error : " and
// "Find not SetLabel Error : "). OtherSetContent then binds any further arrays with SetComponent.
// Panels built in code call SetContent once after building their children.
#pragma once

#include "foundation/EnumHelper.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellora {

class Text;
class Image;
class Button;

// The member names of one enumeration, in value order.
struct EnumNames {
    std::vector<std::string> names;
    template <typename T> static EnumNames of() { return {EnumHelper::EnumsToString<T>()}; }
};

class UIBase : public Behaviour {
public:
    std::vector<Transform*> mTrs;
    std::vector<Text*> mTxts;
    std::vector<Image*> mImgs;
    std::vector<Button*> mBtns;
    std::vector<GameObject*> mGos;

    virtual std::optional<EnumNames> GetEnumTransform() const { return std::nullopt; }
    virtual std::optional<EnumNames> GetEnumText() const { return std::nullopt; }
    virtual std::optional<EnumNames> GetEnumImage() const { return std::nullopt; }
    virtual std::optional<EnumNames> GetEnumButton() const { return std::nullopt; }
    virtual std::optional<EnumNames> GetEnumObject() const { return std::nullopt; }
    virtual void OtherSetContent() {}

    void SetContent();

    // One slot per member of `e`: the component of kind T (Transform and GameObject included)
    // on the panel or below it whose object has the member's name.
    template <typename T> std::vector<T*> SetComponent(const EnumNames& e) const {
        std::vector<T*> candidates;
        collect<T>(gameObject(), candidates);
        std::vector<T*> slots(e.names.size(), nullptr);
        constexpr bool objects = std::is_same_v<T, GameObject>;
        const std::string twice = objects ? "SetLabel Error : " : "SetTransform Error : ";
        const std::string none = objects ? "Find not SetLabel Error : " : "Find not SetTransform Error : ";
        for (std::size_t i = 0; i < e.names.size(); ++i) {
            for (T* c : candidates) {
                if (objectOf(c).name() != e.names[i]) continue;
                if (slots[i]) Log::error("{}{}", twice, e.names[i]);
                slots[i] = c;
            }
            if (!slots[i]) Log::error("{}{}", none, e.names[i]);
        }
        return slots;
    }

private:
    template <typename T> static void collect(GameObject& object, std::vector<T*>& out) {
        if constexpr (std::is_same_v<T, GameObject>)
            out.push_back(&object);
        else if constexpr (std::is_same_v<T, Transform>)
            out.push_back(&object.transform());
        else
            for (T* c : object.GetComponents<T>())
                out.push_back(c);
        for (Transform* child : object.transform().children())
            collect<T>(child->gameObject(), out);
    }
    template <typename T> static const GameObject& objectOf(T* c) {
        if constexpr (std::is_same_v<T, GameObject>)
            return *c;
        else
            return c->gameObject();
    }
};

} // namespace pellora
