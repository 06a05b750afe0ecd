// TSingleton<T>: a service made on first use that survives scene changes.
//
// `instance()` answers the live service from its ServiceSlot or, on first use, makes an object named
// after T with a T attached, binds it and runs the instance's Init once. The default Init keeps the
// holder across scene changes (it moves to the base scene); a service may replace Init and call
// keepAcrossScenes() itself. When the holder is destroyed (the engine shutting down) the next
// instance() makes a new one. The first use is the one place that takes a lock, so that two first
// uses never make two services; once made, instance() is one atomic read.
#pragma once

#include "foundation/ServiceSlot.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

namespace pellora {

// The unqualified name of a class, as the holder object's name ("WindowManager").
template <typename T> std::string singletonName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

template <typename T> class TSingleton : public Behaviour {
public:
    static T* instance() {
        if (T* existing = ServiceSlot<T>::get()) return existing;
        std::lock_guard lock(creation_);
        if (T* existing = ServiceSlot<T>::get()) return existing;
        // A holder without a service is being torn down: nothing is made in its place.
        if (holder_) return nullptr;
        GameObject* holder = GameObject::Create(singletonName<T>());
        if (!holder) return nullptr;
        holder_ = holder;
        T* made = holder->AddComponent<T>();
        // Bound before Init, so a service whose Init reaches for itself finds itself.
        ServiceSlot<T>::bind(made);
        made->Init();
        return made;
    }
    static bool exists() { return ServiceSlot<T>::get() != nullptr; }

    // Runs once, when the service is made.
    virtual void Init() { keepAcrossScenes(); }

    void OnDestroy() override {
        if (ServiceSlot<T>::get() != this) return;
        std::lock_guard lock(creation_);
        ServiceSlot<T>::release(static_cast<T*>(this));
        holder_ = nullptr;
    }

protected:
    void keepAcrossScenes() { GameObject::DontDestroyOnLoad(&gameObject()); }

private:
    static inline GameObject* holder_ = nullptr;
    static inline std::mutex creation_;
};

} // namespace pellora
