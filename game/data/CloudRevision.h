#pragma once
// What this device knows of the cloud copy of its progress ("cloudrevision"): for which account,
// at which revision of the server's copy this device last downloaded or uploaded it (the base its
// next upload names), and this device's id on the server. The server stores an upload only when
// its base is the current revision, so a device that has not seen the newest copy cannot
// overwrite it.
#include "engine/json/JsonRecord.h"

#include <string>

struct CloudRevision {
    static constexpr const char* kKey = "cloudrevision";

    // The account `revision` belongs to; 0 until this device compared its progress with the
    // server's (a first start, a damaged or wiped store): nothing is uploaded before that.
    int userid = 0;
    // The server's revision of the account's copy; 0 when the account had none.
    int revision = 0;
    // False when the server answered without revisions (an older server): uploads then go
    // without a base, as they always did.
    bool serverRevisions = true;
    // The local data was wiped by the player: the next cloud copy found is offered as a choice
    // even though this device then holds a new player's record.
    bool askAfterWipe = false;
    // Digest of the player record as last uploaded or found equal to the cloud copy: an
    // unchanged record is not uploaded again (a revision per real change only).
    std::string syncedDigest;
    // Random, made once per store. Not the device uuid: that one signs the guest in.
    std::string deviceId;

    bool operator==(const CloudRevision&) const = default;
};
ST_JSON_RECORD(CloudRevision, userid, revision, serverRevisions, askAfterWipe, syncedDigest, deviceId)

inline bool CheckRanges(const CloudRevision& record, std::string& error)
{
    constexpr std::size_t kMaxText = 64;
    if (record.userid < 0 || record.revision < 0) {
        error = "userid or revision below 0";
        return false;
    }
    if (record.syncedDigest.size() > kMaxText || record.deviceId.size() > kMaxText) {
        error = "syncedDigest or deviceId longer than 64";
        return false;
    }
    return true;
}
