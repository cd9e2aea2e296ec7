/*
 * Raises a scene's progress counters to zero where negative, in place, appending each change to
 * the caller's text, which stays as it was when none is negative.
 */
#include "data/SceneData.h"

namespace {

void RaiseToZero(int& value, const std::string& field, std::string& changes)
{
    if (value >= 0) return;
    if (!changes.empty()) changes += ", ";
    // Built before value is overwritten, so the old number is kept: -3 gives "opentilenum -3 ->
    // 0".
    changes += field + " " + std::to_string(value) + " -> 0";
    value = 0;
}

}  // namespace

void ClampToValid(SceneData& scene, std::string& changes)
{
    RaiseToZero(scene.unlocktileenergies, "unlocktileenergies", changes);
    RaiseToZero(scene.currentkillid, "currentkillid", changes);
    RaiseToZero(scene.opentilenum, "opentilenum", changes);
    RaiseToZero(scene.repairLine, "repairLine", changes);
    for (ChapterTaskData& task : scene.chapterTaskDatas) {
        RaiseToZero(task.completenum, "task " + std::to_string(task.taskId) + " completenum", changes);
    }
}
