#pragma once
// The Android host over JNI: the game's calls become Java method calls on the host activity, and
// the host's callbacks come back through one native method of the bridge class.
//
// Game to host: a call by method name on the activity object, with the argument shape the
// protocol fixes — no argument ("()V"), one text ("(Ljava/lang/String;)V"), or for "setUserid"
// one 32-bit integer ("(I)V"). "getLanguage" is a query answered at once ("()Ljava/lang/String;").
// A method the activity lacks, an argument that does not fit, or a Java exception is one log line
// and nothing else.
//
// Host to game: the bridge class declares
//     static native void sendMessage(String node, String method, String argument);
// which any Java thread may call; the callback is posted to the main thread and reaches the node
// (the AdManager's) at the next frame's drain, like every other host answer.
//
// Every JNI call runs on an attached thread (the calling thread is attached when it is not) and
// inside a local frame popped before returning, so no local reference outlives the call.
#include "host/HostQueryChannel.h"

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

class JniHost final : public HostQueryChannel {
public:
    // `activity` is the host's current activity; the host keeps a global reference to it.
    JniHost(JavaVM* vm, jobject activity);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    void Call(std::string_view method, const std::vector<std::string>& args) override;
    std::string Query(std::string_view method, const std::vector<std::string>& args) override;

    bool IsReady() const { return activity_ != nullptr; }

    // Binds the bridge class's `sendMessage` to the game (`bridgeClass` in JNI form, e.g.
    // "org/shelftown/host/GameBridge"). False, with a log line, when the class or its method is
    // missing.
    static bool RegisterNatives(JNIEnv* env, const char* bridgeClass);

    // Text between the game (UTF-8) and Java (UTF-16). Invalid UTF-8 becomes U+FFFD.
    static jstring ToJava(JNIEnv* env, std::string_view utf8);
    static std::string FromJava(JNIEnv* env, jstring text);

private:
    // The JNI environment of the calling thread, attaching it when needed; null without a VM.
    JNIEnv* Env();
    // Logs and clears a pending Java exception; true when there was one.
    static bool ClearException(JNIEnv* env, std::string_view method);

    JavaVM* vm_ = nullptr;
    jobject activity_ = nullptr;      // global reference
    jclass activityClass_ = nullptr;  // global reference
};
