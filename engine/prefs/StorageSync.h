#pragma once
// Makes what the preference store just wrote last. On the desktop the file system is the disk
// and this does nothing (StorageSyncDesktop.cpp); in the browser the store's folder is an
// IndexedDB-backed file system that is copied out after writes (StorageSyncWeb.cpp).

namespace engine {

// Called after every write that reached the store.
void PersistStorage();

}  // namespace engine
