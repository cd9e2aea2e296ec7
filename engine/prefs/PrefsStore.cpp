// Reads, writes and transactions of the store (opening it: PrefsStoreOpen.cpp).
#include "engine/prefs/PrefsStore.h"

#include "engine/prefs/StorageSync.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <utility>

#include <unistd.h>

namespace engine {

namespace {

// The explicit length means the view needs no terminating zero. SQLITE_TRANSIENT makes SQLite copy
// the bytes, so the text may go away before the statement runs.
void Bind(sqlite3_stmt* statement, int index, std::string_view text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

PrefsValue::Kind KindOf(int type)
{
    switch (type) {
    case SQLITE_TEXT:
        return PrefsValue::Kind::Text;
    case SQLITE_INTEGER:
        return PrefsValue::Kind::Integer;
    case SQLITE_FLOAT:
        return PrefsValue::Kind::Real;
    case SQLITE_BLOB:
        return PrefsValue::Kind::Blob;
    default:
        return PrefsValue::Kind::Null;
    }
}

PrefsValue Value(PrefsValue::Kind kind, std::string text)
{
    PrefsValue value;
    value.kind = kind;
    value.text = std::move(text);
    return value;
}

// Shared by all stores of the process; 0 means disarmed.
int& KillCountdown()
{
    static int countdown = 0;
    return countdown;
}

}  // namespace

PrefsStore::~PrefsStore()
{
    if (depth_ > 0) {
        Log::Error("PlayerPrefs: store closed inside a transaction; its writes are not kept");
        // Only a transaction that SQLite really began needs the rollback; a scope without writes
        // never opened one.
        if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    } else if (!pending_.empty()) {
        // The last chance for what a failed commit left: the game is closing the store.
        Begin();
        // Repeats what Stage does before its first write, but with no new write to add. If
        // anything fails, End still reaches Commit, which rolls back and logs.
        open_ = Exec("BEGIN IMMEDIATE");
        failed_ = !open_;
        for (std::size_t i = 0; i < pending_.size() && !failed_; ++i) failed_ = !Apply(pending_[i]);
        End();
    }
    // Statements must be finalized before sqlite3_close, which otherwise refuses to close the
    // connection. Finalizing null does nothing, so a partly prepared store can be destroyed too.
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    sqlite3_close(db_);
}

bool PrefsStore::Prepare()
{
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&select_, "SELECT value, version FROM prefs WHERE key = ?1"},
        {&upsert_,
         "INSERT INTO prefs (key, value, version) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value, version = excluded.version"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    // Stops at the first failure and leaves the remaining statements null.
    for (const auto& entry : statements) {
        if (sqlite3_prepare_v2(db_, entry.sql, -1, entry.statement, nullptr) != SQLITE_OK) {
            Log::Error("PlayerPrefs: cannot prepare \"{}\": {}", entry.sql, sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

// --- Reads ----------------------------------------------------------------------------------

const PrefsStore::Write* PrefsStore::Pending(std::string_view key) const
{
    // Newest first, because order decides: with a DeleteAll followed by a Set of "a" pending, "a"
    // finds its Set, while "b" finds the DeleteAll and counts as absent.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (it->kind == Write::Kind::DeleteAll || it->key == key) return &*it;
    }
    return nullptr;
}

std::optional<PrefsValue> PrefsStore::Lookup(std::string_view key, std::optional<int>* version) const
{
    if (const Write* write = Pending(key)) {
        // A pending delete answers at once; asking the database could bring back the old value if
        // the delete has not reached it.
        if (write->kind != Write::Kind::Set) return std::nullopt;
        if (version) *version = write->version;
        return write->value;
    }
    std::optional<PrefsValue> value;
    Bind(select_, 1, key);
    const int code = sqlite3_step(select_);
    if (code == SQLITE_ROW) {
        // The type has to be read before the text: sqlite3_column_text may convert a number in
        // place, after which the type is no longer dependable.
        const int type = sqlite3_column_type(select_, 0);
        const void* bytes = type == SQLITE_BLOB ? sqlite3_column_blob(select_, 0) : sqlite3_column_text(select_, 0);
        // Asked after the text or blob call, so it gives the length of the converted form. The
        // pointer is null for a NULL value or an empty blob, which becomes an empty string below.
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select_, 0));
        value = Value(KindOf(type), bytes != nullptr ? std::string(static_cast<const char*>(bytes), size) : std::string());
        if (version && sqlite3_column_type(select_, 1) == SQLITE_INTEGER) {
            const sqlite3_int64 stored = sqlite3_column_int64(select_, 1);
            // A NULL version or one outside the range of int leaves the caller's optional
            // untouched, so it reads as having no version.
            if (std::in_range<int>(stored)) *version = static_cast<int>(stored);
        }
    } else if (code != SQLITE_DONE) {
        // After the log line a failed read looks to the caller like an absent key.
        Log::Error("PlayerPrefs: reading \"{}\" failed: {}", key, sqlite3_errmsg(db_));
    }
    // Ends the read and makes the shared statement ready for the next key. The column bytes are
    // invalid from here on, which is why they were copied into `value` first.
    sqlite3_reset(select_);
    return value;
}

std::optional<std::string> PrefsStore::GetString(std::string_view key) const
{
    std::optional<PrefsValue> value = Lookup(key);
    if (!value || value->kind != PrefsValue::Kind::Text) return std::nullopt;
    return std::move(value->text);
}

std::optional<int> PrefsStore::GetInt(std::string_view key) const
{
    const std::optional<PrefsValue> value = Lookup(key);
    if (!value || value->kind != PrefsValue::Kind::Integer) return std::nullopt;
    long long stored = 0;
    const char* end = value->text.data() + value->text.size();
    const auto [at, error] = std::from_chars(value->text.data(), end, stored);
    // The whole text must be a number that fits an int: 3000000000 parses as long long but is
    // refused, not cut down.
    if (error != std::errc() || at != end || !std::in_range<int>(stored)) return std::nullopt;
    return static_cast<int>(stored);
}

std::optional<float> PrefsStore::GetFloat(std::string_view key) const
{
    const std::optional<PrefsValue> value = Lookup(key);
    // An integer under the key is not converted; only a stored real is accepted.
    if (!value || value->kind != PrefsValue::Kind::Real) return std::nullopt;
    return static_cast<float>(std::strtod(value->text.c_str(), nullptr));
}

std::optional<PrefsValue> PrefsStore::GetAny(std::string_view key) const { return Lookup(key); }

std::optional<int> PrefsStore::GetVersion(std::string_view key) const
{
    std::optional<int> version;
    Lookup(key, &version);
    return version;
}

// True for a value of any type, so a key can exist while a typed read of it gives nothing.
bool PrefsStore::HasKey(std::string_view key) const { return Lookup(key).has_value(); }

const char* PrefsValue::KindName() const
{
    switch (kind) {
    case Kind::Text:
        return "text";
    case Kind::Integer:
        return "an integer";
    case Kind::Real:
        return "a real number";
    case Kind::Blob:
        return "a blob";
    case Kind::Null:
        return "null";
    }
    return "unknown";
}

// --- Writes ---------------------------------------------------------------------------------

bool PrefsStore::SetString(std::string_view key, std::string_view value)
{
    // Without a version the upsert stores NULL, so a plain write also clears a format number the
    // key had before.
    return Stage({Write::Kind::Set, std::string(key), Value(PrefsValue::Kind::Text, std::string(value)), std::nullopt});
}

bool PrefsStore::SetString(std::string_view key, std::string_view value, int version)
{
    return Stage({Write::Kind::Set, std::string(key), Value(PrefsValue::Kind::Text, std::string(value)), version});
}

bool PrefsStore::SetInt(std::string_view key, int value)
{
    return Stage({Write::Kind::Set, std::string(key), Value(PrefsValue::Kind::Integer, std::to_string(value)), std::nullopt});
}

bool PrefsStore::SetFloat(std::string_view key, float value)
{
    // The shortest text that reads back as the same double (the web toolchain has no
    // floating-point to_chars).
    const std::string written = fmt::format("{}", static_cast<double>(value));
    // The float 0.1 goes out as the double 0.10000000149011612; narrowing it in GetFloat gives the
    // same float again.
    return Stage({Write::Kind::Set, std::string(key), Value(PrefsValue::Kind::Real, written), std::nullopt});
}

bool PrefsStore::DeleteKey(std::string_view key) { return Stage({Write::Kind::Delete, std::string(key), {}, std::nullopt}); }

bool PrefsStore::DeleteAll() { return Stage({Write::Kind::DeleteAll, {}, {}, std::nullopt}); }

// Runs one write inside the open SQLite transaction. On failure it only records the reason in
// `failure_`; the log line comes from Commit.
bool PrefsStore::Apply(const Write& write)
{
    sqlite3_stmt* statement = write.kind == Write::Kind::Set ? upsert_ : write.kind == Write::Kind::Delete ? delete_ : deleteAll_;
    if (write.kind != Write::Kind::DeleteAll) Bind(statement, 1, write.key);
    if (write.kind == Write::Kind::Set) {
        const std::string& text = write.value.text;
        switch (write.value.kind) {
        case PrefsValue::Kind::Integer:
            // Values travel as text in `Write`; binding them as numbers here is what gives the
            // column its type, which the typed reads check later.
            sqlite3_bind_int64(statement, 2, std::strtoll(text.c_str(), nullptr, 10));
            break;
        case PrefsValue::Kind::Real:
            sqlite3_bind_double(statement, 2, std::strtod(text.c_str(), nullptr));
            break;
        default:
            Bind(statement, 2, text);
            break;
        }
        if (write.version) {
            sqlite3_bind_int64(statement, 3, *write.version);
        } else {
            sqlite3_bind_null(statement, 3);
        }
    }
    const int code = sqlite3_step(statement);
    // Reset on success and failure alike, since the statement is shared by later writes; clearing
    // the bindings drops the copies of key and value.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (code == SQLITE_DONE) return true;
    const std::string what = write.kind == Write::Kind::DeleteAll ? std::string("deleting every key")
                             : write.kind == Write::Kind::Delete  ? "deleting \"" + write.key + "\""
                                                                  : "saving \"" + write.key + "\"";
    failure_ = what + " failed: " + sqlite3_errmsg(db_);
    return false;
}

bool PrefsStore::Exec(const char* sql)
{
    char* message = nullptr;
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (code == SQLITE_OK) return true;
    // SQLite may fail without supplying a message, so the text for the result code stands in. The
    // message is SQLite's allocation and must go back through sqlite3_free, which accepts null.
    failure_ = std::string(sql) + " failed: " + (message != nullptr ? message : sqlite3_errstr(code));
    sqlite3_free(message);
    return false;
}

// Keeps the write until it is on disk. An earlier write that this one makes meaningless goes:
// a later value of the same key replaces it, a wipe replaces everything before it.
bool PrefsStore::Stage(Write write)
{
    // A write outside any transaction wraps itself in one: Begin raises the depth to 1, so the
    // inner call takes the path below.
    if (depth_ == 0) {
        Begin();
        const bool staged = Stage(std::move(write));
        // End comes first in the condition so that it runs even when staging failed; the other
        // order would leave the depth at 1.
        return End() && staged;
    }
    // Both flags are false only before the first write of a transaction. After a failure `failed_`
    // blocks another attempt until Commit resets it.
    if (!open_ && !failed_) {
        // The SQLite transaction starts with the first write (a scope that only reads takes no
        // lock), and first repeats what an earlier failed commit left.
        open_ = Exec("BEGIN IMMEDIATE");
        failed_ = !open_;
        for (std::size_t i = 0; i < pending_.size() && !failed_; ++i) failed_ = !Apply(pending_[i]);
    }
    if (write.kind == Write::Kind::DeleteAll) {
        pending_.clear();
    } else {
        // The kind test protects a pending wipe, whose key is empty and would otherwise match a
        // write to the empty key. Set "a", DeleteAll, Set "a" thus leaves the wipe followed by the
        // last Set.
        std::erase_if(pending_,
                      [&](const Write& earlier) { return earlier.kind != Write::Kind::DeleteAll && earlier.key == write.key; });
    }
    // Kept before it is applied, so a write that fails is still there for the next commit. Once
    // something has failed, later writes are only remembered and not sent to SQLite.
    pending_.push_back(std::move(write));
    if (failed_) return false;
    failed_ = !Apply(pending_.back());
    return !failed_;
}

// --- Transactions ---------------------------------------------------------------------------

void PrefsStore::Begin() { ++depth_; }

bool PrefsStore::End()
{
    if (depth_ == 0) {
        Log::Error("PlayerPrefs: a transaction was ended that was never begun");
        return false;
    }
    if (--depth_ > 0) return true;
    // If BEGIN itself failed, `open_` is false but `failed_` is set, so the call goes on to Commit
    // and the failure is reported.
    if (!open_ && !failed_) return true;  // nothing was written
    return Commit();
}

void PrefsStore::KillBeforeCommit(int n)
{
#ifdef SHELFTOWN_TEST_HOOKS
    // Negative numbers disarm, just like 0.
    KillCountdown() = std::max(n, 0);
#else
    (void)n;
    (void)KillCountdown;
    Log::Error("PlayerPrefs: kill-before-commit is a hook of test builds only; ignored");
#endif
}

bool PrefsStore::Commit()
{
#ifdef SHELFTOWN_TEST_HOOKS
    // With 1 the next commit drops the count to 0 and kills; with 3 two commits pass first. It
    // happens before COMMIT, so SQLite has not yet made the transaction permanent.
    if (KillCountdown() > 0 && --KillCountdown() == 0) ::kill(::getpid(), SIGKILL);
#endif
    const std::size_t writes = pending_.size();
    // COMMIT is sent only if every write was applied; otherwise part of the transaction would
    // reach the disk.
    bool committed = open_ && !failed_ && Exec("COMMIT");
    // Both flags are cleared on either outcome, so the next write begins a fresh SQLite
    // transaction and replays whatever is still pending.
    open_ = false;
    failed_ = false;
    if (committed) {
        // The writes are dropped only after COMMIT succeeded; until then this list is their only
        // dependable copy.
        pending_.clear();
        PersistStorage();
        return true;
    }
    // A failed statement or commit may have ended the transaction already; otherwise it goes now.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error("PlayerPrefs: {}; the {} writes of this save are kept in memory and written again with the next one", failure_,
               writes);
    // Cleared so that a later failure does not log an old reason.
    failure_.clear();
    return false;
}

}  // namespace engine
