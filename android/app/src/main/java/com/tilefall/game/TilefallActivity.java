package com.tilefall.game;

import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.os.Bundle;
import android.util.Log;
import android.view.WindowManager;
import com.tilefall.host.TilefallHost;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import org.libsdl.app.SDLActivity;

/**
 * The activity: SDL's, which runs the game's native main on its own thread,
 * plus the host half the game calls (see {@link TilefallHost}) and the game's
 * assets unpacked into private storage where the native side reads them as
 * plain files.
 */
public class TilefallActivity extends SDLActivity {
  private static final String TAG = "Tilefall";
  /** Under the APK's assets and under the files folder; the native entry reads the same name. */
  private static final String ASSETS = "game";

  private TilefallHost host;

  @Override
  protected void onCreate(Bundle savedInstanceState) {
    // An advertising library plugs in here with its own provider; without one nothing is granted.
    host = new TilefallHost(new TilefallHost.Unavailable(), () -> runOnUiThread(this::finish));
    // Before SDL starts the native main, which reads them at once.
    unpackAssets();
    super.onCreate(savedInstanceState);
    getWindow().addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
  }

  /** Called by the game's native side once, at start-up (by name: keep the name and type). */
  public TilefallHost getHost() {
    return host;
  }

  @Override
  protected String[] getLibraries() {
    return new String[] {"SDL2", "main"};
  }

  /** Copies the APK's game assets once per install or update, marked by the package's update time. */
  private void unpackAssets() {
    File target = new File(getFilesDir(), ASSETS);
    File stamp = new File(getFilesDir(), ASSETS + ".stamp");
    String version;
    try {
      PackageInfo info = getPackageManager().getPackageInfo(getPackageName(), 0);
      version = String.valueOf(info.lastUpdateTime);
    } catch (PackageManager.NameNotFoundException e) {
      version = "unknown";
    }
    try {
      if (target.isDirectory() && stamp.isFile()
          && readText(stamp).equals(version)) {
        return;
      }
      deleteTree(target);
      copyTree(getAssets(), ASSETS, target);
      try (OutputStream out = new FileOutputStream(stamp)) {
        out.write(version.getBytes(StandardCharsets.UTF_8));
      }
    } catch (IOException e) {
      // The stamp stays old, so the next start tries again.
      Log.e(TAG, "cannot unpack the game's assets", e);
    }
  }

  // java.nio.file needs API 26; the game runs from 24.
  private static String readText(File f) throws IOException {
    try (InputStream in = new FileInputStream(f)) {
      ByteArrayOutputStream bytes = new ByteArrayOutputStream();
      byte[] buffer = new byte[256];
      for (int n; (n = in.read(buffer)) > 0; ) bytes.write(buffer, 0, n);
      return new String(bytes.toByteArray(), StandardCharsets.UTF_8);
    }
  }

  private static void copyTree(AssetManager assets, String path, File target) throws IOException {
    String[] children = assets.list(path);
    if (children == null || children.length == 0) {
      File parent = target.getParentFile();
      if (parent != null && !parent.isDirectory() && !parent.mkdirs()) {
        throw new IOException("cannot make " + parent);
      }
      try (InputStream in = assets.open(path);
          OutputStream out = new FileOutputStream(target)) {
        byte[] buffer = new byte[64 * 1024];
        for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
      }
      return;
    }
    if (!target.isDirectory() && !target.mkdirs()) throw new IOException("cannot make " + target);
    for (String child : children) copyTree(assets, path + "/" + child, new File(target, child));
  }

  private static void deleteTree(File f) {
    File[] children = f.listFiles();
    if (children != null) for (File c : children) deleteTree(c);
    if (f.exists() && !f.delete()) Log.w(TAG, "cannot delete " + f);
  }
}
