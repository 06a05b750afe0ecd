// ServiceSlot<T>: where the game's process-wide service of class T is found.
//
// Every shared service of the game is reached the same way, as T::instance(): a pointer kept in
// this one slot per class, bound when the service starts and released when it goes. The
// application controller and the sound are placed by the base scene and bind themselves; the
// TSingleton services are made on first use and bind at creation. Services are used on the main
// loop (answers of outside services are handed to the main loop before they reach one), so the
// slot takes no lock; it is an atomic pointer only so that TSingleton's guarded first use can read
// it from anywhere.
#pragma once

#include <atomic>
#include <cassert>

namespace pellora {

template <typename T> class ServiceSlot {
public:
    static T* get() { return slot.load(std::memory_order_acquire); }
    static void bind(T* service) {
        assert((!get() || get() == service) && "one live service per class");
        slot.store(service, std::memory_order_release);
    }
    // Releases the slot only if `service` holds it (a second, unbound copy leaves it alone).
    static void release(const T* service) {
        T* held = get();
        if (held == service) slot.compare_exchange_strong(held, nullptr);
    }

private:
    static inline std::atomic<T*> slot{nullptr};
};

} // namespace pellora
