// Compiled, never run: each EVENT_CASE is one way of getting an event's payload wrong, and the
// build must refuse it with the bus's message (tests/framework/CMakeLists.txt checks it). Case 0
// is the right way and must build, so the others fail for their mistake and not another.
#include "framework/EventManager.h"

struct Listener {
    void Glide(const glm::vec3&) {}
    void Refresh() {}
    void MergedShelf(CupBoard*) {}
    void BoughtByPointer(PropData*) {}  // BUYPROPEVENT carries the record, not a pointer to it
};

void Use(Listener& listener, SceneItem* tapped, CupBoard* shelf)
{
#if EVENT_CASE == 0
    EventManager::Listen<EventType::MOVECAMERAEVENT>(&listener, &Listener::Glide);
    EventManager::Listen<EventType::OPENTILEEVENT>(&listener, &Listener::Refresh);
    EventManager::Listen<EventType::MERGECOMPLETE>(&listener, &Listener::MergedShelf);
    EventManager::Dispatch<EventType::MOVECAMERAEVENT>(glm::vec3(1.0f, 2.0f, 0.0f));
    EventManager::Dispatch<EventType::OPENTILEEVENT>();
    EventManager::Dispatch<EventType::MERGECOMPLETE>(shelf);
    EventManager::Dispatch<EventType::REPAIRITEMEVENT>(tapped);
#elif EVENT_CASE == 1
    EventManager::Dispatch<EventType::MERGECOMPLETE>(tapped);  // a map object where a shelf goes
#elif EVENT_CASE == 2
    EventManager::Dispatch<EventType::MOVECAMERAEVENT>(shelf);
#elif EVENT_CASE == 3
    EventManager::Dispatch<EventType::UPDATEGOLDEVENT>(shelf);  // a kind without payload
#elif EVENT_CASE == 4
    EventManager::Dispatch<EventType::REPAIRITEMEVENT>();  // its payload left out
#elif EVENT_CASE == 5
    EventManager::Listen<EventType::BUYPROPEVENT>(&listener, &Listener::BoughtByPointer);
#elif EVENT_CASE == 6
    EventManager::Listen<EventType::MOVECAMERAEVENT>(&listener, &Listener::Refresh);
#endif
    (void)listener;
    (void)tapped;
    (void)shelf;
}
