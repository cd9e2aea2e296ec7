#pragma once
// A JSON picture of the running game for scripts and drivers:
//   {"scene": active scene, "time": game seconds, "frame": n,
//    "renderer": {"name", "texturesMade", "drawCalls", "missingTextureDraws"} (SDL backend),
//    "nodes": [{"path", "scene", "active", "activeInHierarchy", "rect": [x, y, w, h] (canvas pixels,
//               when a screen-rect resolver answers), "world": [x, y, z], "text" (when a component
//               reports one), "components": {"TypeName": {...}}}]}
// Nodes of every loaded scene, each depth-first; a component appears when its DumpState wrote
// something, and a "text" field it writes is also lifted onto the node.
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

nlohmann::ordered_json BuildStateDump();
// Writes to a temporary name beside the file, then renames it into place. False with `error` set;
// only ever writes a regular file (see RegularFileTargetProblem).
bool WriteStateDump(const std::string& file, std::string& error);

// Empty when a script may write `file`: it does not exist yet or is a regular file. Otherwise
// why not ("... exists and is not a regular file"): a symlink, a device, a directory or a pipe
// would be replaced by the rename or written through.
std::string RegularFileTargetProblem(const std::string& file);

}  // namespace engine
