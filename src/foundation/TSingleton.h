// TSingleton<T>: a service made on first use that survives scene changes.
//
// `instance()` makes an object named after T with a T attached, stores it as the holder and runs
// the instance's Init once. Creation is guarded by a lock on T, so concurrent first uses make one
// service; the fast path reads an atomic pointer without locking. The default Init keeps the holder
// across scene changes (it moves to the base scene); a service may replace Init and call
// keepAcrossScenes() itself. When the holder is destroyed (the engine shutting down) the next
// instance() makes a new one. Services are used from the main loop; the lock only makes sure that
// two first uses never make two services.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"

#include <atomic>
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
        if (T* existing = instance_.load(std::memory_order_acquire)) return existing;
        std::lock_guard lock(mutex_);
        if (T* existing = instance_.load(std::memory_order_relaxed)) return existing;
        if (holder_) return nullptr;
        GameObject* holder = GameObject::Create(singletonName<T>());
        if (!holder) return nullptr;
        holder_ = holder;
        T* made = holder->AddComponent<T>();
        // Published before Init, so a service whose Init reaches for itself finds itself.
        instance_.store(made, std::memory_order_release);
        made->Init();
        return made;
    }
    static bool exists() { return instance_.load(std::memory_order_acquire) != nullptr; }

    // Runs once, when the service is made.
    virtual void Init() { keepAcrossScenes(); }

    void OnDestroy() override {
        if (instance_.load() != this) return;
        std::lock_guard lock(mutex_);
        instance_.store(nullptr);
        holder_ = nullptr;
    }

protected:
    void keepAcrossScenes() { GameObject::DontDestroyOnLoad(&gameObject()); }

private:
    static inline std::atomic<T*> instance_{nullptr};
    static inline GameObject* holder_ = nullptr;
    static inline std::mutex mutex_;
};

} // namespace pellora
