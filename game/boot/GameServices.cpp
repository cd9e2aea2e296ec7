#include "boot/GameServices.h"

#include "host/AdManager.h"
#include "online/NetManager.h"

#include "data/GameDataManager.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace {

engine::Node* KeptNode(const char* name)
{
    if (engine::Node* existing = engine::SceneManager::PersistentScene().FindRoot(name)) return existing;
    engine::Node* node = engine::Node::Create(name);
    engine::SceneManager::DontDestroyOnLoad(node);
    return node;
}

}  // namespace

void GameServices::EnsureCreated()
{
    if (!AdManager::Instance()) KeptNode(AdManager::kNodeName)->AddComponent<AdManager>();
    if (!GameDataManager::Instance()) KeptNode(kGameManagerNode)->AddComponent<GameDataManager>();
    if (!NetManager::Instance()) KeptNode(kGameManagerNode)->AddComponent<NetManager>();
}
