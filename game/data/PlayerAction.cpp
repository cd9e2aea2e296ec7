/*
 * Counts open actions; when the last one ends, the changed records are staged before its
 * transaction commits.
 */
#include "data/PlayerAction.h"

#include "data/GameDataManager.h"

PlayerAction::PlayerAction() { ++depth_; }

PlayerAction::~PlayerAction() { Commit(); }

bool PlayerAction::Commit()
{
    // After an explicit Commit the destructor stops here, so depth_ drops once per action.
    if (ended_) return true;
    ended_ = true;
    if (--depth_ == 0) {
        if (GameDataManager* data = GameDataManager::Instance()) data->StageChangedRecords();
    }
    return transaction_.Commit();
}
