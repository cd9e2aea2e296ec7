/*
 * Supplies the desktop build's host, which takes over the settings.
 */
#include "host/DesktopHost.h"
#include "host/PlatformHost.h"

std::unique_ptr<HostQueryChannel> MakePlatformHost(HostSettings settings)
{
    return std::make_unique<DesktopHost>(std::move(settings));
}
