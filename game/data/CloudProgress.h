#pragma once
// This device's side of the cloud copy of its progress: the revision record (data/CloudRevision.h)
// and the changes a download leads to. Each is one commit of the store (data/PlayerAction.h), so a
// kill never lets a later start upload over a cloud copy the player has not chosen against.
#include "data/CloudRevision.h"
#include "data/GameServerData.h"
#include "data/PlayerData.h"

#include <string>

class CloudProgress {
public:
    // The stored record; defaults (never compared) when there is none or it cannot be read.
    static CloudRevision Load();
    static bool Save(const CloudRevision& record);
    // This device's id on the server: 32 random hex digits made on first use and kept.
    static std::string DeviceId();

    // A player who has won, earned and bought nothing yet: the record of a first start.
    static bool IsNewPlayer(const PlayerData& player);

    // The cloud copy's player record replaces the local one (the map stays this device's), and
    // the base becomes its revision. `digest` is that of the cloud copy's player record.
    static bool TakeCloudCopy(const GameServerData& cloud, int userid, int revision, const std::string& digest);
    // The cloud copy is parked under "gameserverdata" for the player's choice, marked pending,
    // and the base becomes its revision (the choice settles which side the next upload carries).
    // `digest` is that of the cloud copy's player record.
    static bool ParkCloudCopy(const GameServerData& cloud, int userid, int revision, const std::string& digest);
    // The base after an accepted upload, or a download that left this device as it was.
    static bool StoreRevision(int userid, int revision, bool serverRevisions, const std::string& digest);
    // After the player wiped the local data: nothing compared yet, and the next cloud copy found
    // is offered rather than taken.
    static bool MarkWiped();

    // Whether a cloud copy waits for the player's choice.
    static bool IsChoicePending();
    static bool SetChoicePending(bool pending);
};
