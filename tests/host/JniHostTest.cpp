// The host bridge over JNI, against a real Java VM: the reference host (ShelfTownHost) over
// scripted phone services plays the Android side of every call and callback.
#include "tests/support/GameTestEnv.h"

#include "host/AdManager.h"
#include "host/JniHost.h"

#include "framework/UIManager.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <jni.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <thread>

namespace {

// FindClass wants the package path with slashes, not dots.
constexpr const char* kServices = "org/shelftown/host/ScriptedServices";

// What the VM prints goes through here: its JNI checker's warnings (a leak of local references,
// an unchecked exception) are counted, so a test can fail on them.
std::atomic<int> jniWarnings{0};

// Installed as the VM's print function. It may be called from a Java thread as well, which is why
// the counter is atomic. It counts a print call that holds the word once, however often the word
// occurs, and looks at the first 1023 characters.
jint JNICALL VmPrint(FILE* stream, const char* format, va_list args)
{
    char line[1024];
    va_list copy;
    // Formatting uses up a va_list. The copy serves the search, so that args is still whole for
    // the real print below.
    va_copy(copy, args);
    std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    if (std::string_view(line).find("WARNING") != std::string_view::npos) ++jniWarnings;
    return std::vfprintf(stream, format, args);
}

// One Java VM for the whole process (a VM cannot be created twice), with JNI checking on so a
// wrong signature or an unchecked exception stops the run.
class JavaVmEnvironment : public ::testing::Environment {
public:
    static JavaVM* vm;
    // A JNIEnv belongs to one thread. This one is for the thread that created the VM, the one
    // running the tests; other threads must get their own through vm.
    static JNIEnv* env;
    static jobject host;  // a global reference to the ShelfTownHost

    void SetUp() override
    {
        // The option below points into this string, so it has to stay alive and unchanged until
        // the VM has been created.
        std::string classPath = std::string("-Djava.class.path=") + SHELFTOWN_HOST_JAR;
        // The first three are ordinary command-line options. "vfprintf" is a special name whose
        // second field carries the address of the print hook.
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},  // leave the process's signals to the test run
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&VmPrint)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        // Must match the number of entries in options.
        args.nOptions = 4;
        args.options = options;
        // An option the VM does not know makes creation fail instead of being dropped, so the
        // checks cannot be lost unnoticed.
        args.ignoreUnrecognized = JNI_FALSE;
        void* created = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, &created, &args), JNI_OK);
        env = static_cast<JNIEnv*>(created);
        // Binds the native methods of the Java bridge class to C++. It comes before the host is
        // built, so that the Java side can call back from the start.
        ASSERT_TRUE(JniHost::RegisterNatives(env, "org/shelftown/host/GameBridge"));

        jclass servicesClass = env->FindClass(kServices);
        ASSERT_NE(servicesClass, nullptr);
        jobject services = env->NewObject(servicesClass, env->GetMethodID(servicesClass, "<init>", "()V"));
        jclass hostClass = env->FindClass("org/shelftown/host/ShelfTownHost");
        ASSERT_NE(hostClass, nullptr);
        jmethodID make = env->GetMethodID(hostClass, "<init>", "(Lorg/shelftown/host/HostServices;)V");
        jobject local = env->NewObject(hostClass, make, services);
        ASSERT_NE(local, nullptr);
        // A local reference is valid just on this thread and until it is released. The tests use
        // the host much later and also from other threads, which takes a global reference.
        host = env->NewGlobalRef(local);
        env->DeleteLocalRef(local);
        env->DeleteLocalRef(services);
        env->DeleteLocalRef(servicesClass);
        env->DeleteLocalRef(hostClass);
    }
    // The VM stays up until the process ends: destroying it waits for every Java thread.
};
JavaVM* JavaVmEnvironment::vm = nullptr;
JNIEnv* JavaVmEnvironment::env = nullptr;
jobject JavaVmEnvironment::host = nullptr;

// Runs while statics are initialised, before the tests start, so no main of its own is needed to
// register the environment. GoogleTest takes ownership of the object, which must not be deleted
// here.
const auto* const kVm = ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

// The scripted services' knobs and log, reached by name.
struct Services {
    static JNIEnv* Env() { return JavaVmEnvironment::env; }
    // Hands out a new local reference on each call; the caller has to delete it, as the functions
    // below do.
    static jclass Class() { return Env()->FindClass(kServices); }
    // Every call into Java is followed by this (the JNI checker insists, and rightly).
    static void Check()
    {
        if (!Env()->ExceptionCheck()) return;
        // Prints the Java exception first, because clearing it discards it. It must be cleared
        // before further JNI calls, most of which are not allowed while an exception is pending.
        Env()->ExceptionDescribe();
        Env()->ExceptionClear();
        ADD_FAILURE() << "the scripted services threw";
    }

    static void Reset()
    {
        jclass c = Class();
        Env()->CallStaticVoidMethod(c, Env()->GetStaticMethodID(c, "reset", "()V"));
        Check();
        Env()->DeleteLocalRef(c);
    }
    static void Set(const char* field, bool value)
    {
        jclass c = Class();
        // "Z" is the JNI signature of boolean; the Java field must be a static of exactly that
        // type.
        Env()->SetStaticBooleanField(c, Env()->GetStaticFieldID(c, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
        Check();
        Env()->DeleteLocalRef(c);
    }
    static void Set(const char* field, int value)
    {
        jclass c = Class();
        Env()->SetStaticIntField(c, Env()->GetStaticFieldID(c, field, "I"), value);
        Check();
        Env()->DeleteLocalRef(c);
    }
    // Pass a std::string, not a bare literal: a const char* converts to bool before it converts to
    // a class type, so a literal would pick the boolean overload. That is why the tests write
    // std::string("ja").
    static void Set(const char* field, const std::string& value)
    {
        jclass c = Class();
        jstring text = JniHost::ToJava(Env(), value);
        Env()->SetStaticObjectField(c, Env()->GetStaticFieldID(c, field, "Ljava/lang/String;"), text);
        Check();
        Env()->DeleteLocalRef(text);
        Env()->DeleteLocalRef(c);
    }
    // Returns the calls logged so far, joined with semicolons, and empties the log, so the next
    // call shows just what came after. The Java text is copied before its reference is released.
    static std::string TakeLog()
    {
        jclass c = Class();
        auto text = static_cast<jstring>(
            Env()->CallStaticObjectMethod(c, Env()->GetStaticMethodID(c, "takeLog", "()Ljava/lang/String;")));
        Check();
        std::string log = JniHost::FromJava(Env(), text);
        Env()->DeleteLocalRef(text);
        Env()->DeleteLocalRef(c);
        return log;
    }
    // A host message of its own, from a new Java thread after `delayMs`.
    static void SendLater(const std::string& method, const std::string& argument, int delayMs = 0)
    {
        jclass c = Class();
        jstring m = JniHost::ToJava(Env(), method);
        jstring a = JniHost::ToJava(Env(), argument);
        // The signature spells out two strings and an int, returning nothing; it has to change
        // together with the Java method.
        Env()->CallStaticVoidMethod(c, Env()->GetStaticMethodID(c, "sendLater", "(Ljava/lang/String;Ljava/lang/String;I)V"), m, a,
                                    delayMs);
        Check();
        Env()->DeleteLocalRef(m);
        Env()->DeleteLocalRef(a);
        Env()->DeleteLocalRef(c);
    }
};

class JniHostTest : public GameTestEnv {
protected:
    // The VM is checked first, since the rest needs it. The services are reset before the bridge
    // exists, so that settings from an earlier test are gone and the log starts with this bridge's
    // hideSplash.
    void SetUp() override
    {
        GameTestEnv::SetUp();
        ASSERT_NE(JavaVmEnvironment::vm, nullptr);
        Services::Reset();
        host_ = std::make_unique<JniHost>(JavaVmEnvironment::vm, JavaVmEnvironment::host);
        engine::HostChannel::SetCurrent(host_.get());
        engine::Node* ui = engine::Node::Create("UIManager");
        ui->AddComponent<engine::RectTransform>();
        ui->AddComponent<engine::Canvas>();
        ui->AddComponent<UIManager>();
        engine::Node* node = engine::Node::Create(AdManager::kNodeName);
        engine::SceneManager::DontDestroyOnLoad(node);
        bridge_ = node->AddComponent<AdManager>();
        Frame();
    }
    // The order matters: answers still on their way are taken in while the bridge and host exist,
    // then the game is torn down, then the channel lets go of the host, and last the host is
    // destroyed.
    void TearDown() override
    {
        WaitForJavaThreads();
        GameTestEnv::TearDown();
        engine::HostChannel::SetCurrent(nullptr);
        host_.reset();
    }

    // Frames until `done` holds; answers from Java threads arrive in real time.
    static bool FramesUntil(const std::function<bool()>& done) { return StepUntil(done, 5.0); }
    // Lets answers still in flight from Java threads land before the next test.
    static void WaitForJavaThreads()
    {
        // A fixed pause, not a handshake: a Java thread has these 20 ms to post its answer, and
        // the drain then handles it on this thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        engine::HostChannel::DrainDeliveries();
    }

    static bool MaskShown()
    {
        engine::Node* mask = UIManager::Instance() ? UIManager::Instance()->GetPanelByName(AdManager::kLoadingMask) : nullptr;
        return mask && mask->ActiveInHierarchy() && !mask->IsDestroying();
    }

    std::unique_ptr<JniHost> host_;
    AdManager* bridge_ = nullptr;
};

TEST_F(JniHostTest, EveryGameCallReachesTheHostWithItsArgumentType)
{
    // Taking the log here also empties it, so the long comparison below starts with getLanguage.
    EXPECT_EQ(Services::TakeLog(), "hideSplash()") << "the splash is hidden before the bridge's first frame";

    engine::PlayerPrefs::DeleteAll();
    Services::Set("language", std::string("ja"));
    bridge_->GetDefaultLanguage(nullptr);
    EXPECT_EQ(GlobalData::gameLanguage, "ry") << "getLanguage is answered at once and mapped";

    bool device = false;
    bridge_->GetDriveNativeInfo([&](const NativeDriverInfo& info) { device = info.uuid == "device-1"; });
    bridge_->PlayRewardAds([] {}, [] {});
    bridge_->BuyAndroidDiamond("$0.99", [] {});
    bridge_->LoginBackCallNative();
    // 2147483647 is the largest Java int. Arguments leave the game as text and are converted to
    // the type that the Java method takes.
    host_->Call("setUserid", {"2147483647"});
    bridge_->BackGooGleIosNativeLogin([](const GooGleUserInfo&) {}, [] {});
    bridge_->OpenEuropeanAd();
    std::string version;
    bridge_->VersionInit([&](const std::string& v) { version = v; });
    Frame();

    // The entries stand in call order. setUserid(0) comes from LoginBackCallNative with nobody
    // signed in, and the one after it from the direct call above.
    EXPECT_EQ(Services::TakeLog(),
              "getLanguage();TouristsNativeLogin();PlayAdVideo();shopBuyRequest($0.99);"
              "setUserid(0);setUserid(2147483647);GoogleLogin();openAdFrom();getVerName()");
    EXPECT_TRUE(device);
    EXPECT_EQ(version, "2.0.1");
}

TEST_F(JniHostTest, AnswersFromAnotherJavaThreadArriveOnTheMainThreadAtAFrame)
{
    Services::Set("fromOtherThread", true);
    // The delay leaves time to check that nothing has run before the answer is posted.
    Services::Set("delayMs", 30);
    const std::thread::id mainThread = std::this_thread::get_id();
    int runs = 0;
    bool onMainThread = false;
    bridge_->GetDriveNativeInfo([&](const NativeDriverInfo&) {
        ++runs;
        onMainThread = std::this_thread::get_id() == mainThread;
    });
    EXPECT_EQ(runs, 0) << "nothing runs inside the call";
    while (engine::HostChannel::PendingDeliveries() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The answer is in the queue by now, but no frame has run since the request. The counter can
    // be a plain int because the continuation runs on the main thread.
    EXPECT_EQ(runs, 0) << "a posted answer waits for the main thread's frame";
    Frame();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(onMainThread);
}

TEST_F(JniHostTest, RepeatedAnswersFollowEachRequestKindsRule)
{
    // Makes the services give their answer twice, which separates the two rules: an ad reward
    // callback stays registered, a purchase callback is used up.
    Services::Set("twice", true);
    Services::Set("fromOtherThread", true);
    int rewards = 0;
    bridge_->PlayRewardAds([&] { ++rewards; }, [] {});
    ASSERT_TRUE(FramesUntil([&] { return rewards == 2; })) << "an ad watched twice pays twice";

    int bought = 0;
    bridge_->BuyAndroidDiamond("$4.99", [&] { ++bought; });
    EXPECT_TRUE(MaskShown());
    ASSERT_TRUE(FramesUntil([&] { return !MaskShown() && bought > 0; }));
    // The loop above ends at the first answer. Without this pause the check for exactly one
    // payment could pass before the second answer had arrived.
    WaitForJavaThreads();
    StepFrames(2);
    EXPECT_EQ(bought, 1) << "a purchase answered twice pays once";

    Services::Set("twice", false);
    Services::Set("paid", false);
    int failedPay = 0;
    bridge_->BuyAndroidDiamond("$4.99", [&] { ++failedPay; });
    // The mask going away is the one visible sign that the failed answer was handled, so the test
    // waits for that before it looks at the count.
    ASSERT_TRUE(FramesUntil([&] { return !MaskShown(); }));
    EXPECT_EQ(failedPay, 0) << "a failed purchase removes the mask and grants nothing";
}

TEST_F(JniHostTest, SignInAnswersAreAcceptedOnlyWithAnIdentityAndKeepTheirText)
{
    struct Case {
        const char* googleId;
        bool signInFails;
        bool success;
    };
    // An id with a normal answer succeeds. An empty id fails although the sign-in itself went
    // through, and a reported failure fails although an id is set.
    for (const Case c : {Case{"google-7", false, true}, {"", false, false}, {"google-7", true, false}}) {
        Services::Set("googleId", std::string(c.googleId));
        Services::Set("signInFails", c.signInFails);
        // The emoji lies outside the 16-bit range, so UTF-16 needs two units for it, and JNI's
        // modified UTF-8 encodes it differently from real UTF-8. A conversion that ignored this
        // would damage the name.
        Services::Set("nickname", std::string("Hana 花 🌸"));
        int successes = 0;
        int failures = 0;
        std::string nickname;
        bridge_->BackGooGleIosNativeLogin(
            [&](const GooGleUserInfo& user) {
                ++successes;
                nickname = user.nickname;
            },
            [&] { ++failures; });
        StepFrames(2);
        EXPECT_EQ(successes, c.success ? 1 : 0) << c.googleId << c.signInFails;
        EXPECT_EQ(failures, c.success ? 0 : 1) << c.googleId << c.signInFails;
        if (c.success) {
            EXPECT_EQ(nickname, "Hana 花 🌸") << "text crosses the bridge as UTF-16 and back";
        }
    }
}

TEST_F(JniHostTest, MalformedOrAnonymousDeviceRecordsStopTheContinuation)
{
    int runs = 0;
    bridge_->GetDriveNativeInfo([&](const NativeDriverInfo&) { ++runs; });
    Frame();
    // The valid first answer proves that the continuation is in place, so the unchanged count at
    // the end means the bad answers were refused.
    ASSERT_EQ(runs, 1);
    for (const char* answer : {"{not json", R"({"uuid":""})", ""}) {
        Services::SendLater("TouristsNativeLoginSuccessCall", answer);
        ASSERT_TRUE(FramesUntil([] { return engine::HostChannel::PendingDeliveries() == 0; }));
        // The queue also counts as empty before the Java thread has posted anything, so the loop
        // above may end at once. This wait then catches the answer.
        WaitForJavaThreads();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Log().Contains("TRACE_LOG Invalid argument"));
}

TEST_F(JniHostTest, EveryHostCallbackFindsItsOperation)
{
    const std::pair<const char*, const char*> callbacks[] = {
        {"TouristsNativeLoginSuccessCall", R"({"uuid":"d"})"},
        {"playAdsOver", ""},
        {"PlayAdFaile", ""},
        {"androidPurchaseSuccessful", "0"},
        {"purchaseStart", ""},
        {"purchaseSuccessful", ""},
        {"purchaseFail", ""},
        {"GooGleNativeIosLoginSuccess", R"({"google_id":""})"},
        {"GooGleNativeIosLoginFail", ""},
        {"AppleNativeLoginSuccess", R"({"apple_client_user":""})"},
        {"AppleNativeLoginFail", ""},
        {"LanguageInit", "en"},
        {"VersionLocal", "2.0.1"},
        {"VersionCall", ""},
    };
    // The messages come from separate Java threads, so their order of arrival is open. The
    // expectations do not depend on it: just one entry sets the language.
    for (const auto& [method, argument] : callbacks) Services::SendLater(method, argument);
    ASSERT_TRUE(FramesUntil([] { return engine::HostChannel::PendingDeliveries() == 0; }));
    WaitForJavaThreads();
    StepFrames(2);
    // The channel logs this text when a message reaches a node with no operation of that name, so
    // a callback missing from the bridge shows up here.
    EXPECT_FALSE(Log().Contains("nobody on")) << "every callback has its operation";
    EXPECT_FALSE(Log().Contains("no active node"));
    EXPECT_EQ(GlobalData::gameLanguage, "en");
}

TEST_F(JniHostTest, BadCallsAndJavaExceptionsAreLoggedAndTheGameGoesOn)
{
    host_->Call("noSuchHostMethod", {});
    host_->Call("setUserid", {"not a number"});
    // A number, but larger than 2147483647, so it is refused just like the text above instead of
    // being cut to 32 bits.
    host_->Call("setUserid", {"99999999999"});
    host_->Call("shopBuyRequest", {});
    // This call does reach Java: the services log it and then throw. The exception is turned into
    // a log line, and the JNI calls that follow still work.
    Services::Set("purchaseThrows", true);
    bridge_->BuyAndroidDiamond("$0.99", [] {});
    EXPECT_TRUE(Log().Contains("the host activity has no such method"));
    EXPECT_TRUE(Log().Contains("is not a 32-bit integer"));
    EXPECT_TRUE(Log().Contains("takes 1 argument(s), got 0"));
    EXPECT_TRUE(Log().Contains("billing is not connected"));
    // The four calls refused before they reach Java are missing here; just the throwing purchase
    // follows hideSplash.
    EXPECT_EQ(Services::TakeLog(), "hideSplash();shopBuyRequest($0.99)");
}

TEST_F(JniHostTest, ManyCallsInALoopRunUnderJniChecking)
{
    // Each call runs in a local frame of its own: the JNI checker warns as soon as local
    // references pile up on this attached native thread past its capacity.
    const int warningsBefore = jniWarnings;
    // JNI promises room for 16 local references by default, so a loop this long would go far past
    // that if even one were kept per call.
    for (int i = 0; i < 5000; ++i) host_->Call("shopBuyRequest", {"$0.99"});
    // "ja" is what the services answer after a reset; no language is set in this test.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(host_->Query("getLanguage", {}), "ja");
    Services::TakeLog();
    // The counter runs for the whole process, so the difference is compared, not the total.
    EXPECT_EQ(jniWarnings - warningsBefore, 0) << "the JNI checker warned (see the output)";
}

TEST_F(JniHostTest, AThreadThatIsNotAttachedIsAttachedBeforeItCalls)
{
    std::string language;
    // The main thread's JNIEnv cannot be used here, so the host has to attach the worker to the VM
    // before calling. The result is read after join, which makes the plain string enough.
    std::thread worker([&] { language = host_->Query("getLanguage", {}); });
    worker.join();
    EXPECT_EQ(language, "ja");
}

}  // namespace
