#pragma once
// Keeps this device's progress and the cloud copy from overwriting each other.
//
// Every upload names the revision of the cloud copy this device last downloaded or uploaded (its
// base, kept in data/CloudRevision.h) and this device's id; the server stores it only on that
// base and otherwise refuses it as stale (error 1008). The cloud copy is compared with the base
// at every start once there is an account, at every resume and after every stale refusal:
//   - the same revision, or the same record: nothing to do;
//   - a copy this device uploaded itself (its answer was lost): this device is newer, keep it;
//   - a new player's copy: keep this device's;
//   - this device holds a new player's record (a first start, a damaged store): take the copy;
//   - otherwise the copy is parked for the player's choice ("CoverData"), offered on the map,
//     once per cloud revision, and nothing is uploaded until the player has chosen.
// Until this device has compared its progress with the account's cloud copy (a first start, a
// damaged or wiped store, another account) nothing is uploaded either. A server that answers
// without revisions is used as it always was (uploads without a base, last writer wins).
//
// Owned by NetManager, whose routines carry its requests; main thread only.
#include "engine/core/Ref.h"

#include <optional>
#include <string>

class NetManager;
class UIManager;
struct NetAnswer;

class CloudSync {
public:
    // One upload as it was sent: whose, and the digest of the record it carried.
    struct Upload {
        std::string body;
        int userid = 0;
        std::string digest;
    };

    static constexpr long long kConflictCode = 1008;
    static constexpr long long kTooManyModulesCode = 1009;
    static constexpr const char* kChoicePanel = "CoverData";

    explicit CloudSync(NetManager& net) : net_(net) {}

    // Asks the server for the account's cloud copy and compares it with this device's base.
    // Nothing without an account or the header set; asked while a check runs, it runs again
    // after that one.
    void Check();
    // The upload of the player record, or nothing when this device must not upload now (no
    // account, no headers, a choice pending, not compared yet, nothing changed). `mayCheck`:
    // a device that has not compared yet asks for the cloud copy and uploads once it has.
    std::optional<Upload> PrepareUpload(bool mayCheck);
    // What the server said to an upload. `mayCheck`: a stale refusal compares at once (not at
    // quit, where the next start compares).
    void OnUploadAnswer(const NetAnswer& answer, const Upload& upload, bool mayCheck = true);
    // Once a frame: opens the choice on the map when one is pending and nothing else is in the way.
    void OfferPendingChoice();

    bool IsChecking() const { return checking_; }

private:
    void OnIndex(const NetAnswer& answer, int userid, int uploadsBefore);
    // The comparison; true when it settled without a pending choice.
    bool Compare(const struct LoginSceneInfo* entry, int userid);
    void Settled();

    NetManager& net_;
    bool checking_ = false;
    bool checkAgain_ = false;
    // An upload was asked for while this device had not compared yet: it goes once settled.
    bool uploadWanted_ = false;
    // Counts upload answers, so that a comparison made before the last one is asked again.
    int uploadsAnswered_ = 0;
    // Counts parked copies, so that a newer conflict is offered though one was offered here.
    int parkedCount_ = 0;
    int offeredCount_ = -1;
    engine::Ref<UIManager> offeredTo_;
};
