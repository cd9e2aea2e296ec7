#pragma once
// Shared set-up of the world tests: an empty scene and a clean world state per test, and small
// builders for nodes with components.
#include "tests/support/TestSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/world/Physics2D.h"
#include "engine/world/SortingLayers.h"

#include <gtest/gtest.h>

#include <string>

namespace world_test {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::ResetEngine(); }
    void TearDown() override { test_support::ResetEngine(); }
};

inline engine::Node* MakeNode(const std::string& name, glm::vec2 position = glm::vec2(0.0f), engine::Node* parent = nullptr)
{
    engine::Node* node = engine::Node::Create(name, parent);
    node->SetLocalPosition(glm::vec3(position, 0.0f));
    return node;
}

}  // namespace world_test
