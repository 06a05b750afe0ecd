// Pool: the pooled objects of one kind that a manager has made for the run.
//
// A pooled object (poolingObject) is made on first need and never freed while the run lives:
// releasing it hides it, and the next request takes the first free one that fits before the
// manager makes another. So once the pool has held its busiest number, a request allocates
// nothing. The pool only points: the objects belong to their scene. What a reused object and a
// new one need before use differs by kind, so the manager does that itself:
//
//   if (T* free = pool.firstFree(fits)) { reuse it; return free; }
//   T* made = ...;            // from its template
//   pool.keep(made);          // found by later requests
#pragma once

#include <cstddef>
#include <vector>

namespace pellora {

template <typename T> class Pool {
public:
    // The first object not in use that `fits` accepts; nullptr when there is none.
    template <typename Fits> T* firstFree(const Fits& fits) const {
        for (T* object : items_)
            if (!object->IsUse() && fits(*object)) return object;
        return nullptr;
    }
    T* firstFree() const {
        return firstFree([](const T&) { return true; });
    }
    // Keeps a newly made object for later requests; answers it.
    T* keep(T* made) {
        items_.push_back(made);
        return made;
    }
    // Forgets every object (a new run's scene has its own).
    void clear() { items_.clear(); }

    const std::vector<T*>& items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<T*> items_;
};

} // namespace pellora
