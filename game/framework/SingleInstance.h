#pragma once
// The "one live instance" rule of the game's services (data, panels, pools, sound, host bridge,
// HTTP client): each instance registers in Awake and unregisters in OnDestroy, and Instance is
// the earliest registered one still alive. A later one (the next scene's panels) takes over once
// the earlier one is gone. Nothing is searched for: an instance that never registered is none.
#include "engine/core/Ref.h"

#include <algorithm>
#include <vector>

template <class T>
class SingleInstance {
public:
    static T* Instance()
    {
        for (const engine::Ref<T>& registered : registered_) {
            if (T* live = registered.Get(); live && !live->IsDestroying()) return live;
        }
        return nullptr;
    }

protected:
    // From Awake.
    static void RegisterInstance(T* self)
    {
        DropGone();
        if (std::find(registered_.begin(), registered_.end(), self) == registered_.end()) registered_.emplace_back(self);
    }
    // From OnDestroy.
    static void UnregisterInstance(T* self)
    {
        std::erase_if(registered_, [self](const engine::Ref<T>& registered) { return registered == self; });
        DropGone();
    }

private:
    static void DropGone()
    {
        std::erase_if(registered_, [](const engine::Ref<T>& registered) { return !registered; });
    }

    static inline std::vector<engine::Ref<T>> registered_;
};
