// PauseRegistry: every object of a run that the pause reaches, in one list.
//
// The run's factories add each pausable object once, when they make it (pooled objects stay in
// the list while hidden, so a reused one is already known). Pausing or resuming the run is one walk
// over the list; the list lives as long as the run and grows only while pools grow.
#pragma once

#include "foundation/IPause.h"

#include <cassert>
#include <vector>

namespace pellora {

class PauseRegistry {
public:
    void add(IPause& member) {
        assert(!contains(member) && "a pausable object is registered once");
        members.push_back(&member);
    }
    // Tells every member: true freezes, false lets them go on.
    void setPaused(bool bl) {
        for (IPause* member : members)
            member->onPause(bl);
    }
    bool contains(const IPause& member) const {
        for (const IPause* m : members)
            if (m == &member) return true;
        return false;
    }
    std::size_t size() const { return members.size(); }

private:
    std::vector<IPause*> members;
};

} // namespace pellora
