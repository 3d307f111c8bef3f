package com.tilefall.host;

/**
 * The activity's host half: the methods the game calls by name through JNI,
 * and the way its answers go back. Plain Java with no Android imports, so it
 * runs (and is tested) on any JVM; the activity holds one and hands it out
 * through {@code getHost()}.
 *
 * <p>Advertisements and statistics come from a {@link Provider}. Without an
 * advertising library the {@link Unavailable} provider answers every request
 * at once as failed, so the game plays on and grants no reward for free.
 *
 * <p>The game looks each method up by its exact JNI signature: renaming a
 * method or changing its parameters here cuts the call off (the game logs it
 * and skips it).
 */
public class TilefallHost {
  /** The answers the game understands; any thread may send them. */
  public interface Answers {
    /** The advertisement was watched to the end; the only answer that grants a reward. */
    void completed();

    void skipped();

    void closed();

    void failed();

    void ready();

    /** The answer to {@link Provider#extraParams}: empty when there is none. */
    void message(String text);
  }

  /** Where advertisements and statistics come from. Calls arrive on the game's thread. */
  public interface Provider {
    void showRewarded(String placement, Answers answers);

    void showInterstitial(String placement, Answers answers);

    void showSplashAd(String placement, Answers answers);

    void showSplash();

    void showBanner();

    boolean hasRewardVideo();

    void extraParams(String position, Answers answers);

    /** A statistics event; {@code value} is null when the event has none. */
    void event(String id, String value);

    void levelStatistics(String id, String level);

    void eventStatistics(String id, String value);
  }

  /** No advertising library: nothing is shown, every request fails at once, statistics are dropped. */
  public static class Unavailable implements Provider {
    @Override
    public void showRewarded(String placement, Answers answers) {
      answers.failed();
    }

    @Override
    public void showInterstitial(String placement, Answers answers) {
      answers.failed();
    }

    @Override
    public void showSplashAd(String placement, Answers answers) {
      answers.failed();
    }

    @Override
    public void showSplash() {}

    @Override
    public void showBanner() {}

    @Override
    public boolean hasRewardVideo() {
      return false;
    }

    @Override
    public void extraParams(String position, Answers answers) {
      answers.message("");
    }

    @Override
    public void event(String id, String value) {}

    @Override
    public void levelStatistics(String id, String level) {}

    @Override
    public void eventStatistics(String id, String value) {}
  }

  private static final Answers ANSWERS =
      new Answers() {
        @Override
        public void completed() {
          nativeMessage("AdCompleteCallback", "");
        }

        @Override
        public void skipped() {
          nativeMessage("AdSkipCallback", "");
        }

        @Override
        public void closed() {
          nativeMessage("AdCloseCallback", "");
        }

        @Override
        public void failed() {
          nativeMessage("AdErrorCallback", "");
        }

        @Override
        public void ready() {
          nativeMessage("AdReadyCallback", "");
        }

        @Override
        public void message(String text) {
          nativeMessage("CallBackAdMessage", text == null ? "" : text);
        }
      };

  private volatile Provider provider;
  private final Runnable quit;

  /** {@code quit} ends the activity (the game's "quit" call). */
  public TilefallHost(Provider provider, Runnable quit) {
    this.provider = provider != null ? provider : new Unavailable();
    this.quit = quit;
  }

  public void setProvider(Provider provider) {
    this.provider = provider != null ? provider : new Unavailable();
  }

  public Provider provider() {
    return provider;
  }

  /** The answer path, for providers that keep it. */
  public static Answers answers() {
    return ANSWERS;
  }

  // The game's calls. A provider's exception goes back to the game, which logs it and carries on.

  public void showRwAd(String placement) {
    provider.showRewarded(placement, ANSWERS);
  }

  public void showInterstitial(String placement) {
    provider.showInterstitial(placement, ANSWERS);
  }

  public void showIntAd(String placement) {
    provider.showInterstitial(placement, ANSWERS);
  }

  public void showSplashAd(String placement) {
    provider.showSplashAd(placement, ANSWERS);
  }

  public void showSplash() {
    provider.showSplash();
  }

  public void showBanner() {
    provider.showBanner();
  }

  public boolean hasRewardVideo() {
    return provider.hasRewardVideo();
  }

  public void GetExtraParams(String position) {
    provider.extraParams(position, ANSWERS);
  }

  public void umengOnEvent(String id) {
    provider.event(id, null);
  }

  public void umengOnEvent(String id, String value) {
    provider.event(id, value);
  }

  public void levelStatistics(String id, String level) {
    provider.levelStatistics(id, level);
  }

  public void eventStatistics(String id, String value) {
    provider.eventStatistics(id, value);
  }

  public void quit() {
    if (quit != null) quit.run();
  }

  /** Queues one answer for the game's next frame; bound by the game's library when it loads. */
  private static native void nativeMessage(String method, String argument);
}
