// StepList: the list of components a frame system steps (animators, rigs, emitters).
//
// Components add themselves when shown and remove themselves when hidden or destroyed, also while
// the list is being stepped: removal leaves a hole that the step skips and closes afterwards, and
// an item added during the step is first stepped on the next one. Nothing allocates once the list
// has grown to its working size.
#pragma once

#include "../Engine.h"

#include <algorithm>
#include <vector>

namespace pellora {

template <typename T> class StepList {
public:
    void add(T& item) {
        if (std::find(items_.begin(), items_.end(), &item) == items_.end()) items_.push_back(&item);
    }
    void remove(T& item) {
        auto it = std::find(items_.begin(), items_.end(), &item);
        if (it == items_.end()) return;
        *it = nullptr;
        ++holes_;
    }
    template <typename F> void step(F&& f) {
        const std::size_t count = items_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (T* item = items_[i]) f(*item);
        if (holes_ > 0) {
            std::erase(items_, nullptr);
            holes_ = 0;
        }
    }
    std::size_t size() const { return items_.size() - holes_; }

private:
    std::vector<T*> items_;
    std::size_t holes_ = 0;
};

} // namespace pellora
