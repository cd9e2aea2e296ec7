/*
 * Forwards a static key-value API to a single store owned by one process-wide slot. Reads, writes
 * and transaction calls fetch the store through a helper that fills an empty slot with an
 * in-memory store, while the status queries look at the slot directly and so never create one.
 * Opening replaces whatever the slot holds, and the transaction object pairs each begin with
 * exactly one end.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace engine {

namespace {

// A function-local static is built on first use, so the slot is ready even for a caller that runs
// during static initialization.
std::unique_ptr<PrefsStore>& CurrentStore()
{
    static std::unique_ptr<PrefsStore> store;
    return store;
}

// The store to use; opens the in-memory fallback when nothing is open.
PrefsStore* Store()
{
    auto& store = CurrentStore();
    // The fallback fills the slot, so the warning is not repeated on later calls. The same happens
    // on the first use after Close.
    if (!store) {
        Log::Warning("PlayerPrefs: used before Open; values are kept in memory for this run only");
        store = PrefsStore::OpenInMemory();
    }
    return store.get();
}

}  // namespace

std::string DefaultDataDirectory()
{
    const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as if it were unset, and HOME decides.
    if (xdgDataHome != nullptr && std::filesystem::path(xdgDataHome).is_absolute()) {
        return (std::filesystem::path(xdgDataHome) / "shelftown").string();
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return (std::filesystem::path(home) / ".local" / "share" / "shelftown").string();
    }
    Log::Warning("PlayerPrefs: neither XDG_DATA_HOME nor HOME is set; using ./shelftown for saved data");
    return (std::filesystem::current_path() / "shelftown").string();
}

bool PlayerPrefs::Open(const std::string& dataDir)
{
    // Destroying the old store first gives its uncommitted leftovers their last attempt at the
    // disk before another store takes the slot.
    Close();
    auto& store = CurrentStore();
    std::error_code failure;
    // The error_code overload reports failure instead of throwing; a directory that already exists
    // is no failure.
    std::filesystem::create_directories(dataDir, failure);
    if (failure) {
        Log::Error("PlayerPrefs: cannot create data directory {}: {}; saving in memory only", dataDir, failure.message());
    } else {
        store = PrefsStore::Open(std::filesystem::path(dataDir) / kFileName);
        if (store) {
            return true;
        }
        Log::Error("PlayerPrefs: saving in memory only for this run");
    }
    // Both failure paths end here: false tells the caller that values will not outlive the run,
    // though the API keeps working.
    store = PrefsStore::OpenInMemory();
    return false;
}

void PlayerPrefs::Close() { CurrentStore().reset(); }

// Also true for the in-memory fallback; an empty StorePath tells the two apart.
bool PlayerPrefs::IsOpen() { return CurrentStore() != nullptr; }

std::string PlayerPrefs::StorePath()
{
    const auto& store = CurrentStore();
    return store ? store->File().string() : std::string();
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue)
{
    PrefsStore* store = Store();
    auto value = store != nullptr ? store->GetString(key) : std::nullopt;
    // The default also stands in for a value of another type, since the store's typed read gives
    // nothing then.
    return value ? std::move(*value) : std::string(defaultValue);
}

std::optional<PrefsValue> PlayerPrefs::GetAny(std::string_view key)
{
    PrefsStore* store = Store();
    return store != nullptr ? store->GetAny(key) : std::nullopt;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue)
{
    PrefsStore* store = Store();
    // Only a missing or unsuitable value yields the default; a stored 0 is returned as 0.
    return store != nullptr ? store->GetInt(key).value_or(defaultValue) : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue)
{
    PrefsStore* store = Store();
    return store != nullptr ? store->GetFloat(key).value_or(defaultValue) : defaultValue;
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value)
{
    PrefsStore* store = Store();
    return store != nullptr && store->SetString(key, value);
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value, int version)
{
    PrefsStore* store = Store();
    return store != nullptr && store->SetString(key, value, version);
}

std::optional<int> PlayerPrefs::GetVersion(std::string_view key)
{
    PrefsStore* store = Store();
    return store != nullptr ? store->GetVersion(key) : std::nullopt;
}

bool PlayerPrefs::SetInt(std::string_view key, int value)
{
    PrefsStore* store = Store();
    return store != nullptr && store->SetInt(key, value);
}

bool PlayerPrefs::SetFloat(std::string_view key, float value)
{
    PrefsStore* store = Store();
    return store != nullptr && store->SetFloat(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key)
{
    PrefsStore* store = Store();
    return store != nullptr && store->HasKey(key);
}

bool PlayerPrefs::DeleteKey(std::string_view key)
{
    PrefsStore* store = Store();
    return store != nullptr && store->DeleteKey(key);
}

bool PlayerPrefs::DeleteAll()
{
    PrefsStore* store = Store();
    return store != nullptr && store->DeleteAll();
}

void PlayerPrefs::BeginTransaction()
{
    if (PrefsStore* store = Store()) store->Begin();
}

bool PlayerPrefs::EndTransaction()
{
    PrefsStore* store = Store();
    return store != nullptr && store->End();
}

int PlayerPrefs::TransactionDepth()
{
    const auto& store = CurrentStore();
    return store ? store->TransactionDepth() : 0;
}

std::size_t PlayerPrefs::UnsavedWrites()
{
    const auto& store = CurrentStore();
    return store ? store->UnsavedWrites() : 0;
}

int PlayerPrefs::FoundSchemaVersion()
{
    const auto& store = CurrentStore();
    return store ? store->FoundSchemaVersion() : 0;
}

void PlayerPrefs::KillBeforeCommit(int n) { PrefsStore::KillBeforeCommit(n); }

PrefsTransaction::PrefsTransaction() { PlayerPrefs::BeginTransaction(); }

PrefsTransaction::~PrefsTransaction()
{
    // Leaving the scope commits, also on an early return or an exception; there is no rollback
    // here. The flag prevents a second end, which would close a level belonging to an outer
    // transaction.
    if (!ended_) PlayerPrefs::EndTransaction();
}

bool PrefsTransaction::Commit()
{
    // A repeated call does nothing, and its true says only that this level has already ended.
    if (ended_) return true;
    ended_ = true;
    return PlayerPrefs::EndTransaction();
}

}  // namespace engine
