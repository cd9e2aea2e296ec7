/*
 * Keeps the progress of chapter tasks inside the SceneData passed in; the class holds no state of
 * its own. InitChapterTask must have added a task before the other operations can affect it, since
 * they skip unknown ids. A task counts completenum up to neednum, and a state of 1 means that its
 * reward is waiting. Changes to that state are announced through COMPLETETASKEVENT.
 */
#include "data/ChapterTasks.h"

#include "framework/EventManager.h"

#include <algorithm>

void ChapterTasks::InitChapterTask(SceneData& data, const std::vector<const ChapterTaskInfo*>& rows)
{
    for (const ChapterTaskInfo* row : rows) {
        // A task already in the record is left alone, so repeated calls keep its progress and also
        // its old neednum, even if the row's jindu has changed since.
        if (!row || GetChapterTaskData(data, row->id)) continue;
        ChapterTaskData task;
        task.taskId = row->id;
        task.completenum = 0;
        task.neednum = row->jindu;
        task.openstoryid = row->chufaJuqing;
        task.state = row->needTask != 0 ? 2 : 0;
        data.chapterTaskDatas.push_back(task);
    }
}

// The cast only removes the const added for the shared search; data itself is not const here. The
// pointer goes stale when InitChapterTask appends to the vector.
ChapterTaskData* ChapterTasks::GetChapterTaskData(SceneData& data, int id)
{
    return const_cast<ChapterTaskData*>(GetChapterTaskData(static_cast<const SceneData&>(data), id));
}

const ChapterTaskData* ChapterTasks::GetChapterTaskData(const SceneData& data, int id)
{
    for (const ChapterTaskData& task : data.chapterTaskDatas) {
        if (task.taskId == id) return &task;
    }
    return nullptr;
}

void ChapterTasks::CompleteTaskById(SceneData& data, int id)
{
    for (ChapterTaskData& task : data.chapterTaskDatas) {
        if (task.taskId != id) continue;
        task.completenum += 1;
        if (task.completenum >= task.neednum) {
            task.state = 1;
            EventManager::Dispatch<EventType::COMPLETETASKEVENT>();
        }
    }
}

void ChapterTasks::UpdateTaskState(SceneData& data, int id, int state)
{
    for (ChapterTaskData& task : data.chapterTaskDatas) {
        if (task.taskId != id) continue;
        task.state = state;
        EventManager::Dispatch<EventType::COMPLETETASKEVENT>();
    }
}

void ChapterTasks::CountMadeItem(SceneData& data, const std::vector<const ChapterTaskInfo*>& rows, int itemid, int count)
{
    if (count <= 0) return;
    for (const ChapterTaskInfo* row : rows) {
        if (!row || row->type != kMadeItemTask || row->icon != itemid) continue;
        ChapterTaskData* task = GetChapterTaskData(data, row->id);
        if (!task) continue;
        // Unlocking happens before the state test, so the merge that finds the prerequisite done
        // already counts towards this task.
        if (task->state == 2 && (row->needTask == 0 || GetTaskIsCompete(data, row->needTask))) task->state = 0;
        if (task->state != 0) continue;
        // Progress is capped at the target: 3 of 5 plus a count of 4 gives 5.
        task->completenum = std::min(task->neednum, task->completenum + count);
        if (task->completenum >= task->neednum) {
            task->state = 1;
            EventManager::Dispatch<EventType::COMPLETETASKEVENT>();
        }
    }
}

// Compares the counters and ignores state, so a finished task satisfies its dependants whether or
// not its reward was taken. An unknown id counts as not done.
bool ChapterTasks::GetTaskIsCompete(const SceneData& data, int taskid)
{
    for (const ChapterTaskData& task : data.chapterTaskDatas) {
        if (task.taskId == taskid) return task.completenum >= task.neednum;
    }
    return false;
}

bool ChapterTasks::IsHaveTaskReward(const SceneData& data)
{
    return std::any_of(data.chapterTaskDatas.begin(), data.chapterTaskDatas.end(),
                       [](const ChapterTaskData& t) { return t.state == 1; });
}

int ChapterTasks::GetCompleteTask(const SceneData& data)
{
    return static_cast<int>(std::count_if(data.chapterTaskDatas.begin(), data.chapterTaskDatas.end(),
                                          [](const ChapterTaskData& t) { return t.state == 1 || t.state == 3; }));
}
