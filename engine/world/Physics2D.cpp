/*
 * Answers point queries over the live colliders and turns overlaps between them into enter and
 * exit calls. A query filters the colliders, ranks each hit by what its node subtree draws, then
 * sorts. StepTriggers rebuilds the set of touching pairs, compares it with the stored one by key
 * and stores the new set before calling handlers. EndContactsOf works on the same stored map and
 * can be reached from inside a handler, so the map must be up to date before a round of calls
 * starts.
 */
#include "engine/world/Physics2D.h"

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/world/Collider2D.h"
#include "engine/world/HierarchyOrder.h"
#include "engine/world/WorldDrawable.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace engine {
namespace {

// A layer outside 0 to 31 has no bit in the mask, so such a node passes every mask, even 0; the
// range test also keeps the shift valid. Layer 3 is tested against bit value 8.
bool InMask(const Collider2D& c, int layerMask)
{
    const int layer = c.GetNode()->Layer();
    return layer < 0 || layer > 31 || (layerMask & (1 << layer)) != 0;
}

struct DrawRank {
    int layer = 0;
    int order = 0;
    HierarchyPath path;

    bool operator<(const DrawRank& o) const { return std::tie(layer, order, path) < std::tie(o.layer, o.order, o.path); }
};

// A plain flag beside the rank rather than std::optional: g++ 12 misreads optionals moved
// around by std::sort as uninitialised in release builds.
void TopmostDrawable(const Node& node, bool& found, DrawRank& best)
{
    // An inactive node ends the descent, so nothing below it can lend its rank.
    if (!node.ActiveInHierarchy()) return;
    for (const auto& c : node.Components()) {
        const auto* d = dynamic_cast<const WorldDrawable*>(c.get());
        if (!d || !d->IsActiveAndEnabled()) continue;
        DrawRank rank{d->sortingLayer, d->sortingOrder, PathInHierarchy(node)};
        // `found` is tested first because `best` holds only defaults until then, and a drawable on
        // a negative layer would lose to them.
        if (!found || best < rank) best = std::move(rank);
        found = true;
    }
    for (const auto& child : node.Children()) TopmostDrawable(*child, found, best);
}

struct Hit {
    Collider2D* collider = nullptr;
    bool isDrawn = false;
    DrawRank drawn;
    HierarchyPath path;
};

// Topmost first.
bool Above(const Hit& a, const Hit& b)
{
    if (a.isDrawn != b.isDrawn) return a.isDrawn;
    // Ranks are equal when, for example, a parent and a child collider both take theirs from the
    // same drawable; the path then decides.
    if (a.isDrawn && (a.drawn < b.drawn || b.drawn < a.drawn)) return b.drawn < a.drawn;
    return b.path < a.path;
}

struct Contact {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    Ref<Node> nodeA;
    Ref<Node> nodeB;
};

using ContactKey = std::pair<std::uint64_t, std::uint64_t>;

std::map<ContactKey, Contact>& Contacts()
{
    static std::map<ContactKey, Contact> contacts;
    return contacts;
}

// Puts the smaller id first, so a pair has one key whichever collider comes first in the live
// list: ids 9 and 4 give (4, 9) both ways.
ContactKey KeyOf(const Collider2D& a, const Collider2D& b)
{
    const std::uint64_t x = a.GetInstanceID();
    const std::uint64_t y = b.GetInstanceID();
    return x < y ? ContactKey{x, y} : ContactKey{y, x};
}

// Calls `call` on every enabled trigger handler of `node`.
template <class Call>
void NotifyHandlers(Node* node, Call call)
{
    if (!node || node->IsDestroying()) return;
    // The refs are gathered before any call, since a handler may add or remove components and
    // upset a loop over the node's own list.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : node->Components()) {
        if (dynamic_cast<ITriggerHandler*>(c.get()) && c->IsActiveAndEnabled()) handlers.emplace_back(c.get());
    }
    for (const Ref<Component>& h : handlers) {
        if (Component* c = h.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<ITriggerHandler*>(c));
    }
}

class TriggerStepper final : public System {
public:
    void AfterRoutines() override { Physics2D::StepTriggers(); }
};

}  // namespace

std::vector<Collider2D*> Physics2D::OverlapPointAll(glm::vec2 point, int layerMask)
{
    std::vector<Hit> hits;
    for (Collider2D* c : Collider2D::Live()) {
        if (!c->IsActiveAndEnabled() || c->IsDestroying() || !InMask(*c, layerMask) || !c->OverlapPoint(point)) continue;
        Hit hit;
        hit.collider = c;
        TopmostDrawable(*c->GetNode(), hit.isDrawn, hit.drawn);
        hit.path = PathInHierarchy(*c->GetNode());
        hits.push_back(std::move(hit));
    }
    std::stable_sort(hits.begin(), hits.end(), Above);
    std::vector<Collider2D*> found;
    found.reserve(hits.size());
    for (const Hit& h : hits) found.push_back(h.collider);
    return found;
}

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, int layerMask)
{
    const std::vector<Collider2D*> all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

void Physics2D::StepTriggers()
{
    auto& contacts = Contacts();
    // This frame's touching pairs.
    const std::vector<Collider2D*> live = Collider2D::Live();
    std::map<ContactKey, Contact> now;
    for (std::size_t i = 0; i < live.size(); ++i) {
        Collider2D* a = live[i];
        if (!a->IsActiveAndEnabled() || a->IsDestroying()) continue;
        // Starting at i + 1 meets each pair once: three colliders give (0,1), (0,2) and (1,2).
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            Collider2D* b = live[j];
            if (!(a->isTrigger || b->isTrigger) || a->GetNode() == b->GetNode()) continue;
            if (!b->IsActiveAndEnabled() || b->IsDestroying() || !a->Overlaps(*b)) continue;
            now.emplace(KeyOf(*a, *b), Contact{a, b, a->GetNode(), b->GetNode()});
        }
    }
    std::vector<Contact> entered;
    std::vector<Contact> exited;
    for (auto& [key, contact] : now) {
        if (!contacts.count(key)) entered.push_back(contact);
    }
    for (auto& [key, contact] : contacts) {
        if (!now.count(key)) exited.push_back(contact);
    }
    // Stored before any handler runs: when a handler disables a collider, EndContactsOf erases
    // from this set, and the enter loop looks here to skip such pairs.
    contacts = std::move(now);

    // Handlers may move, disable or destroy anything: each call checks its refs again.
    for (const Contact& c : exited) {
        if (Collider2D* b = c.b.Get()) NotifyHandlers(c.nodeA.Get(), [b](ITriggerHandler& h) { h.OnTriggerExit2D(*b); });
        // Resolved only now, because the handlers called just above may have destroyed this
        // collider.
        if (Collider2D* a = c.a.Get()) NotifyHandlers(c.nodeB.Get(), [a](ITriggerHandler& h) { h.OnTriggerExit2D(*a); });
    }
    for (const Contact& c : entered) {
        // An earlier handler may have ended this contact already.
        if (!c.a || !c.b || !contacts.count(KeyOf(*c.a, *c.b))) continue;
        if (Collider2D* b = c.b.Get()) NotifyHandlers(c.nodeA.Get(), [b](ITriggerHandler& h) { h.OnTriggerEnter2D(*b); });
        if (Collider2D* a = c.a.Get()) NotifyHandlers(c.nodeB.Get(), [a](ITriggerHandler& h) { h.OnTriggerEnter2D(*a); });
    }
}

void Physics2D::EndContactsOf(Collider2D& collider)
{
    auto& contacts = Contacts();
    std::vector<Contact> ended;
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->second.a.Get() == &collider || it->second.b.Get() == &collider) {
            ended.push_back(it->second);
            it = contacts.erase(it);
        } else {
            ++it;
        }
    }
    // The pairs are already out of the map, so a handler that ends the same contact again finds
    // nothing and no second exit is sent.
    for (const Contact& c : ended) {
        if (Collider2D* b = c.b.Get()) NotifyHandlers(c.nodeA.Get(), [b](ITriggerHandler& h) { h.OnTriggerExit2D(*b); });
        if (Collider2D* a = c.a.Get()) NotifyHandlers(c.nodeB.Get(), [a](ITriggerHandler& h) { h.OnTriggerExit2D(*a); });
    }
}

// Colliders still overlapping after this count as new contacts at the next step.
void Physics2D::ResetTriggers() { Contacts().clear(); }

std::size_t Physics2D::ContactCount() { return Contacts().size(); }

System& Physics2D::TriggerSystem()
{
    static TriggerStepper stepper;
    return stepper;
}

}  // namespace engine
