#pragma once
// Host answers as they may appear in a log line: the key pair, access tokens and sign-in tokens
// they may carry are replaced by "***", and the device uuid (a guest account's password) is cut
// to its first characters. An answer that is not a JSON object is not quoted at all, only its
// length, since nothing tells which part of it is secret.
#include <string>
#include <string_view>

class HostLogText {
public:
    static constexpr const char* kHidden = "***";
    static std::string Redacted(std::string_view answer);
    // True for the keys whose values never reach a log line.
    static bool IsSecretKey(std::string_view key);
    // The device uuid as a log line may show it: enough to tell two devices apart, not enough
    // to sign in as the guest ("1a2b…").
    static std::string ShortUuid(std::string_view uuid);
};
