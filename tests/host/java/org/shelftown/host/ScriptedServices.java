package org.shelftown.host;

/**
 * The phone as the bridge tests play it: every service call is written to a log, and the answers
 * follow the knobs below — after a delay, from another Java thread, twice, failing, or with the
 * identity fields left empty. Static so the native test reaches it by name.
 */
public final class ScriptedServices implements HostServices {
    private static final StringBuffer log = new StringBuffer();

    public static volatile String language = "ja";
    public static volatile String uuid = "device-1";
    public static volatile String googleId = "google-1";
    public static volatile String nickname = "Player";
    public static volatile String version = "2.0.1";
    public static volatile boolean paid = true;
    public static volatile boolean signInFails = false;
    public static volatile boolean purchaseThrows = false;
    public static volatile boolean twice = false;
    public static volatile boolean fromOtherThread = false;
    public static volatile int delayMs = 0;

    public static void reset() {
        log.setLength(0);
        language = "ja";
        uuid = "device-1";
        googleId = "google-1";
        nickname = "Player";
        version = "2.0.1";
        paid = true;
        signInFails = false;
        purchaseThrows = false;
        twice = false;
        fromOtherThread = false;
        delayMs = 0;
    }

    /** The calls so far, "name(argument)" joined by ";", and a fresh log. */
    public static String takeLog() {
        synchronized (log) {
            String text = log.toString();
            log.setLength(0);
            return text;
        }
    }

    /** A host message sent on its own (not as an answer), after delayMs, from a new thread. */
    public static void sendLater(String method, String argument, int delay) {
        Thread t = new Thread(() -> {
            sleep(delay);
            GameBridge.answer(method, argument);
        });
        t.setDaemon(true);
        t.start();
    }

    private static void note(String call) {
        synchronized (log) {
            if (log.length() > 0) log.append(';');
            log.append(call);
        }
    }

    private static void sleep(int ms) {
        if (ms <= 0) return;
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private static void answer(Runnable send) {
        Runnable all = () -> {
            sleep(delayMs);
            send.run();
            if (twice) send.run();
        };
        if (!fromOtherThread) {
            all.run();
            return;
        }
        Thread t = new Thread(all);
        t.setDaemon(true);
        t.start();
    }

    @Override
    public String deviceLanguage() {
        note("getLanguage()");
        return language;
    }

    @Override
    public Json.Record deviceRecord() {
        note("TouristsNativeLogin()");
        return new Json.Record().put("platformOs", "Pixel 8").put("drivers", "android")
                .put("packageName", "town.shelf").put("uuid", uuid).put("version", version)
                .put("country", "jp").put("appkey", "k").put("app_secret", "s").put("timestamp", "1700000000");
    }

    @Override
    public void showRewardedAd(Done done) {
        note("PlayAdVideo()");
        answer(() -> done.finished(paid));
    }

    @Override
    public void purchase(String price, Done done) {
        note("shopBuyRequest(" + price + ")");
        if (purchaseThrows) throw new IllegalStateException("billing is not connected");
        answer(() -> done.finished(paid));
    }

    @Override
    public void googleSignIn(SignedIn done) {
        note("GoogleLogin()");
        answer(() -> done.finished(signInFails ? null
                : new Json.Record().put("uuid", uuid).put("nickname", nickname).put("google_id", googleId)
                        .put("google_token", "token-" + googleId).put("email", "player@example.com")));
    }

    @Override
    public void openConsentForm() {
        note("openAdFrom()");
    }

    @Override
    public String versionName() {
        note("getVerName()");
        return version;
    }

    @Override
    public void hideSplash() {
        note("hideSplash()");
    }

    @Override
    public void userIdChanged(int userId) {
        note("setUserid(" + userId + ")");
    }
}
