package org.shelftown.host;

/**
 * The host side of the game's protocol: the nine methods the game calls by name (the activity
 * delegates them here, or is handed to the game as this object), each answered through
 * GameBridge with the callback the game expects. What the phone does for each call is the
 * HostServices' business.
 *
 * Game to host                         Host to game
 *   hideSplash()                         -
 *   String getLanguage()                 (returned at once)
 *   TouristsNativeLogin()                TouristsNativeLoginSuccessCall(device record JSON)
 *   PlayAdVideo()                        playAdsOver / PlayAdFaile
 *   shopBuyRequest(String price)         androidPurchaseSuccessful("1" or "0")
 *   setUserid(int userId)                -
 *   GoogleLogin()                        GooGleNativeIosLoginSuccess(account JSON) / GooGleNativeIosLoginFail
 *   openAdFrom()                         -
 *   getVerName()                         VersionLocal(version name)
 * The host may also send purchaseStart, purchaseSuccessful, purchaseFail, LanguageInit(code),
 * AppleNativeLoginSuccess(JSON), AppleNativeLoginFail and VersionCall on its own.
 */
public class ShelfTownHost {
    private final HostServices services;

    public ShelfTownHost(HostServices services) {
        this.services = services;
    }

    public void hideSplash() {
        services.hideSplash();
    }

    public String getLanguage() {
        String code = services.deviceLanguage();
        return code == null ? "" : code;
    }

    public void TouristsNativeLogin() {
        GameBridge.answer("TouristsNativeLoginSuccessCall", services.deviceRecord().toJson());
    }

    public void PlayAdVideo() {
        services.showRewardedAd(paid -> GameBridge.answer(paid ? "playAdsOver" : "PlayAdFaile", ""));
    }

    public void shopBuyRequest(String price) {
        services.purchase(price, paid -> GameBridge.answer("androidPurchaseSuccessful", paid ? "1" : "0"));
    }

    public void setUserid(int userId) {
        services.userIdChanged(userId);
    }

    public void GoogleLogin() {
        services.googleSignIn(account -> {
            if (account == null) GameBridge.answer("GooGleNativeIosLoginFail", "");
            else GameBridge.answer("GooGleNativeIosLoginSuccess", account.toJson());
        });
    }

    public void openAdFrom() {
        services.openConsentForm();
    }

    public void getVerName() {
        GameBridge.answer("VersionLocal", services.versionName());
    }
}
