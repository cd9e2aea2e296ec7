#pragma once
// The host of the web build: the page's JavaScript host (web/host.js, `window.shelftownHost`)
// plays the desktop host's role — the browser's language, a device record whose uuid is kept in
// the page's local storage, and the advertisement, store and sign-in dialogs as page elements.
// Calls go to it by name with their text arguments; it answers later through the exported
// `shelftown_host_answer(operation, argument)`, which queues the answer for the AdManager's node
// like every host answer. "getLanguage" is answered at once. A page without that host is one log
// line per call and no answer.
#include "host/HostQueryChannel.h"
#include "host/HostSettings.h"

class WebHost final : public HostQueryChannel {
public:
    // Hands the page host what it cannot know: the app version, the advertisement settings and a
    // forced language (the key pair stays in the game: a device record without one gets the
    // settings' pair).
    explicit WebHost(HostSettings settings);

    void Call(std::string_view method, const std::vector<std::string>& args) override;
    std::string Query(std::string_view method, const std::vector<std::string>& args) override;

private:
    HostSettings settings_;
};
