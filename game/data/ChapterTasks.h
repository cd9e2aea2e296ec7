#pragma once
// The chapter tasks kept in the map record (SceneData::chapterTaskDatas): their bookkeeping.
// None of the operations saves: the record is written by the player action they are part of
// (data/PlayerAction.h).
#include "config/ConfigRows.h"
#include "data/SceneData.h"

#include <vector>

class ChapterTasks {
public:
    // Tasks of this kind are done by merging: making `jindu` of the item the row names as icon.
    static constexpr int kMadeItemTask = 2;

    // Fills the tasks from the scene's rows: a row without a task in the record gets one (a new
    // chapter all of them, a chapter grown since the record was saved its new rows); locked (2)
    // when it waits for another task, else open (0).
    static void InitChapterTask(SceneData& data, const std::vector<const ChapterTaskInfo*>& rows);
    static ChapterTaskData* GetChapterTaskData(SceneData& data, int id);
    static const ChapterTaskData* GetChapterTaskData(const SceneData& data, int id);
    // Progress + 1 on every task of that id; reaching the target sets state 1 and dispatches
    // COMPLETETASKEVENT.
    static void CompleteTaskById(SceneData& data, int id);
    // Sets the state of every task of that id, dispatching COMPLETETASKEVENT for each.
    static void UpdateTaskState(SceneData& data, int id, int state);
    // A merge made `count` of `itemid`: every unlocked made-item task for that item in progress
    // advances (a locked one whose prerequisite is done unlocks first; a finished one stays as it
    // is), reaching its target it waits for its reward and COMPLETETASKEVENT is dispatched.
    static void CountMadeItem(SceneData& data, const std::vector<const ChapterTaskInfo*>& rows, int itemid, int count);
    static bool GetTaskIsCompete(const SceneData& data, int taskid);
    static bool IsHaveTaskReward(const SceneData& data);
    static int GetCompleteTask(const SceneData& data);
};
