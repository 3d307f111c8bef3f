package com.tilefall.host.probe;

import com.tilefall.host.TilefallHost;
import java.util.ArrayList;
import java.util.List;

/**
 * The Java side of the JNI tests: a provider that records what the game asks
 * of the host, an activity stand-in, and answers sent from a thread of its own.
 * Recorded strings are ASCII with every other character written as \\u{hex}, so
 * the native side sees exactly which code points arrived.
 */
public final class HostProbe {
  private static final List<String> calls = new ArrayList<>();
  private static volatile boolean rewardReady;
  private static volatile String throwIn = "";

  private HostProbe() {}

  static String escaped(String s) {
    if (s == null) return "null";
    StringBuilder b = new StringBuilder();
    s.codePoints()
        .forEach(
            cp -> {
              if (cp >= 0x20 && cp < 0x7F && cp != '\\') b.append((char) cp);
              else b.append("\\u{").append(Integer.toHexString(cp).toUpperCase()).append('}');
            });
    return b.toString();
  }

  static void record(String method, Object... args) {
    if (throwIn.equals(method)) throw new IllegalStateException("provider failed in " + method);
    StringBuilder b = new StringBuilder(method).append('(');
    for (int i = 0; i < args.length; ++i) {
      if (i > 0) b.append(',');
      b.append(args[i] instanceof String || args[i] == null ? escaped((String) args[i]) : args[i]);
    }
    synchronized (calls) {
      calls.add(b.append(')').toString());
    }
  }

  /** What was recorded since the last call, one call a line. */
  public static String drain() {
    synchronized (calls) {
      String out = String.join("\n", calls);
      calls.clear();
      return out;
    }
  }

  public static void setRewardReady(boolean ready) {
    rewardReady = ready;
  }

  /** The provider method that throws from now on ("" for none). */
  public static void setThrowIn(String method) {
    throwIn = method;
  }

  /** Sends one answer from a new thread, as an advertising library does, and waits for it. */
  public static void answerFromThread(String answer, String text) throws InterruptedException {
    TilefallHost.Answers a = TilefallHost.answers();
    Thread t =
        new Thread(
            () -> {
              switch (answer) {
                case "completed" -> a.completed();
                case "skipped" -> a.skipped();
                case "closed" -> a.closed();
                case "failed" -> a.failed();
                case "ready" -> a.ready();
                default -> a.message(text);
              }
            },
            "ad-library");
    t.start();
    t.join();
  }

  /** A name past the basic plane with a NUL inside, made on the Java side. */
  public static String playerName() {
    return "\u73A9\u5BB6" + new String(Character.toChars(0x1F600)) + "\u0000!";
  }

  /** Records every provider call. */
  public static final class Recording implements TilefallHost.Provider {
    @Override
    public void showRewarded(String placement, TilefallHost.Answers answers) {
      record("showRewarded", placement);
    }

    @Override
    public void showInterstitial(String placement, TilefallHost.Answers answers) {
      record("showInterstitial", placement);
    }

    @Override
    public void showSplashAd(String placement, TilefallHost.Answers answers) {
      record("showSplashAd", placement);
    }

    @Override
    public void showSplash() {
      record("showSplash");
    }

    @Override
    public void showBanner() {
      record("showBanner");
    }

    @Override
    public boolean hasRewardVideo() {
      record("hasRewardVideo");
      return rewardReady;
    }

    @Override
    public void extraParams(String position, TilefallHost.Answers answers) {
      record("extraParams", position);
    }

    @Override
    public void event(String id, String value) {
      record("event", id, value);
    }

    @Override
    public void levelStatistics(String id, String level) {
      record("levelStatistics", id, level);
    }

    @Override
    public void eventStatistics(String id, String value) {
      record("eventStatistics", id, value);
    }
  }

  /** The host half with one more call shape, a string, a boolean and a string, as mission calls have. */
  public static final class Host extends TilefallHost {
    public Host() {
      super(new Recording(), () -> record("quit"));
    }

    public void levelEnd(String level, boolean won, String reason) {
      record("levelEnd", level, won, reason);
    }
  }

  /** Stands in for the activity: hands out its host half as the real one does. */
  public static final class Activity {
    private final TilefallHost host;

    public Activity(boolean recording) {
      host = recording ? new Host() : new TilefallHost(null, null);
    }

    public TilefallHost getHost() {
      return host;
    }
  }
}
