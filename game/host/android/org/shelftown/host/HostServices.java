package org.shelftown.host;

/**
 * What the phone provides behind the host protocol: device identity and language, the ad
 * network, billing, Google sign-in, the consent form and the splash screen. The app implements
 * it over the real services; the tests implement it with a script.
 */
public interface HostServices {
    /** Ends an advertisement or a purchase: true when it paid. */
    interface Done {
        void finished(boolean paid);
    }

    /** Ends a sign-in: the account, or null when it failed or was cancelled. */
    interface SignedIn {
        void finished(Json.Record account);
    }

    /** The device's two-letter language code, e.g. "ja". */
    String deviceLanguage();

    /**
     * The device record: platformOs, drivers, packageName, uuid, version, country, appkey,
     * app_secret, timestamp (all text).
     */
    Json.Record deviceRecord();

    void showRewardedAd(Done done);

    void purchase(String price, Done done);

    /**
     * The Google account on success: the device fields of the record above plus nickname,
     * timeStamp, google_id, google_token, avatar, email.
     */
    void googleSignIn(SignedIn done);

    void openConsentForm();

    String versionName();

    void hideSplash();

    void userIdChanged(int userId);
}
