// The PostgreSQL store's door: what it refuses before it talks to a database.
#include "tools/server/ServerStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PostgresStoreTest, AUrlWithAPasswordIsRefusedWithoutRepeatingIt)
{
    server::ServerStore store;
    std::string error;
    EXPECT_FALSE(store.Open("postgresql://game:hunter2@127.0.0.1:1/shelftown", error));
    EXPECT_NE(error.find("PGPASSWORD"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
}

TEST(PostgresStoreTest, AnUnreachableDatabaseIsAStartUpError)
{
    server::ServerStore store;
    std::string error;
    server::StoreSettings settings;
    settings.password = "hunter2";
    EXPECT_FALSE(store.Open("postgresql://game@127.0.0.1:1/shelftown", settings, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
}

}  // namespace
