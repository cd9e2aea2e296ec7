package org.shelftown.host;

/**
 * The game's end of the host protocol: every answer to the game goes through sendMessage, to the
 * node that carries the game's host bridge. Any thread may call it; the game takes the message
 * on its main thread at its next frame.
 */
public final class GameBridge {
    /** The node the game's host bridge lives on. */
    public static final String NODE = "AdManager";

    private GameBridge() {}

    /** Bound by the game (JniHost::RegisterNatives) when it starts. */
    public static native void sendMessage(String node, String method, String argument);

    /** An answer to the bridge node. */
    public static void answer(String method, String argument) {
        sendMessage(NODE, method, argument == null ? "" : argument);
    }
}
