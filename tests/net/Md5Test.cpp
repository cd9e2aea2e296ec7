/*
 * Checks the MD5 helper against published digests and on text with a zero byte, then the request
 * token built on top of it.
 */
#include "engine/net/Md5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5Test, MatchesTheReferenceVectors)
{
    struct Case {
        const char* text;
        const char* digest;
    };
    // The test suite of RFC 1321, appendix A.5.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Md5Hex(c.text), c.digest) << "text \"" << c.text << "\"";
    }
}

TEST(Md5Test, DigestCoversEmbeddedZeroBytes)
{
    // The length is given because a string made from the literal alone would stop at the zero byte
    // and be just "a", the very text it is compared with.
    const std::string withZero("a\0b", 3);
    EXPECT_NE(engine::Md5Hex(withZero), engine::Md5Hex("a"));
    // A digest of 16 bytes gives 32 hex digits, whatever the input's length.
    EXPECT_EQ(engine::Md5Hex(withZero).size(), 32u);
}

TEST(Md5Test, AppTokenSignsTimestampThenKeyPairDigest)
{
    // Worked out independently: md5(timestamp + md5(appkey + app_secret)).
    const char* key = "mTqjtLqoftjQnUd2PCffbelCfOeZ15zT3";
    const char* secret = "KB7vKPU9saGFc92ti4sivlb2S4hmpDwNXAyToW04Gqu";
    EXPECT_EQ(engine::AppToken(key, secret, "1700000000"), "06aa75deee9a75d5cad34cbe6363306d");
    // An empty timestamp is accepted: the token is then the MD5 of the inner digest alone.
    EXPECT_EQ(engine::AppToken(key, secret, ""), "4c30457daa1a774b766ac05efbe4d70e");
}

}  // namespace
