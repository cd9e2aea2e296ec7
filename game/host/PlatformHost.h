#pragma once
// The host of this build: the desktop host (PlatformHostDesktop.cpp) or, in the web build, the
// page's JavaScript host (WebHost.cpp). CMake picks the source.
#include "host/HostQueryChannel.h"
#include "host/HostSettings.h"

#include <memory>

std::unique_ptr<HostQueryChannel> MakePlatformHost(HostSettings settings);
