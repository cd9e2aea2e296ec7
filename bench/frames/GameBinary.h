#pragma once
// Which game binary the frame benchmarks start, and the assets it runs on: this build's unless
// SHELFTOWN_GAME_BIN / SHELFTOWN_GAME_ASSETS name another build's (before/after comparisons).
// The build gives SHELFTOWN_BIN_DIR and SHELFTOWN_TEST_ASSETS to every benchmark here.
#include <cstdlib>
#include <string>

namespace bench_game {

inline std::string GameBinDir()
{
    const char* other = std::getenv("SHELFTOWN_GAME_BIN");
    return other && *other ? other : SHELFTOWN_BIN_DIR;
}

inline std::string GameAssetDir()
{
    const char* other = std::getenv("SHELFTOWN_GAME_ASSETS");
    return other && *other ? other : SHELFTOWN_TEST_ASSETS;
}

}  // namespace bench_game
