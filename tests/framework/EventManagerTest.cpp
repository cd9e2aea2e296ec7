/*
 * Exercises the event bus through its public calls: registering and removing handlers, dispatching
 * a kind, and looking up the entry kept for a kind. The bus is shared by the whole process, so the
 * fixture clears it around each test. Most tests register Listener objects that write
 * "name:number" lines into one journal, dispatch some kinds, and compare the journal, which shows
 * both who ran and in what order. The others cover typed payload listeners, plain functions, and a
 * component destroyed while still registered, which also needs a scene and a flush of pending
 * destruction.
 */
#include "framework/EventManager.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what it hears into a shared journal; `onEvent` lets a test act inside a dispatch.
struct Listener {
    // First half of each journal line, so it has to differ between the listeners of one test.
    std::string name;
    // Not owned. It must be set before a dispatch, because both operations write through it
    // without a null check.
    std::vector<std::string>* journal = nullptr;
    std::function<void(const EventData&)> onEvent;

    void Hear(const EventData& event)
    {
        // The line is written before `onEvent` runs, so a listener that throws or dispatches again
        // still leaves its own line first. Listener "a" hearing MOVECAMERAEVENT, value 2, writes
        // "a:2".
        journal->push_back(name + ":" + std::to_string(static_cast<int>(event.type)));
        if (onEvent) onEvent(event);
    }
    // A second operation with the same signature, so a test can register two handlers that differ
    // only in the operation.
    void Other(const EventData&) { journal->push_back(name + ":other"); }
    // Builds a new handler on each call. Removal still works with it because the bus compares
    // receiver and operation. The handler points at this object, so the listener must stay where
    // it is while registered.
    EventHandler Handler() { return EventHandler(this, &Listener::Hear); }
};

class EventManagerTest : public ::testing::Test {
protected:
    // Drops whatever an earlier test in the same process left registered.
    void SetUp() override { EventManager::ResetForTests(); }
    // The listeners are locals of the test body and are gone by now, so their handlers must not
    // stay on the bus.
    void TearDown() override { EventManager::ResetForTests(); }

    // Each listener gets a pointer to the fixture's journal, which outlives the listeners because
    // they are locals of the test body.
    Listener Make(std::string name) { return Listener{std::move(name), &journal, {}}; }

    // Starts empty for each test, since the test library builds a new fixture object every time.
    std::vector<std::string> journal;
};

TEST_F(EventManagerTest, EventTypeValuesAreFixed)
{
    // The journal checks below spell these numbers out, so renumbering a kind breaks them as well
    // as this table.
    const std::pair<EventType, int> table[] = {
        {EventType::ONDRAGEGOODITEM, 0},
        {EventType::MERGECOMPLETE, 1},
        {EventType::MOVECAMERAEVENT, 2},
        {EventType::OPENTILEEVENT, 3},
        {EventType::REPAIRITEMEVENT, 4},
        {EventType::KILLSMALLMONSTEREVENT, 5},
        {EventType::REPAIRANDUSECROSSBOWEVENT, 6},
        {EventType::UPDATEAPPVERSION, 7},
        {EventType::SETHEADEVENT, 8},
        {EventType::COMPLETETASKEVENT, 9},
        {EventType::UPDATEGOLDEVENT, 10},
        {EventType::UPDATELIFEEVENT, 11},
        {EventType::OPENYUNEVENT, 12},
        {EventType::UPDATETUJIANRED, 13},
        {EventType::BUYPROPEVENT, 14},
    };
    for (const auto& [type, value] : table) EXPECT_EQ(static_cast<int>(type), value);
    // Checked while compiling, so a change of the enum's underlying size stops the build and not
    // just this test.
    static_assert(sizeof(EventType) == 4);
}

TEST_F(EventManagerTest, DispatchOfKindNeverRegisteredDoesNothingAndMakesNoEntry)
{
    EventManager::Dispatch<EventType::OPENTILEEVENT>();
    EXPECT_EQ(EventManager::Find(EventType::OPENTILEEVENT), nullptr);
    // Removing from a kind that was never registered does not create it either.
    Listener a = Make("a");
    // The handler given here matches nothing, and the lookup after it shows that a removal does
    // not create an entry as a side effect.
    EventManager::removeEventListener(EventType::OPENTILEEVENT, a.Handler());
    EXPECT_EQ(EventManager::Find(EventType::OPENTILEEVENT), nullptr);
}

TEST_F(EventManagerTest, HandlersRunInRegistrationOrderWithOneSharedRecord)
{
    Listener a = Make("a");
    Listener b = Make("b");
    // Holds addresses only. They are compared after the dispatch and not followed, so it does not
    // matter whether the record still exists then.
    std::vector<const EventData*> seen;
    float payloadSeen = 0.0f;
    a.onEvent = [&](const EventData& e) {
        seen.push_back(&e);
        // Each of the two handlers adds x once: 7 + 7 gives the 14 expected below.
        payloadSeen += e.Payload<EventType::MOVECAMERAEVENT>()->x;
    };
    // The copied lambda captures the same locals by reference, so both listeners add to one `seen`
    // and one `payloadSeen`.
    b.onEvent = a.onEvent;
    EventManager::addEventListener(EventType::MOVECAMERAEVENT, a.Handler());
    EventManager::addEventListener(EventType::MOVECAMERAEVENT, b.Handler());

    EventManager::Dispatch<EventType::MOVECAMERAEVENT>(glm::vec3(7.0f, 0.0f, 0.0f));

    EXPECT_EQ(journal, (std::vector<std::string>{"a:2", "b:2"}));
    ASSERT_EQ(seen.size(), 2u);
    // Equal addresses show that the handlers are given one record and not a copy each.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(payloadSeen, 14.0f);
}

TEST_F(EventManagerTest, PayloadReadsOnlyAsTheKindItWasDispatchedAs)
{
    Listener a = Make("a");
    const glm::vec3* position = nullptr;
    bool otherKindIsNull = false;
    bool hadData = false;
    glm::vec3 copy{0.0f};
    a.onEvent = [&](const EventData& e) {
        position = e.Payload<EventType::MOVECAMERAEVENT>();
        // Asking for another kind's payload has to give null; the stored vector must not be read
        // as a shelf pointer.
        otherKindIsNull = e.Payload<EventType::MERGECOMPLETE>() == nullptr;
        hadData = e.HasData();
        // The value is copied out while the handler runs, so the checks do not depend on how long
        // the record lives. If the payload were null, the copy would stay zero and the last check
        // would fail without a crash.
        if (position) copy = *position;
    };
    EventManager::addEventListener(EventType::MOVECAMERAEVENT, a.Handler());
    EventManager::Dispatch<EventType::MOVECAMERAEVENT>(glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(hadData);
    EXPECT_TRUE(otherKindIsNull);
    EXPECT_EQ(copy, glm::vec3(1.0f, 2.0f, 3.0f));
}

// Listeners of one kind's payload, as the game's components listen.
struct Camera {
    std::vector<glm::vec3> glides;
    int refreshes = 0;
    // Takes the payload itself and not an EventData, the form that Listen accepts for a kind with
    // a vector payload.
    void Glide(const glm::vec3& to) { glides.push_back(to); }
    // Takes nothing, so it suits kinds without a payload and can be registered under several of
    // them.
    void Refresh() { ++refreshes; }
};
struct FollowingCamera : Camera {};

TEST_F(EventManagerTest, TypedListenersGetThePayloadAndAreRemovedByBuildingThemAgain)
{
    FollowingCamera camera;  // a receiver of a class derived from the listener's
    // The receiver is a FollowingCamera while the operation belongs to Camera, so this line also
    // proves that the two types may differ.
    EventManager::Listen<EventType::MOVECAMERAEVENT>(&camera, &Camera::Glide);
    EventManager::Listen<EventType::OPENYUNEVENT>(&camera, &Camera::Refresh);
    EventManager::Listen<EventType::OPENTILEEVENT>(&camera, &Camera::Refresh);

    EventManager::Dispatch<EventType::MOVECAMERAEVENT>(glm::vec3(3.0f, 4.0f, 0.0f));
    EventManager::Dispatch<EventType::OPENYUNEVENT>();
    EXPECT_EQ(camera.glides, (std::vector<glm::vec3>{glm::vec3(3.0f, 4.0f, 0.0f)}));
    // Only OPENYUNEVENT has been dispatched so far; the registration under OPENTILEEVENT has not
    // fired yet.
    EXPECT_EQ(camera.refreshes, 1);

    // The same operation under two kinds: removing it from one leaves the other.
    EventManager::Unlisten<EventType::MOVECAMERAEVENT>(&camera, &Camera::Glide);
    EventManager::Unlisten<EventType::OPENYUNEVENT>(&camera, &Camera::Refresh);
    EventManager::Dispatch<EventType::MOVECAMERAEVENT>(glm::vec3(9.0f));
    EventManager::Dispatch<EventType::OPENYUNEVENT>();
    EventManager::Dispatch<EventType::OPENTILEEVENT>();
    EXPECT_EQ(camera.glides.size(), 1u);
    // Of the three later dispatches only OPENTILEEVENT still has a listener, which takes the count
    // from 1 to 2.
    EXPECT_EQ(camera.refreshes, 2);
    // The result of Find can be followed directly because removing the last handler leaves an
    // empty entry, not a missing one.
    EXPECT_TRUE(EventManager::Find(EventType::MOVECAMERAEVENT)->IsEmpty());
}

TEST_F(EventManagerTest, AfterOnlyHandlerIsRemovedDispatchCallsNothingAndEntryStays)
{
    Listener a = Make("a");
    EventManager::addEventListener(EventType::SETHEADEVENT, a.Handler());
    // This is a second handler object, equal to the registered one but not the same, as callers
    // will usually pass.
    EventManager::removeEventListener(EventType::SETHEADEVENT, a.Handler());
    EventManager::Dispatch<EventType::SETHEADEVENT>();
    EXPECT_TRUE(journal.empty());
    // A fatal check, because the next line follows the pointer.
    ASSERT_NE(EventManager::Find(EventType::SETHEADEVENT), nullptr);
    EXPECT_TRUE(EventManager::Find(EventType::SETHEADEVENT)->IsEmpty());
}

TEST_F(EventManagerTest, SameOperationUnderTwoKindsIsRemovedFromOneOnly)
{
    Listener ui = Make("ui");
    EventManager::addEventListener(EventType::UPDATEGOLDEVENT, ui.Handler());
    EventManager::addEventListener(EventType::UPDATELIFEEVENT, ui.Handler());
    EventManager::removeEventListener(EventType::UPDATEGOLDEVENT, ui.Handler());

    EventManager::Dispatch<EventType::UPDATEGOLDEVENT>();
    EventManager::Dispatch<EventType::UPDATELIFEEVENT>();
    // Only the line for UPDATELIFEEVENT, value 11, remains; a "ui:10" would mean the removal had
    // no effect.
    EXPECT_EQ(journal, (std::vector<std::string>{"ui:11"}));
}

TEST_F(EventManagerTest, HandlerRegisteredTwiceRunsTwiceAndOneRemovalLeavesOne)
{
    Listener a = Make("a");
    EventManager::addEventListener(EventType::UPDATELIFEEVENT, a.Handler());
    // The bus does not filter duplicates. Code that registers twice has to remove twice.
    EventManager::addEventListener(EventType::UPDATELIFEEVENT, a.Handler());
    EventManager::Dispatch<EventType::UPDATELIFEEVENT>();
    EXPECT_EQ(journal.size(), 2u);

    journal.clear();
    EventManager::removeEventListener(EventType::UPDATELIFEEVENT, a.Handler());
    EventManager::Dispatch<EventType::UPDATELIFEEVENT>();
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(EventManagerTest, RemovalMatchesReceiverAndOperationAndTakesTheLatestRegistration)
{
    Listener a = Make("a");
    Listener b = Make("b");
    // a.Hear, b.Hear, a.Other, a.Hear: removing a.Hear takes the last one; b.Hear and a.Other
    // are different handlers (other receiver, other operation) and stay.
    EventManager::addEventListener(EventType::OPENYUNEVENT, a.Handler());
    EventManager::addEventListener(EventType::OPENYUNEVENT, b.Handler());
    EventManager::addEventListener(EventType::OPENYUNEVENT, EventHandler(&a, &Listener::Other));
    EventManager::addEventListener(EventType::OPENYUNEVENT, a.Handler());
    // Which of the two equal entries goes shows in the order. Taking the last leaves a, b,
    // a.Other; taking the first would leave b, a.Other, a.
    EventManager::removeEventListener(EventType::OPENYUNEVENT, a.Handler());
    EventManager::removeEventListener(EventType::OPENYUNEVENT, EventHandler());  // empty: ignored

    EventManager::Dispatch<EventType::OPENYUNEVENT>();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:12", "b:12", "a:other"}));

    // Not registered: nothing changes.
    Listener c = Make("c");
    EventManager::removeEventListener(EventType::OPENYUNEVENT, c.Handler());
    // Four registrations less one removal. Neither the empty handler nor the unregistered one
    // lowers the count.
    EXPECT_EQ(EventManager::Find(EventType::OPENYUNEVENT)->Count(), 3u);
}

TEST_F(EventManagerTest, HandlerRemovingItselfStillLetsTheOthersRunAndIsNotCalledLater)
{
    Listener a = Make("a");
    Listener b = Make("b");
    Listener c = Make("c");
    // Removes b's handler while the dispatch that called it is still going through its list.
    b.onEvent = [&](const EventData&) { EventManager::removeEventListener(EventType::OPENTILEEVENT, b.Handler()); };
    for (Listener* l : {&a, &b, &c}) EventManager::addEventListener(EventType::OPENTILEEVENT, l->Handler());

    EventManager::Dispatch<EventType::OPENTILEEVENT>();
    // c comes right after the removed handler, so it is the one that would be skipped if the
    // removal shifted the list being walked.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:3", "b:3", "c:3"}));
    journal.clear();
    EventManager::Dispatch<EventType::OPENTILEEVENT>();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:3", "c:3"}));
}

TEST_F(EventManagerTest, ChangesDuringDispatchApplyToLaterDispatchesOnly)
{
    Listener a = Make("a");
    Listener b = Make("b");
    Listener late = Make("late");
    // a removes b (already in this dispatch's list) and adds `late` (not in it).
    a.onEvent = [&](const EventData&) {
        // b has not been called yet at this point, but it still runs in this dispatch, so a
        // handler can be called once more after its removal.
        EventManager::removeEventListener(EventType::COMPLETETASKEVENT, b.Handler());
        EventManager::addEventListener(EventType::COMPLETETASKEVENT, late.Handler());
    };
    EventManager::addEventListener(EventType::COMPLETETASKEVENT, a.Handler());
    EventManager::addEventListener(EventType::COMPLETETASKEVENT, b.Handler());

    EventManager::Dispatch<EventType::COMPLETETASKEVENT>();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:9", "b:9"}));
    journal.clear();
    // Without this the second dispatch would register `late` another time.
    a.onEvent = nullptr;
    EventManager::Dispatch<EventType::COMPLETETASKEVENT>();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:9", "late:9"}));
}

TEST_F(EventManagerTest, NestedDispatchCompletesBeforeTheOuterContinues)
{
    // A cloud hears OPENTILEEVENT and opens, dispatching OPENYUNEVENT to every cloud.
    Listener cloud1 = Make("cloud1");
    Listener cloud2 = Make("cloud2");
    Listener yun1 = Make("yun1");
    Listener yun2 = Make("yun2");
    // Dispatches from inside a handler; the call returns only when both yun listeners have run.
    cloud1.onEvent = [&](const EventData&) { EventManager::Dispatch<EventType::OPENYUNEVENT>(); };
    EventManager::addEventListener(EventType::OPENTILEEVENT, cloud1.Handler());
    EventManager::addEventListener(EventType::OPENTILEEVENT, cloud2.Handler());
    EventManager::addEventListener(EventType::OPENYUNEVENT, yun1.Handler());
    EventManager::addEventListener(EventType::OPENYUNEVENT, yun2.Handler());

    EventManager::Dispatch<EventType::OPENTILEEVENT>();
    // The yun lines stand between the two cloud lines, so nested events are not queued until the
    // outer dispatch ends.
    EXPECT_EQ(journal, (std::vector<std::string>{"cloud1:3", "yun1:12", "yun2:12", "cloud2:3"}));
}

TEST_F(EventManagerTest, NestedDispatchOfTheSameKindIsDepthFirst)
{
    Listener a = Make("a");
    Listener b = Make("b");
    int depth = 0;
    a.onEvent = [&](const EventData&) {
        // The counter goes up before the nested dispatch starts, so the inner call to a sees 1 and
        // stops there. Otherwise the recursion would not end.
        if (depth++ == 0) EventManager::Dispatch<EventType::MERGECOMPLETE>(nullptr);
    };
    EventManager::addEventListener(EventType::MERGECOMPLETE, a.Handler());
    EventManager::addEventListener(EventType::MERGECOMPLETE, b.Handler());
    EventManager::Dispatch<EventType::MERGECOMPLETE>(nullptr);
    // In order: outer a, nested a, nested b, outer b.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "a:1", "b:1", "b:1"}));
}

TEST_F(EventManagerTest, ErrorInHandlerReachesTheDispatcherAndStopsThatDispatch)
{
    Listener a = Make("a");
    Listener b = Make("b");
    a.onEvent = [](const EventData&) { throw std::runtime_error("boom"); };
    EventManager::addEventListener(EventType::UPDATETUJIANRED, a.Handler());
    EventManager::addEventListener(EventType::UPDATETUJIANRED, b.Handler());
    // The error passes through Dispatch unchanged, so whoever dispatches an event must expect what
    // its handlers throw.
    EXPECT_THROW(EventManager::Dispatch<EventType::UPDATETUJIANRED>(), std::runtime_error);
    // a's line is there because it is written before the throw. b has none, because the handlers
    // after the failing one are not called.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:13"}));
    // The bus is intact afterwards.
    a.onEvent = nullptr;
    journal.clear();
    EventManager::Dispatch<EventType::UPDATETUJIANRED>();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:13", "b:13"}));
}

TEST_F(EventManagerTest, FreeFunctionHandlersCompareByFunction)
{
    // Plain functions have no receiver to hold state, and a local struct cannot use the test's
    // ordinary locals, so the count is static. It is set to zero separately because a static keeps
    // its value if the test is repeated.
    static int calls = 0;
    calls = 0;
    struct F {
        static void One(const EventData&) { ++calls; }
        // The steps of 1 and 10 make the total tell who ran: 10 is Two alone, 11 would be both,
        // and 1 would be One alone.
        static void Two(const EventData&) { calls += 10; }
    };
    EventManager::addEventListener(EventType::UPDATEAPPVERSION, EventHandler(&F::One));
    EventManager::addEventListener(EventType::UPDATEAPPVERSION, EventHandler(&F::Two));
    EventManager::removeEventListener(EventType::UPDATEAPPVERSION, EventHandler(&F::One));
    EventManager::Dispatch<EventType::UPDATEAPPVERSION>();
    EXPECT_EQ(calls, 10);
}

// A component that forgot to unregister: the bus must not call into it once it is gone.
class ForgetfulListener : public engine::Component {
public:
    // Static, so it can still be read after the component itself has been destroyed.
    static inline int heard = 0;
    void Hear(const EventData&) { ++heard; }
};

TEST_F(EventManagerTest, DestroyedReceiverIsSkippedLoggedAndDropped)
{
    // Gives the node created next a fresh scene to live in.
    engine::SceneManager::Reset("EventTest");
    engine::Node* node = engine::Node::Create("listener");
    auto* listener = node->AddComponent<ForgetfulListener>();
    ForgetfulListener::heard = 0;
    Listener other = Make("other");
    EventManager::addEventListener(EventType::UPDATEGOLDEVENT, EventHandler(listener, &ForgetfulListener::Hear));
    EventManager::addEventListener(EventType::UPDATEGOLDEVENT, other.Handler());
    EventManager::Dispatch<EventType::UPDATEGOLDEVENT>();
    EXPECT_EQ(ForgetfulListener::heard, 1);

    engine::Destroy(node);
    // Destroy alone leaves the removal pending; the flush carries it out, so the receiver is
    // really gone before the next dispatch.
    engine::Engine::FlushDestroyed();
    // Starts after the flush, so only lines logged by the two dispatches are counted.
    engine::LogCapture log;
    EventManager::Dispatch<EventType::UPDATEGOLDEVENT>();
    EventManager::Dispatch<EventType::UPDATEGOLDEVENT>();
    EXPECT_EQ(ForgetfulListener::heard, 1);
    // Two dispatches but one line: the first finds the dead receiver, logs it and drops the
    // handler, and the second has nothing left to report.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(EventManager::Find(EventType::UPDATEGOLDEVENT)->Count(), 1u);
    // One line from before the destruction and two from after it, so the dead handler ahead of
    // `other` does not end the dispatch.
    EXPECT_EQ(journal, (std::vector<std::string>{"other:10", "other:10", "other:10"}));
    // The fixture clears only the bus, so the scene has to be cleared here.
    engine::SceneManager::Reset();
}

}  // namespace
