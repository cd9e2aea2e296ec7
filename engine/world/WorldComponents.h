#pragma once
// Registers the components of engine/world with the template loader (their type names, fields and
// hooks). Called once at start-up and by test set-up, before any template is read.
namespace engine {

void RegisterWorldComponents();

}  // namespace engine
