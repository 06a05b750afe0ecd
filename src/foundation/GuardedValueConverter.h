// GuardedValueConverter: how guarded numbers, flags and texts cross the profile's JSON.
//
// Writing always emits the plain value, so the text never depends on the in-memory protection.
// Reading checks the JSON kind and range before wrapping: an int field takes a JSON integer that fits
// 32 bits, a long field any 64-bit integer, a float field any number, a flag a JSON boolean and a text
// a JSON string. A mismatch answers false and leaves the target unchanged; nothing throws. Used by the
// device save and by the cloud save alike. nlohmann's adl_serializer is specialised below so guarded
// fields can also be assigned to and from json directly.
#pragma once

#include "platform/GuardedValue.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>

namespace pellora {

struct GuardedValueConverter {
    template <typename Json, typename T> static void write(Json& j, const GuardedValue<T>& v) { j = v.get(); }
    template <typename Json> static void write(Json& j, const GuardedString& v) { j = v.get(); }
    // Any other type is not a guarded value: nothing is written, and the mistake is logged.
    template <typename Json, typename Other> static void write(Json&, const Other&) {
        Log::error("GuardedValueConverter: cannot write type {}", typeName<Other>());
    }

    template <typename Json> static bool read(const Json& j, GuardedInt& out) {
        std::int64_t v = 0;
        if (!readInteger(j, v) || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    template <typename Json> static bool read(const Json& j, GuardedLong& out) {
        std::int64_t v = 0;
        if (!readInteger(j, v)) return false;
        out = v;
        return true;
    }
    template <typename Json> static bool read(const Json& j, GuardedFloat& out) {
        if (!j.is_number()) return false;
        out = j.template get<float>();
        return true;
    }
    template <typename Json> static bool read(const Json& j, GuardedBool& out) {
        if (!j.is_boolean()) return false;
        out = j.template get<bool>();
        return true;
    }
    template <typename Json> static bool read(const Json& j, GuardedString& out) {
        if (!j.is_string()) return false;
        out = j.template get_ref<const std::string&>();
        return true;
    }
    template <typename Json, typename Other> static bool read(const Json&, Other&) {
        Log::error("GuardedValueConverter: cannot read type {}", typeName<Other>());
        return false;
    }

    // The readable name of a type for the diagnostic line ("std::vector<int>").
    template <typename T> static std::string typeName() {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
        return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
    }

private:
    template <typename Json> static bool readInteger(const Json& j, std::int64_t& out) {
        if (j.is_number_integer() && !j.is_number_unsigned()) {
            out = j.template get<std::int64_t>();
            return true;
        }
        if (j.is_number_unsigned()) {
            const auto u = j.template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
            out = static_cast<std::int64_t>(u);
            return true;
        }
        return false;
    }
};

} // namespace pellora

namespace nlohmann {

template <typename T> struct adl_serializer<pellora::GuardedValue<T>> {
    template <typename Json> static void to_json(Json& j, const pellora::GuardedValue<T>& v) {
        pellora::GuardedValueConverter::write(j, v);
    }
    template <typename Json> static void from_json(const Json& j, pellora::GuardedValue<T>& v) {
        pellora::GuardedValueConverter::read(j, v);
    }
};

template <> struct adl_serializer<pellora::GuardedString> {
    template <typename Json> static void to_json(Json& j, const pellora::GuardedString& v) {
        pellora::GuardedValueConverter::write(j, v);
    }
    template <typename Json> static void from_json(const Json& j, pellora::GuardedString& v) {
        pellora::GuardedValueConverter::read(j, v);
    }
};

} // namespace nlohmann
