// The main of every test program that links the engine: registers the components before any
// test (or test environment) reads a template, then runs the tests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if SHELFTOWN_TEST_GAME
#include "boot/GameComponents.h"
#else
#include "engine/platform/EngineComponents.h"
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
#if SHELFTOWN_TEST_GAME
    RegisterGameComponents();
#else
    engine::RegisterEngineComponents();
#endif
    return RUN_ALL_TESTS();
}
