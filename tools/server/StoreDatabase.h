#pragma once
// What the store needs of a database: connections that run the store's named statements with
// bound values, transactions, and the schema steps in the backend's dialect. ServerStore writes
// every operation once over this; SqliteDatabase and PostgresDatabase implement it.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

// The store's statements; each backend gives every one its SQL text, values as $n / ?n.
enum class Query {
    SchemaVersion,      // () -> version
    RecordSchemaStep,   // (version, applied_at)
    InsertGuest,        // (now, appkey, uuid, token, expires, drivers, version, platformOS) -> userid, none if it exists
    NameGuest,          // (userid)
    GuestForUpdate,     // (uuid) -> account, locked until the transaction ends
    InsertGoogle,       // (nickname, avatar, email, google_id, now, appkey, uuid, token, expires, drivers, version, platformOS)
    GoogleForUpdate,    // (google_id) -> account, locked
    AccountById,        // (userid) -> account
    UpdateLogin,        // (userid, nickname, avatar, email, now, appkey, uuid, token, expires, drivers, version, platformOS)
    OtherOwner,         // (linked, owner) -> an owner other than that one
    InsertLink,         // (owner, linked), nothing when it exists
    UserForToken,       // (token, now) -> userid
    MayRead,            // (owner, linked) -> 1
    LockAccount,        // (userid): the account's uploads take turns
    UpdateAtBase,       // (userid, module, scene, now, device, base) -> revision
    UpdateWithoutBase,  // (userid, module, scene, now, device) -> revision, only over base-less writes
    InsertProgress,     // (userid, module, scene, now, device, has_base, cap) -> revision, none if it exists or at the cap
    ProgressRecord,     // (userid, module) -> module, scene, revision, updated, device
    SetLevel,           // (userid, level)
    AccountProgress,    // (userid) -> module, scene, own revision or 0, updated, device; own first, newest first
};
constexpr size_t kQueryCount = static_cast<size_t>(Query::AccountProgress) + 1;

// A value bound to a statement. A text must stay alive while the statement runs.
using SqlValue = std::variant<int64_t, std::string_view>;

// The rows a statement answered, every column as its text.
class SqlRows {
public:
    void Add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
    bool IsEmpty() const { return rows_.empty(); }
    size_t Count() const { return rows_.size(); }
    const std::string& Text(size_t row, size_t column) const { return rows_[row][column]; }
    // The column as an integer; 0 when it holds none.
    int64_t Int(size_t row, size_t column) const
    {
        const std::string& text = rows_[row][column];
        int64_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }

private:
    std::vector<std::vector<std::string>> rows_;
};

// One database connection, used by one thread at a time.
class StoreConnection {
public:
    virtual ~StoreConnection() = default;
    virtual bool Begin() = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;
    // Runs statements without values (schema steps).
    virtual bool Execute(const std::string& script) = 0;
    // One of the store's statements with its values; nullopt when the database failed (logged).
    virtual std::optional<SqlRows> Run(Query query, std::initializer_list<SqlValue> values) = 0;
    // The last failure in a line without secrets.
    virtual std::string LastError() const = 0;
};

// A connection lent for one operation; it goes back to its database when the lease ends.
using StoreLease = std::unique_ptr<StoreConnection, std::function<void(StoreConnection*)>>;

class StoreDatabase {
public:
    virtual ~StoreDatabase() = default;
    // A connection, or an empty lease (quickly) when the database cannot be reached now.
    virtual StoreLease Acquire() = 0;
    // The schema, one numbered step after another (step n at index n - 1).
    virtual std::span<const char* const> SchemaSteps() const = 0;
    // Run first in the transaction that migrates, so several servers starting at once take turns.
    virtual std::string MigrationLock() const = 0;
};

}  // namespace server
