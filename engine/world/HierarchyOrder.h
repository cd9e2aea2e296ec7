#pragma once
// Where a node stands in the depth-first order of the loaded scenes (active scene first, then
// the persistent one; a node before its children, children in sibling order). Comparing two
// paths lexicographically compares the nodes in that order.
#include <vector>

namespace engine {

class Node;

using HierarchyPath = std::vector<int>;

HierarchyPath PathInHierarchy(const Node& node);

}  // namespace engine
