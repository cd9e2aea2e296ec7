// Opening the store: the file checked, a damaged one set aside, an older layout upgraded.
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

namespace engine {

namespace {

constexpr int kBusyTimeoutMs = 250;

// Why an open attempt failed: the file is damaged (set it aside) or it could not be used.
enum class OpenFailure { None, Damaged, Unusable };

struct Attempt {
    sqlite3* db = nullptr;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    int foundSchema = 0;
};

bool IsDamageCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void Fail(Attempt& attempt, int code, std::string reason)
{
    attempt.failure = IsDamageCode(code) ? OpenFailure::Damaged : OpenFailure::Unusable;
    attempt.reason = std::move(reason);
}

bool ExecSql(Attempt& attempt, const char* sql)
{
    char* message = nullptr;
    const int code = sqlite3_exec(attempt.db, sql, nullptr, nullptr, &message);
    if (code == SQLITE_OK) {
        return true;
    }
    Fail(attempt, code, std::string(sql) + ": " + (message != nullptr ? message : sqlite3_errstr(code)));
    sqlite3_free(message);
    return false;
}

// The first column of the first row of a one-value query; nothing (the attempt failed) on error.
std::optional<std::string> QueryText(Attempt& attempt, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(attempt.db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
    }
    if (code != SQLITE_ROW) {
        Fail(attempt, code, std::string(sql) + ": " + sqlite3_errmsg(attempt.db));
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    std::string result = text != nullptr ? text : "";
    sqlite3_finalize(statement);
    return result;
}

// "ok", or the first problem the check reports.
bool QuickCheck(Attempt& attempt)
{
    const std::optional<std::string> result = QueryText(attempt, "PRAGMA quick_check");
    if (!result) return false;
    if (*result != "ok") {
        attempt.failure = OpenFailure::Damaged;
        attempt.reason = "quick_check: " + *result;
        return false;
    }
    return true;
}

bool Compiles(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    sqlite3_finalize(statement);
    return code == SQLITE_OK;
}

// A prefs table made by something else (other columns, no unique key) would refuse every
// statement; such a file is no store of ours and is treated as damaged.
bool CheckColumns(Attempt& attempt)
{
    for (const char* sql : {"SELECT key, value FROM prefs WHERE key = ?1",
                            "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = 1"}) {
        if (!Compiles(attempt.db, sql)) {
            attempt.failure = OpenFailure::Damaged;
            attempt.reason = std::string("prefs table has the wrong columns: ") + sqlite3_errmsg(attempt.db);
            return false;
        }
    }
    return true;
}

// Brings the layout up to kSchemaVersion in one transaction. Layout 0 (stores written before
// records carried versions) lacks the version column; its records are read as version 1.
// A layout newer than this game's is used as it is, as far as the statements work on it.
bool UpgradeSchema(Attempt& attempt)
{
    const std::optional<std::string> found = QueryText(attempt, "PRAGMA user_version");
    if (!found) return false;
    attempt.foundSchema = std::atoi(found->c_str());
    if (attempt.foundSchema > PrefsStore::kSchemaVersion) {
        Log::Warning("PlayerPrefs: the store's layout {} is newer than this game's ({}); using it unchanged", attempt.foundSchema,
                     PrefsStore::kSchemaVersion);
        return true;
    }
    if (attempt.foundSchema == PrefsStore::kSchemaVersion) return true;
    if (!ExecSql(attempt, "BEGIN IMMEDIATE")) return false;
    const bool upgraded =
        (Compiles(attempt.db, "SELECT version FROM prefs") || ExecSql(attempt, "ALTER TABLE prefs ADD COLUMN version INTEGER")) &&
        ExecSql(attempt, "PRAGMA user_version = 1") && ExecSql(attempt, "COMMIT");
    if (!upgraded) sqlite3_exec(attempt.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return upgraded;
}

Attempt TryOpen(const std::string& location, PrefsSync sync)
{
    Attempt attempt;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int code = sqlite3_open_v2(location.c_str(), &attempt.db, flags, nullptr);
    if (code != SQLITE_OK) {
        Fail(attempt, code, std::string("open: ") + (attempt.db != nullptr ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(code)));
        return attempt;
    }
    sqlite3_busy_timeout(attempt.db, kBusyTimeoutMs);
    const char* syncPragma = sync == PrefsSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    if (ExecSql(attempt, "PRAGMA journal_mode=WAL") && ExecSql(attempt, syncPragma) && QuickCheck(attempt) &&
        ExecSql(attempt, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value, version INTEGER)") &&
        CheckColumns(attempt)) {
        UpgradeSchema(attempt);
    }
    return attempt;
}

std::string UtcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Renames the damaged file (and its write-ahead log) to a name that is not taken yet.
// The shared-memory index holds no data and is removed. Empty path when the rename failed.
std::filesystem::path SetAside(const std::filesystem::path& file, std::string& reason)
{
    const std::string base = file.string() + ".damaged-" + UtcStamp();
    std::filesystem::path aside = base;
    std::error_code ignored;
    for (int suffix = 1; std::filesystem::exists(aside, ignored); ++suffix) {
        aside = base + "-" + std::to_string(suffix);
    }
    std::error_code failure;
    std::filesystem::rename(file, aside, failure);
    if (failure) {
        reason = failure.message();
        return {};
    }
    const std::filesystem::path wal = file.string() + "-wal";
    if (std::filesystem::exists(wal, ignored)) {
        std::filesystem::rename(wal, aside.string() + "-wal", ignored);
    }
    std::filesystem::remove(file.string() + "-shm", ignored);
    return aside;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::filesystem::path& file, PrefsSync sync)
{
    Attempt attempt = TryOpen(file.string(), sync);
    if (attempt.failure == OpenFailure::Damaged) {
        sqlite3_close(attempt.db);
        std::string renameReason;
        const std::filesystem::path aside = SetAside(file, renameReason);
        if (aside.empty()) {
            Log::Error("PlayerPrefs: store {} is damaged ({}) and could not be set aside ({}); not using it", file.string(),
                       attempt.reason, renameReason);
            return nullptr;
        }
        Log::Error("PlayerPrefs: store {} is damaged ({}); kept it as {} and started a fresh store", file.string(),
                   attempt.reason, aside.string());
        attempt = TryOpen(file.string(), sync);
    }
    if (attempt.failure != OpenFailure::None) {
        Log::Error("PlayerPrefs: cannot use store {}: {}", file.string(), attempt.reason);
        sqlite3_close(attempt.db);
        return nullptr;
    }
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->file_ = file;
    store->db_ = attempt.db;
    store->foundSchema_ = attempt.foundSchema;
    if (!store->Prepare()) {
        return nullptr;
    }
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory()
{
    Attempt attempt;
    if (sqlite3_open(":memory:", &attempt.db) != SQLITE_OK ||
        !ExecSql(attempt, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value, version INTEGER)") ||
        !ExecSql(attempt, "PRAGMA user_version = 1")) {
        Log::Error("PlayerPrefs: cannot create an in-memory store: {}", attempt.reason);
        sqlite3_close(attempt.db);
        return nullptr;
    }
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->db_ = attempt.db;
    store->foundSchema_ = kSchemaVersion;
    if (!store->Prepare()) {
        return nullptr;
    }
    return store;
}

}  // namespace engine
