// The map state's stored form and bookkeeping, on the live record of a started GameDataManager.
#include "MapTestSupport.h"

#include "map/MapData.h"
#include "map/SceneDataOps.h"

#include "data/ChapterTasks.h"
#include "data/PlayerAction.h"

#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"

#include <clocale>

namespace {

// Builds a map record whose two text fields both come from one cell, with the cell's x and y
// reused as the world position. Cell (1, 1) therefore reads back as world point (1, 1, 0). Item id
// 0 stands for an empty cell; the defaults give an open cell with no unlock cost.
SceneItemData Record(Cell cell, int itemid, bool isopen = true, int cost = 0)
{
    SceneItemData r;
    r.itemid = itemid;
    r.localpos = SceneDataOps::CellText(cell);
    r.isopen = isopen;
    r.worldpos = SceneDataOps::PositionText(glm::vec3(cell.x, cell.y, 0.0f));
    r.unlockenergies = cost;
    return r;
}

}  // namespace

TEST_F(MapTest, TextFormsAreFixedWhateverTheLocale)
{
    // A locale with a decimal comma must not leak into the stored texts.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because the pointer setlocale returns may be overwritten by the next setlocale call.
    const std::string keep = previous ? previous : "C";
    // On a machine without this locale the call returns null and changes nothing, so the cases
    // below then run under the locale already set.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    struct Case {
        glm::vec3 position;
        const char* text;
        glm::vec2 readBack;
    };
    // Each coordinate is rounded to one decimal when the text is made, so reading back gives the
    // rounded value: 1.26 becomes 1.3. In the third case -0.04 rounds to zero and must print as
    // 0.0, without a minus sign.
    const Case cases[] = {
        {{1.5f, -0.8f, 0.0f}, "(1.5, -0.8, 0.0)", {1.5f, -0.8f}},
        {{1.26f, -0.74f, 0.0f}, "(1.3, -0.7, 0.0)", {1.3f, -0.7f}},
        {{-0.04f, 12.0f, -3.0f}, "(0.0, 12.0, -3.0)", {0.0f, 12.0f}},
        {{-17.95f, 0.05f, 0.0f}, "(-18.0, 0.1, 0.0)", {-18.0f, 0.1f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SceneDataOps::PositionText(c.position), c.text);
        // The second argument supplies the z of the result. The third case has -3.0 in its text
        // and still reads back at z 0.
        const auto back = SceneDataOps::ParsePosition(c.text, 0.0f);
        ASSERT_TRUE(back.has_value()) << c.text;
        EXPECT_NEAR(back->x, c.readBack.x, 1e-5f);
        EXPECT_NEAR(back->y, c.readBack.y, 1e-5f);
        EXPECT_EQ(back->z, 0.0f);
    }
    std::setlocale(LC_NUMERIC, keep.c_str());

    EXPECT_EQ(SceneDataOps::CellText({3, -2, 0}), "3,-2,0");
    EXPECT_EQ(SceneDataOps::ParseCell("3,-2,0"), (Cell{3, -2, 0}));
    EXPECT_EQ(SceneDataOps::ParseCell("3,-2,7"), (Cell{3, -2, 0}));  // the third field is never read
    // A wrong separator or a field that is no number gives an empty optional, so a bad text can't
    // pass for cell (0, 0).
    EXPECT_FALSE(SceneDataOps::ParseCell("3;-2;0").has_value());
    EXPECT_FALSE(SceneDataOps::ParseCell("a,b,0").has_value());

    // A bundle reads back at z −1, a cell record at z 0.
    SceneFloatData bundle{{1010}, "(2.0, 3.0, -3.0)"};
    EXPECT_EQ(SceneDataOps::GetWorldPos(bundle), glm::vec3(2.0f, 3.0f, -1.0f));
    EXPECT_EQ(SceneDataOps::GetWorldPos(Record({1, 1, 0}, 0)), glm::vec3(1.0f, 1.0f, 0.0f));
}

TEST_F(MapTest, StoredFormKeepsKeysInOrderAndQuantisesPositions)
{
    // An untouched scene still writes every key at its default. The comparison covers the whole
    // text, so a renamed, reordered or added key fails here.
    SceneData fresh;
    const std::string freshText = engine::json::ToJsonText(fresh);
    EXPECT_EQ(freshText,
              "{\"sceneItemDatas\":[],\"opentiles\":[],\"openclouds\":[],\"sceneFloatDatas\":[],"
              "\"unlocktileenergies\":0,\"killsmallmonsters\":[],\"currentkillid\":0,\"opentilenum\":0,"
              "\"openmaxclound\":0,\"repairLine\":0,\"crossbowstate\":0,\"monsterbosskilled\":false,"
              "\"chapterTaskDatas\":[]}");

    SceneItemData cell = Record({1, 0, 0}, 1010, false, 20);
    // Replaces the whole-number position from Record with one that needs rounding: (1.26, -0.74)
    // is already "(1.3, -0.7, 0.0)" in the record before anything is saved.
    cell.worldpos = SceneDataOps::PositionText({1.26f, -0.74f, 0.0f});
    Scene().sceneItemDatas = {cell};
    // 0.25 is an exact half in binary, so the expected 0.3 pins a half being rounded up here, not
    // to the even digit.
    Scene().sceneFloatDatas = {SceneFloatData{{1010, 1020}, SceneDataOps::PositionText({0.5f, 0.25f, -3.0f})}};
    GameDataManager::Instance()->SaveRecords();

    const std::string text = StoredSceneText();
    EXPECT_NE(text.find("{\"itemid\":1010,\"localpos\":\"1,0,0\",\"isopen\":false,\"worldpos\":\"(1.3, -0.7, 0.0)\","
                        "\"unlockenergies\":20}"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("{\"itemids\":[1010,1020],\"worldpos\":\"(0.5, 0.3, -3.0)\"}"), std::string::npos) << text;
    // Only the cells and bundles were replaced above, so the tasks filled in by the start-up load
    // are still there to be saved.
    EXPECT_NE(text.find("\"taskId\":101,\"completenum\":0,\"state\":0,\"neednum\":1,\"openstoryid\":1001"), std::string::npos)
        << text;

    const auto stored = StoredScene();
    ASSERT_TRUE(stored.has_value());
    // Positions are held as text, so a save and load compares equal with no tolerance. Floats
    // appear only once GetWorldPos parses the text, hence the small margins below.
    EXPECT_EQ(*stored, Scene());
    const glm::vec3 back = SceneDataOps::GetWorldPos(stored->sceneItemDatas[0]);
    EXPECT_NEAR(back.x, 1.3f, 1e-5f);
    EXPECT_NEAR(back.y, -0.7f, 1e-5f);
}

TEST_F(MapTest, SwitchDataMovesCellAndPositionTextsWithTheRecords)
{
    Scene().sceneItemDatas = {Record({0, 0, 0}, 1010), Record({2, 1, 0}, 0, true, 5)};
    // Records from configuration may carry any third field; a switch rewrites it as 0.
    Scene().sceneItemDatas[1].localpos = "2,1,0";

    ASSERT_TRUE(SceneDataOps::SwitchData(Scene(), {0, 0, 0}, {0.0f, 0.0f, 0.0f}, {2, 1, 0}, {1.28f, 1.92f, 0.0f}));
    // The records are picked by index, because a switch keeps their order and rewrites only their
    // texts. Index 0 is still the 1010 record, now standing on (2, 1), and index 1 is the empty
    // one, now on (0, 0).
    const SceneItemData& a = Scene().sceneItemDatas[0];
    const SceneItemData& b = Scene().sceneItemDatas[1];
    EXPECT_EQ(a.itemid, 1010);
    EXPECT_EQ(a.localpos, "2,1,0");
    EXPECT_EQ(a.worldpos, "(1.3, 1.9, 0.0)");
    EXPECT_EQ(b.itemid, 0);
    EXPECT_EQ(b.localpos, "0,0,0");
    EXPECT_EQ(b.worldpos, "(0.0, 0.0, 0.0)");
    EXPECT_EQ(b.unlockenergies, 5);  // the cost moves with its record
    EXPECT_EQ(SceneDataOps::GetSceneItemDataByLocal(Scene(), {2, 1, 0}), &a);

    engine::LogCapture log;
    // The first cell has a record and (9, 9) has none. The switch must refuse as a whole and name
    // the cell it could not find in the log.
    EXPECT_FALSE(SceneDataOps::SwitchData(Scene(), {0, 0, 0}, {}, {9, 9, 0}, {}));
    EXPECT_TRUE(log.Contains("9,9,0"));
    EXPECT_EQ(a.localpos, "2,1,0");  // nothing changed
}

TEST_F(MapTest, CellLookupsFollowRecordOrder)
{
    Scene().sceneItemDatas = {Record({0, 0, 0}, 0, false), Record({1, 0, 0}, 1010), Record({2, 0, 0}, 0),
                              Record({3, 0, 0}, 0, false)};
    // Empty means item id 0 and nothing else: the locked cells (0, 0) and (3, 0) are listed beside
    // the open (2, 0), in record order.
    EXPECT_EQ(SceneDataOps::GetEmptyItemLocals(Scene()), (std::vector<Cell>{{0, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    EXPECT_EQ(SceneDataOps::GetNextOpenTile(Scene()), (Cell{0, 0, 0}));  // a locked (0, 0) like any other
    SceneDataOps::UpdateSceneItemData(Scene(), {1, 0, 0}, 0);
    EXPECT_EQ(Scene().sceneItemDatas[1].itemid, 0);
    for (SceneItemData& r : Scene().sceneItemDatas) r.isopen = true;
    EXPECT_FALSE(SceneDataOps::GetNextOpenTile(Scene()).has_value());
    EXPECT_EQ(SceneDataOps::GetSceneItemDataByLocal(Scene(), {5, 5, 0}), nullptr);
    // False although the loop above has just opened the record of this cell, so the answer does
    // not come from the record's isopen flag.
    EXPECT_FALSE(SceneDataOps::MapTileIsOpen(Scene(), "0,0,0"));

    // A broken cell text is reported once and never matches a cell.
    Scene().sceneItemDatas[2].localpos = "broken";
    engine::LogCapture log;
    // All four records are empty by now, since (1, 0) was cleared above. Leaving out the broken
    // one gives 3.
    EXPECT_EQ(SceneDataOps::GetEmptyItemLocals(Scene()).size(), 3u);
    EXPECT_EQ(SceneDataOps::GetEmptyItemLocals(Scene()).size(), 3u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(MapTest, CloudsMonstersAndOpenedCellsCount)
{
    Scene().openmaxclound = 3;
    Scene().opentilenum = 5;
    // Opening cloud 3 while the counter stands at 3 moves it to 4 and starts the count of opened
    // cells again from 0.
    SceneDataOps::AddOpenCloud(Scene(), 3);
    EXPECT_EQ(Scene().openmaxclound, 4);
    EXPECT_EQ(Scene().opentilenum, 0);
    Scene().opentilenum = 2;
    // The counter is already past cloud 3, so a repeat must change nothing; the 2 set just above
    // would be lost if the count were reset again.
    SceneDataOps::AddOpenCloud(Scene(), 3);
    EXPECT_EQ(Scene().openmaxclound, 4);
    EXPECT_EQ(Scene().opentilenum, 2);
    EXPECT_TRUE(SceneDataOps::CloudIsOpen(Scene(), 3));
    EXPECT_FALSE(SceneDataOps::CloudIsOpen(Scene(), 4));

    SceneDataOps::AddKillSmallMonster(Scene(), 1);
    // The repeated kill must not add a second entry.
    SceneDataOps::AddKillSmallMonster(Scene(), 1);
    EXPECT_EQ(Scene().killsmallmonsters, std::vector<int>{1});
    EXPECT_TRUE(SceneDataOps::MonsterIsKill(Scene(), 1));

    events.clear();
    SceneDataOps::AddOpenTileNunm(Scene());
    EXPECT_EQ(Scene().opentilenum, 3);
    // Comparing the whole list shows that the event is sent once and that no other event goes with
    // it.
    EXPECT_EQ(events, std::vector<EventType>{EventType::OPENTILEEVENT});
}

TEST_F(MapTest, ChapterTasksCompleteAndReport)
{
    // The shipped start-up filled the tasks of scene 1: 101 open, the rest locked.
    ASSERT_FALSE(Scene().chapterTaskDatas.empty());
    const std::size_t count = Scene().chapterTaskDatas.size();
    ChapterTasks::InitChapterTask(Scene(), data_->gameConfig.GetChapterTaskByScene(1));
    EXPECT_EQ(Scene().chapterTaskDatas.size(), count);  // a record with every task gains none
    // A record saved before the chapter grew gains the new rows and keeps its own progress.
    auto& tasks = Scene().chapterTaskDatas;
    // Taking out 109 imitates the older save. State 3 on the first task is the progress that must
    // survive the refill.
    std::erase_if(tasks, [](const ChapterTaskData& t) { return t.taskId == 109; });
    tasks.front().state = 3;
    ChapterTasks::InitChapterTask(Scene(), data_->gameConfig.GetChapterTaskByScene(1));
    ASSERT_EQ(tasks.size(), count);
    EXPECT_EQ(tasks.front().state, 3);
    EXPECT_EQ(tasks.back().taskId, 109);
    EXPECT_EQ(tasks.back().state, 0);
    tasks.front().state = 0;

    // Fetched only after the erase and refill above, since either can move the vector's elements
    // and leave an earlier pointer dangling.
    ChapterTaskData* task = ChapterTasks::GetChapterTaskData(Scene(), 101);
    ASSERT_NE(task, nullptr);
    // A target of two separates progress from completion: the first call reaches 1 of 2 and leaves
    // state 0 with no event, the second reaches 2 of 2 and gives state 1 with one event.
    task->neednum = 2;
    task->state = 0;
    GameDataManager::Instance()->SaveRecords();

    struct Step {
        int expectState;
        int expectEvents;
    };
    const Step steps[] = {{0, 0}, {1, 1}};
    for (const Step& step : steps) {
        events.clear();
        {
            // The inner block makes the action's destructor run before the checks below read the
            // stored scene.
            PlayerAction action;  // the story object's action the task is part of
            ChapterTasks::CompleteTaskById(Scene(), 101);
        }
        EXPECT_EQ(task->state, step.expectState);
        EXPECT_EQ(CountEvents(EventType::COMPLETETASKEVENT), step.expectEvents);
        ASSERT_TRUE(StoredScene().has_value());
        EXPECT_EQ(StoredScene()->chapterTaskDatas.front(), *task);
    }
    EXPECT_TRUE(ChapterTasks::GetTaskIsCompete(Scene(), 101));
    EXPECT_TRUE(ChapterTasks::IsHaveTaskReward(Scene()));
    EXPECT_EQ(ChapterTasks::GetCompleteTask(Scene()), 1);

    // A collected task that reaches its target again is set back to 1.
    task->state = 3;
    ChapterTasks::CompleteTaskById(Scene(), 101);
    EXPECT_EQ(task->state, 1);

    // No task of that id: nothing changes.
    const SceneData before = Scene();
    ChapterTasks::CompleteTaskById(Scene(), 999);
    EXPECT_EQ(Scene(), before);

    events.clear();
    // The event is sent for a state set to 0 too, so a listener can't take it to mean that a task
    // was completed.
    ChapterTasks::UpdateTaskState(Scene(), 102, 0);
    EXPECT_EQ(ChapterTasks::GetChapterTaskData(Scene(), 102)->state, 0);
    EXPECT_EQ(CountEvents(EventType::COMPLETETASKEVENT), 1);
    EXPECT_FALSE(ChapterTasks::GetTaskIsCompete(Scene(), 999));
    EXPECT_EQ(ChapterTasks::GetCompleteTask(SceneData{}), 0);
}

TEST_F(MapTest, FloatingBundlesAreFoundAndRemovedByValue)
{
    const SceneFloatData a{{1010, 1011}, "(1.0, 1.0, -3.0)"};
    const SceneFloatData b{{501}, "(2.0, 1.0, -3.0)"};
    SceneDataOps::AddSceneFloatData(Scene(), a);
    SceneDataOps::AddSceneFloatData(Scene(), b);
    ASSERT_NE(SceneDataOps::FindSceneFloatData(Scene(), b), nullptr);
    // The argument is the test's own object, not the stored one, so the match is by content. The
    // second call finds no equal bundle left and returns false.
    EXPECT_TRUE(SceneDataOps::RemoveSceneFloatData(Scene(), a));
    EXPECT_FALSE(SceneDataOps::RemoveSceneFloatData(Scene(), a));
    EXPECT_EQ(Scene().sceneFloatDatas, std::vector<SceneFloatData>{b});
}

TEST_F(MapTest, NearestEmptySearchFollowsDistanceThenOffsetOrder)
{
    struct Case {
        const char* name;
        Cell start;
        std::vector<Cell> empty;
        std::vector<Cell> occupied;
        int n;
        std::vector<Cell> expect;
    };
    // Distance is the larger of the x and y differences, so a diagonal step counts as one: (1, 1)
    // is at distance 1 and comes before (2, 0) at distance 2. When five are asked for and three
    // exist, the result is just those three.
    const std::vector<Case> cases = {
        {"empty start comes first", {0, 0, 0}, {{0, 0, 0}, {1, 0, 0}}, {}, 1, {{0, 0, 0}}},
        {"distance before offset order", {0, 0, 0}, {{2, 0, 0}, {1, 1, 0}}, {{0, 0, 0}}, 2, {{1, 1, 0}, {2, 0, 0}}},
        {"first offset wins a tie", {0, 0, 0}, {{0, 1, 0}, {1, 0, 0}}, {{0, 0, 0}}, 1, {{1, 0, 0}}},
        {"fewer empty records than asked",
         {0, 0, 0},
         {{3, 3, 0}, {-1, 0, 0}, {0, -2, 0}},
         {{0, 0, 0}},
         5,
         {{-1, 0, 0}, {0, -2, 0}, {3, 3, 0}}},
        {"zero asked", {0, 0, 0}, {{1, 0, 0}}, {}, 0, {}},
        {"no empty record", {0, 0, 0}, {}, {{0, 0, 0}}, 3, {}},
        // Within distance 2 the order follows the parents' queue order: (1,0) then (-1,0) then
        // (0,1) ... so (2,0) (child of (1,0)) before (-2,0) (child of (-1,0)) before (0,2).
        {"layer order follows parents", {0, 0, 0}, {{0, 2, 0}, {-2, 0, 0}, {2, 0, 0}}, {}, 3, {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}}},
        {"away from the origin, unconfigured cells walked",
         {10, -4, 0},
         {{12, -4, 0}, {8, -6, 0}},
         {},
         2,
         {{12, -4, 0}, {8, -6, 0}}},
    };
    for (const Case& c : cases) {
        SceneData data;
        // The empty records go in as the case lists them, often not in the expected order, so a
        // search that merely followed record order would fail.
        for (const Cell& cell : c.empty) data.sceneItemDatas.push_back(Record(cell, 0));
        for (const Cell& cell : c.occupied) data.sceneItemDatas.push_back(Record(cell, 1010));
        EXPECT_EQ(NearestEmptySearch(data, c.start, c.n).Run(), c.expect) << c.name;
    }
}

TEST_F(MapTest, NearestEmptySearchOnTheShippedMapFindsEveryEmptyCellByDistance)
{
    SceneData data;
    for (const MapTileConfig* row : data_->gameConfig.GetMapTileConfigs(1)) {
        SceneItemData r;
        r.localpos = row->pos();
        r.itemid = row->itemId();
        data.sceneItemDatas.push_back(r);
    }
    const std::vector<Cell> empties = SceneDataOps::GetEmptyItemLocals(data);
    // The limit has to be at least the number of empty cells on the shipped map, or the size check
    // below would fail on a correct search.
    const std::vector<Cell> found = NearestEmptySearch(data, {0, 0, 0}, 1000).Run();
    ASSERT_EQ(found.size(), empties.size());
    for (std::size_t i = 1; i < found.size(); ++i) {
        // The start is the origin, so this maximum is the distance itself. Equal neighbours are
        // allowed, as many cells share a distance.
        EXPECT_LE(std::max(std::abs(found[i - 1].x), std::abs(found[i - 1].y)),
                  std::max(std::abs(found[i].x), std::abs(found[i].y)));
    }
}

TEST_F(MapTest, MergesCountTowardsUnlockedMadeItemTasksOnly)
{
    const auto rows = data_->gameConfig.GetChapterTaskByScene(1);
    // Writes straight into the live task, which must exist. The cases share one scene, so each
    // sets both its task and the prerequisite 102 again before counting.
    auto setTask = [this](int id, int state, int done) {
        ChapterTaskData* task = ChapterTasks::GetChapterTaskData(Scene(), id);
        task->state = state;
        task->completenum = done;
    };
    // 109 (a tulip, open from the start), 110 (two croissants, behind 102).
    struct Case {
        // Task states are 0 in progress, 1 complete, 2 locked and 3 collected. With 102 at state
        // 3, a locked 110 opens and counts the same merge: 2 becomes 0 and progress is 1 of 2.
        // Making three at once stops at the target, 2, and sends one event.
        const char* what;
        int task, state, done, prerequisiteState;
        int item, made;
        int expectState, expectDone, expectEvents;
    } const cases[] = {
        {"in progress, reaches its target", 109, 0, 0, 0, 1012, 1, 1, 1, 1},
        {"another item does not count", 109, 0, 0, 0, 1011, 1, 0, 0, 0},
        {"locked, prerequisite not done", 110, 2, 0, 0, 1022, 1, 2, 0, 0},
        {"locked, prerequisite done: unlocks and counts", 110, 2, 0, 3, 1022, 1, 0, 1, 0},
        {"two at once reach the target of two", 110, 0, 0, 3, 1022, 3, 1, 2, 1},
        {"collected stays collected", 109, 3, 1, 0, 1012, 1, 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setTask(c.task, c.state, c.done);
        setTask(102, c.prerequisiteState, c.prerequisiteState == 3 ? 1 : 0);
        events.clear();
        ChapterTasks::CountMadeItem(Scene(), rows, c.item, c.made);
        const ChapterTaskData* task = ChapterTasks::GetChapterTaskData(Scene(), c.task);
        EXPECT_EQ(task->state, c.expectState);
        EXPECT_EQ(task->completenum, c.expectDone);
        EXPECT_EQ(CountEvents(EventType::COMPLETETASKEVENT), c.expectEvents);
    }
}

TEST(CloudRewardText, ParsesToOneItemPerCopyOrNothing)
{
    struct Case {
        const char* text;
        std::vector<int> items;
        bool logged;
    };
    // A bad entry voids the whole text: "1060,x;1010,1" yields nothing, although its second entry
    // is sound. Spaces, a trailing semicolon and a count of 0 are accepted without a log line,
    // while a count of 100000 is refused although it is a number.
    const Case cases[] = {
        {"1060,2;1010,1", {1060, 1060, 1010}, false},
        {" 1061 , 1 ; 1020,0;", {1061}, false},
        {"", {}, false},
        {"1060,x;1010,1", {}, true},
        {"1060", {}, true},
        {"1060,100000", {}, true},
        {"-5,1", {}, true},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the line count below belongs to that text alone.
        engine::LogCapture log;
        EXPECT_EQ(MapData::CloudReward(c.text), c.items) << c.text;
        EXPECT_EQ(log.Lines().size(), c.logged ? 1u : 0u) << c.text;
    }
}
