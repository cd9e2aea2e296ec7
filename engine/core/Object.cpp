/*
 * Ties each object to one shared handle whose pointer is cleared on destruction or renewal, so
 * weak references holding it read null.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
std::uint64_t g_nextId = 1;
}

Object::Object() : handle_(std::make_shared<ObjectHandle>()), id_(g_nextId++) { handle_->object = this; }

Object::~Object() { handle_->object = nullptr; }

void Object::RenewHandle()
{
    if (destroying_) return;
    handle_->object = nullptr;
    handle_ = std::make_shared<ObjectHandle>();
    handle_->object = this;
}

}  // namespace engine
