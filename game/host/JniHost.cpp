/*
 * Turns a method name and text arguments into a JNI call in a fixed order: get the thread's
 * environment, settle the argument shape, check the arguments, open a local frame, look the method
 * up, invoke it, then clear what it threw. Checks that need no Java come before the frame, so a
 * bad call costs no JNI lookup. Query takes the same path for its one answered method and hands
 * other names to Call. Callbacks run the other way, from the registered native function into
 * HostChannel. The global references made in the constructor are what let later calls come from
 * other threads.
 */
#include "host/JniHost.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/HostChannel.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace {

// The shape decides three things in Call that must agree: the signature looked up, the number of
// arguments wanted and the variadic call made. A new shape needs a case in each.
enum class ArgShape { None, Text, Int };

// The argument each host method takes; a method not listed takes what it is given (none or one
// text), so a host can add calls without the bridge changing.
std::optional<ArgShape> KnownShape(std::string_view method)
{
    struct Entry {
        std::string_view method;
        ArgShape shape;
    };
    static constexpr Entry kMethods[] = {
        {"hideSplash", ArgShape::None},  {"TouristsNativeLogin", ArgShape::None},
        {"PlayAdVideo", ArgShape::None}, {"shopBuyRequest", ArgShape::Text},
        {"setUserid", ArgShape::Int},    {"GoogleLogin", ArgShape::None},
        {"openAdFrom", ArgShape::None},  {"getVerName", ArgShape::None},
    };
    for (const Entry& e : kMethods) {
        if (e.method == method) return e.shape;
    }
    return std::nullopt;
}

const char* Signature(ArgShape shape)
{
    switch (shape) {
    case ArgShape::None:
        return "()V";
    case ArgShape::Text:
        return "(Ljava/lang/String;)V";
    case ArgShape::Int:
        return "(I)V";
    }
    return "()V";
}

// Pops the local frame pushed for one call, whatever way the call leaves.
class LocalFrame {
public:
    // A failed push leaves no frame but a pending Java exception. The result is remembered because
    // popping without a push would discard the caller's frame and its references.
    explicit LocalFrame(JNIEnv* env) : env_(env) { pushed_ = env_->PushLocalFrame(8) == JNI_OK; }
    ~LocalFrame()
    {
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool Pushed() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_ = false;
};

// Runs on the Java thread that made the callback, with that thread's own environment. A null
// string arrives as empty text, and all three are copied before posting.
void JNICALL SendMessageFromHost(JNIEnv* env, jclass, jstring node, jstring method, jstring argument)
{
    engine::HostChannel::Post(JniHost::FromJava(env, node), JniHost::FromJava(env, method), JniHost::FromJava(env, argument));
}

}  // namespace

JniHost::JniHost(JavaVM* vm, jobject activity) : vm_(vm)
{
    JNIEnv* env = Env();
    if (!env || !activity) {
        engine::Log::Error("host bridge: no Java VM or no host activity; host calls are skipped");
        return;
    }
    // GetObjectClass makes a local reference; the frame drops it once the global one exists.
    const LocalFrame frame(env);
    activity_ = env->NewGlobalRef(activity);
    activityClass_ = static_cast<jclass>(env->NewGlobalRef(env->GetObjectClass(activity)));
}

// Env may attach the destroying thread first, since global references can be deleted only through
// a valid environment.
JniHost::~JniHost()
{
    JNIEnv* env = Env();
    if (!env) return;
    if (activity_) env->DeleteGlobalRef(activity_);
    if (activityClass_) env->DeleteGlobalRef(activityClass_);
}

namespace {

// Detaches, when its thread ends, a thread the bridge attached (a thread must not end attached).
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread()
    {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread. Its vm stays null unless Env did the attaching, so a thread attached by Java or
// SDL is not detached here.
thread_local AttachedThread attachedThread;

}  // namespace

JNIEnv* JniHost::Env()
{
    if (!vm_) return nullptr;
    void* env = nullptr;
    const jint state = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    // Only a detached thread can be helped by attaching; another state, such as an unsupported JNI
    // version, ends here.
    if (state != JNI_EDETACHED) {
        engine::Log::Error("host bridge: the Java VM gave no environment ({})", state);
        return nullptr;
    }
    // On the phone SDL's game thread is attached already; any other thread is attached once and
    // detached when it ends.
    JNIEnv* attached = nullptr;
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        engine::Log::Error("host bridge: could not attach the thread to the Java VM");
        return nullptr;
    }
    // Arms the detach at thread end. Later calls on this thread find it attached through GetEnv
    // and do not come back here.
    attachedThread.vm = vm_;
    return attached;
}

bool JniHost::ClearException(JNIEnv* env, std::string_view method)
{
    if (!env->ExceptionCheck()) return false;
    // The throwable must be fetched before the clear, which forgets it, and the clear must precede
    // the lookups below, because JNI forbids most calls while an exception is pending.
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "(no description)";
    if (jclass type = env->FindClass("java/lang/Object")) {
        if (jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;")) {
            auto described = static_cast<jstring>(env->CallObjectMethod(error, toString));
            // toString may itself throw; the placeholder text then stays and the second exception
            // is cleared as well.
            if (!env->ExceptionCheck()) text = FromJava(env, described);
            env->ExceptionClear();
        }
    }
    engine::Log::Error("host call {} failed on the Java side: {}", method, text);
    return true;
}

void JniHost::Call(std::string_view method, const std::vector<std::string>& args)
{
    JNIEnv* env = Env();
    if (!env || !activity_) {
        engine::Log::Warning("host call {} skipped: no host activity", method);
        return;
    }
    const std::optional<ArgShape> known = KnownShape(method);
    // An unlisted method called with {"a"} becomes Text. With {"a", "b"} it also becomes Text,
    // which wants one argument, so the check below skips the call.
    const ArgShape shape = known ? *known : (args.empty() ? ArgShape::None : ArgShape::Text);
    const std::size_t wanted = shape == ArgShape::None ? 0 : 1;
    if (args.size() != wanted) {
        engine::Log::Error("host call {} takes {} argument(s), got {}: skipped", method, wanted, args.size());
        return;
    }
    std::int32_t number = 0;
    if (shape == ArgShape::Int) {
        const std::string& text = args[0];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // Both tests are needed: "12x" parses as 12 but stops early, while "" and "2147483648" set
        // the error. A leading plus sign is refused too.
        if (error != std::errc() || end != text.data() + text.size()) {
            engine::Log::Error("host call {}: '{}' is not a 32-bit integer: skipped", method, text);
            return;
        }
    }

    const LocalFrame frame(env);
    if (!frame.Pushed()) {
        ClearException(env, method);
        return;
    }
    // A string_view need not end in a null character, but GetMethodID reads a C string.
    const std::string name(method);
    jmethodID id = env->GetMethodID(activityClass_, name.c_str(), Signature(shape));
    if (!id) {
        // A failed lookup leaves a Java exception pending, which would upset the next JNI call on
        // this thread.
        env->ExceptionClear();
        engine::Log::Error("host call {}{}: the host activity has no such method", method, Signature(shape));
        return;
    }
    switch (shape) {
    case ArgShape::None:
        env->CallVoidMethod(activity_, id);
        break;
    case ArgShape::Int:
        env->CallVoidMethod(activity_, id, static_cast<jint>(number));
        break;
    case ArgShape::Text:
        env->CallVoidMethod(activity_, id, ToJava(env, args[0]));
        break;
    }
    // Runs while the frame is still open, so the references made to describe the exception go with
    // it.
    ClearException(env, method);
}

// Only getLanguage yields text. Other names are sent as plain calls and return an empty string,
// the same result as a failed query.
std::string JniHost::Query(std::string_view method, const std::vector<std::string>& args)
{
    if (method != "getLanguage") {
        Call(method, args);
        return {};
    }
    JNIEnv* env = Env();
    if (!env || !activity_) return {};
    const LocalFrame frame(env);
    if (!frame.Pushed()) {
        ClearException(env, method);
        return {};
    }
    jmethodID id = env->GetMethodID(activityClass_, "getLanguage", "()Ljava/lang/String;");
    if (!id) {
        env->ExceptionClear();
        engine::Log::Error("host query getLanguage: the host activity has no such method");
        return {};
    }
    auto answer = static_cast<jstring>(env->CallObjectMethod(activity_, id));
    // The result of a call that threw must not be used, so the exception is checked before the
    // answer is read.
    if (ClearException(env, method)) return {};
    return FromJava(env, answer);
}

bool JniHost::RegisterNatives(JNIEnv* env, const char* bridgeClass)
{
    const LocalFrame frame(env);
    jclass type = env->FindClass(bridgeClass);
    if (!type) {
        env->ExceptionClear();
        engine::Log::Error("host bridge: no Java class {}", bridgeClass);
        return false;
    }
    // Name and signature must match the Java declaration exactly: three strings in, nothing out.
    static const JNINativeMethod kNatives[] = {
        {const_cast<char*>("sendMessage"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&SendMessageFromHost)},
    };
    if (env->RegisterNatives(type, kNatives, 1) != JNI_OK) {
        env->ExceptionClear();
        engine::Log::Error("host bridge: {} declares no static native sendMessage(String, String, String)", bridgeClass);
        return false;
    }
    return true;
}

// Builds UTF-16 by hand because NewStringUTF expects JNI's modified UTF-8, which encodes
// characters above U+FFFF differently. The result is a local reference, valid until the enclosing
// frame is popped.
jstring JniHost::ToJava(JNIEnv* env, std::string_view utf8)
{
    std::u16string units;
    units.reserve(utf8.size());
    for (const char32_t cp : engine::DecodeUtf8(utf8)) {
        if (cp < 0x10000) {
            units += static_cast<char16_t>(cp);
        } else {
            // Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits, 0x3D, give 0xD83D and
            // its low ten, 0x200, give 0xDE00.
            units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string JniHost::FromJava(JNIEnv* env, jstring text)
{
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    // The region call copies into our buffer, so there is nothing to release afterwards.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // The reverse of ToJava: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The extra increment skips the low half just consumed.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        engine::AppendUtf8(out, cp);
    }
    return out;
}
