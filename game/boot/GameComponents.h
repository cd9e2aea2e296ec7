#pragma once
// Registers every engine and game component with the template loader. Runs once per process
// however often it is called: start-up calls it, and so does test set-up. A new component is
// registered in its folder's Register<Folder>Components().
void RegisterGameComponents();
