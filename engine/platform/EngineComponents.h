#pragma once
// Registers every engine component (UI, world, audio) with the template loader. Runs once per
// process however often it is called: App::Init calls it, and so does test set-up.
namespace engine {

void RegisterEngineComponents();

}  // namespace engine
