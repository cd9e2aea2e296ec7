#pragma once
// The "one live instance" rule of the game's services (pools, sound, panels): the first one
// created while none is registered becomes Instance; a later one takes over only once the earlier
// one is gone (when asked for Instance, the first live one found in the loaded scenes).
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

template <class T>
class SingleInstance {
public:
    static T* Instance()
    {
        if (T* live = registered_.Get(); live && !live->IsDestroying()) return live;
        registered_ = engine::FindObjectOfType<T>();
        return registered_.Get();
    }

protected:
    // From Awake.
    static void RegisterInstance(T* self)
    {
        T* live = registered_.Get();
        if (!live || live->IsDestroying()) registered_ = self;
    }
    // From OnDestroy.
    static void UnregisterInstance(T* self)
    {
        if (registered_ == self) registered_.Reset();
    }

private:
    static inline engine::Ref<T> registered_;
};
