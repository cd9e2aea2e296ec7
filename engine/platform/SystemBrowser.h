#pragma once
// Where Device::OpenURL sends a page when no opener is installed, one implementation per
// platform: xdg-open on the desktop (SystemBrowserDesktop.cpp), a new tab in the browser build
// (SystemBrowserWeb.cpp).
#include <string>

namespace engine {

// Opens an http(s) address that Device::OpenURL has already checked. False (and a log line)
// when it could not.
bool OpenInSystemBrowser(const std::string& url);
// Collects finished helper processes; once a frame.
void ReapSystemBrowsers();

}  // namespace engine
