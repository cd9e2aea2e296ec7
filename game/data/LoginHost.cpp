#include "data/LoginHost.h"

#include <utility>

namespace {

LoginHost::Call& Installed()
{
    static LoginHost::Call call;
    return call;
}

}  // namespace

void LoginHost::SetLoginBackCallNative(Call call) { Installed() = std::move(call); }

void LoginHost::LoginBackCallNative()
{
    // A copy: the call may install another one while it runs.
    const Call call = Installed();
    if (call) {
        call();
    }
}
