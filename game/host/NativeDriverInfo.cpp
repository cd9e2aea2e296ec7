/*
 * Keeps one process-wide key pair that new device records copy as their defaults.
 */
#include "host/NativeDriverInfo.h"

#include <utility>

namespace {

struct DefaultKeys {
    std::string appkey;
    std::string appSecret;
};

// Built on first use, so records initialised before main can read it.
DefaultKeys& Keys()
{
    static DefaultKeys keys;
    return keys;
}

}  // namespace

void NativeDriverInfo::SetDefaultKeys(std::string appkey, std::string appSecret)
{
    Keys().appkey = std::move(appkey);
    Keys().appSecret = std::move(appSecret);
}

const std::string& NativeDriverInfo::DefaultAppKey() { return Keys().appkey; }
const std::string& NativeDriverInfo::DefaultAppSecret() { return Keys().appSecret; }
