#include "engine/prefs/PrefsStore.h"

#include "engine/prefs/StorageSync.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <ctime>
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

bool Exec(Attempt& attempt, const char* sql)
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

// "ok", or the first problem the check reports.
bool QuickCheck(Attempt& attempt)
{
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(attempt.db, "PRAGMA quick_check", -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
    }
    if (code != SQLITE_ROW) {
        Fail(attempt, code, std::string("quick_check: ") + sqlite3_errmsg(attempt.db));
        sqlite3_finalize(statement);
        return false;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const std::string result = text != nullptr ? text : "";
    sqlite3_finalize(statement);
    if (result != "ok") {
        attempt.failure = OpenFailure::Damaged;
        attempt.reason = "quick_check: " + result;
        return false;
    }
    return true;
}

// A prefs table made by something else (other columns, no unique key) would refuse every
// statement; such a file is no store of ours and is treated as damaged.
bool CheckColumns(Attempt& attempt)
{
    for (const char* sql : {"SELECT key, value FROM prefs WHERE key = ?1",
                            "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = 1"}) {
        sqlite3_stmt* statement = nullptr;
        const int code = sqlite3_prepare_v2(attempt.db, sql, -1, &statement, nullptr);
        sqlite3_finalize(statement);
        if (code != SQLITE_OK) {
            attempt.failure = OpenFailure::Damaged;
            attempt.reason = std::string("prefs table has the wrong columns: ") + sqlite3_errmsg(attempt.db);
            return false;
        }
    }
    return true;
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
    if (Exec(attempt, "PRAGMA journal_mode=WAL") && Exec(attempt, syncPragma) && QuickCheck(attempt) &&
        Exec(attempt, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)")) {
        CheckColumns(attempt);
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

void Bind(sqlite3_stmt* statement, int index, std::string_view text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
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
    if (!store->Prepare()) {
        return nullptr;
    }
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory()
{
    Attempt attempt;
    if (sqlite3_open(":memory:", &attempt.db) != SQLITE_OK ||
        !Exec(attempt, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value)")) {
        Log::Error("PlayerPrefs: cannot create an in-memory store: {}", attempt.reason);
        sqlite3_close(attempt.db);
        return nullptr;
    }
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->db_ = attempt.db;
    if (!store->Prepare()) {
        return nullptr;
    }
    return store;
}

PrefsStore::~PrefsStore()
{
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
        {&select_, "SELECT value FROM prefs WHERE key = ?1"},
        {&upsert_, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const auto& entry : statements) {
        if (sqlite3_prepare_v2(db_, entry.sql, -1, entry.statement, nullptr) != SQLITE_OK) {
            Log::Error("PlayerPrefs: cannot prepare \"{}\": {}", entry.sql, sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

int PrefsStore::FindValueType(std::string_view key) const
{
    Bind(select_, 1, key);
    const int code = sqlite3_step(select_);
    if (code == SQLITE_ROW) {
        return sqlite3_column_type(select_, 0);
    }
    if (code != SQLITE_DONE) {
        Log::Error("PlayerPrefs: reading \"{}\" failed: {}", key, sqlite3_errmsg(db_));
    }
    return 0;
}

std::optional<std::string> PrefsStore::GetString(std::string_view key) const
{
    std::optional<std::string> value;
    if (FindValueType(key) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
        value.emplace(text, static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
    }
    sqlite3_reset(select_);
    return value;
}

std::optional<int> PrefsStore::GetInt(std::string_view key) const
{
    std::optional<int> value;
    if (FindValueType(key) == SQLITE_INTEGER) {
        const sqlite3_int64 stored = sqlite3_column_int64(select_, 0);
        if (std::in_range<int>(stored)) {
            value = static_cast<int>(stored);
        }
    }
    sqlite3_reset(select_);
    return value;
}

std::optional<float> PrefsStore::GetFloat(std::string_view key) const
{
    std::optional<float> value;
    if (FindValueType(key) == SQLITE_FLOAT) {
        value = static_cast<float>(sqlite3_column_double(select_, 0));
    }
    sqlite3_reset(select_);
    return value;
}

std::optional<PrefsValue> PrefsStore::GetAny(std::string_view key) const
{
    std::optional<PrefsValue> value;
    const int type = FindValueType(key);
    if (type != 0) {
        value.emplace();
        value->kind = type == SQLITE_TEXT      ? PrefsValue::Kind::Text
                      : type == SQLITE_INTEGER ? PrefsValue::Kind::Integer
                      : type == SQLITE_FLOAT   ? PrefsValue::Kind::Real
                      : type == SQLITE_BLOB    ? PrefsValue::Kind::Blob
                                               : PrefsValue::Kind::Null;
        const void* bytes = type == SQLITE_BLOB ? sqlite3_column_blob(select_, 0) : sqlite3_column_text(select_, 0);
        if (bytes != nullptr) {
            value->text.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
        }
    }
    sqlite3_reset(select_);
    return value;
}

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

bool PrefsStore::HasKey(std::string_view key) const
{
    const bool found = FindValueType(key) != 0;
    sqlite3_reset(select_);
    return found;
}

bool PrefsStore::FinishWrite(sqlite3_stmt* statement, std::string_view action, std::string_view key)
{
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (code != SQLITE_DONE) {
        Log::Error("PlayerPrefs: {} \"{}\" failed: {}", action, key, sqlite3_errmsg(db_));
        return false;
    }
    PersistStorage();
    return true;
}

bool PrefsStore::SetString(std::string_view key, std::string_view value)
{
    Bind(upsert_, 1, key);
    Bind(upsert_, 2, value);
    return FinishWrite(upsert_, "saving", key);
}

bool PrefsStore::SetInt(std::string_view key, int value)
{
    Bind(upsert_, 1, key);
    sqlite3_bind_int64(upsert_, 2, value);
    return FinishWrite(upsert_, "saving", key);
}

bool PrefsStore::SetFloat(std::string_view key, float value)
{
    Bind(upsert_, 1, key);
    sqlite3_bind_double(upsert_, 2, static_cast<double>(value));
    return FinishWrite(upsert_, "saving", key);
}

bool PrefsStore::DeleteKey(std::string_view key)
{
    Bind(delete_, 1, key);
    return FinishWrite(delete_, "deleting", key);
}

bool PrefsStore::DeleteAll() { return FinishWrite(deleteAll_, "deleting", "every key"); }

}  // namespace engine
