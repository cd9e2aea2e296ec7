#pragma once
// The host side of a sign-in: after every change of the sign-in record by SetLoginInfo the
// Android host is told (LoginBackCallNative, which sends it the record's user id). The host
// bridge installs the call when it starts; without one (desktop runs, tests) nothing is sent.
#include <functional>

class LoginHost {
public:
    using Call = std::function<void()>;

    // Replaces the installed call; an empty one removes it.
    static void SetLoginBackCallNative(Call call);
    // Runs the installed call, if any.
    static void LoginBackCallNative();
};
