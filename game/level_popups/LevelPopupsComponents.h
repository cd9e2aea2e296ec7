#pragma once
// Registers the components of game/level_popups with the template loader (their type names, fields and
// hooks). Called once at start-up and by test set-up, before any template is read.

void RegisterLevelPopupsComponents();
