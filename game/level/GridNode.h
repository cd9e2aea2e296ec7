#pragma once
// One slot of a shelf layer: the good id it holds (0 = empty), where it sits in the shelf's
// local space, and the good's node while the layer is built.
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

struct GridNode {
    int goodid = 0;
    glm::vec3 position{0.0f};
    engine::Ref<engine::Node> nodeobj;
    bool complete = false;  // the slot's layer has cleared
};
