package org.kinetic.game;

import android.content.res.AssetManager;
import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.DisplayCutout;
import android.view.WindowManager;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

import org.libsdl.app.SDLActivity;

/**
 * SDL's activity (it loads libSDL2.so and libmain.so and runs SDL_main on its own thread)
 * with one step first: the game reads its content, sounds and font as files, so the APK's
 * assets under game/ are copied to files/game/ once per installed version of the app.
 */
public class KineticActivity extends SDLActivity {
    private static final String TAG = "Kinetic";
    private static final String FILES = "game";

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        try {
            unpack();
        } catch (Exception e) {
            Log.e(TAG, "cannot unpack the game's files", e);
        }
        super.onCreate(savedInstanceState);
        reportCutouts();
    }

    // The game draws under a display cut-out and keeps its controls out of it: the cut-out's
    // safe insets go to the game (nativeSafeArea, in libmain.so) whenever they change.
    private void reportCutouts() {
        if (Build.VERSION.SDK_INT < 28) return;  // no cut-out API before Android 9
        getWindow().getAttributes().layoutInDisplayCutoutMode =
            WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
        getWindow().getDecorView().setOnApplyWindowInsetsListener((view, insets) -> {
            final DisplayCutout c = insets.getDisplayCutout();
            if (c == null) nativeSafeArea(0, 0, 0, 0);
            else nativeSafeArea(c.getSafeInsetLeft(), c.getSafeInsetTop(), c.getSafeInsetRight(), c.getSafeInsetBottom());
            return view.onApplyWindowInsets(insets);
        });
    }

    private static native void nativeSafeArea(int left, int top, int right, int bottom);

    private void unpack() throws Exception {
        final String version =
            String.valueOf(getPackageManager().getPackageInfo(getPackageName(), 0).lastUpdateTime);
        final File target = new File(getFilesDir(), FILES);
        final File stamp = new File(getFilesDir(), FILES + ".version");
        if (target.isDirectory() && version.equals(read(stamp))) return;
        stamp.delete();
        delete(target);
        copy(getAssets(), FILES, target);
        write(stamp, version);  // last: a copy cut short is made again next time
    }

    // Folders list their children; a file lists none (the staged assets have no empty folder).
    private static void copy(AssetManager assets, String path, File to) throws IOException {
        final String[] children = assets.list(path);
        if (children == null || children.length == 0) {
            try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(to)) {
                final byte[] buffer = new byte[1 << 16];
                for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
            }
            return;
        }
        if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot make " + to);
        for (String child : children) copy(assets, path + "/" + child, new File(to, child));
    }

    private static void delete(File f) {
        final File[] children = f.listFiles();
        if (children != null)
            for (File child : children) delete(child);
        f.delete();
    }

    private static String read(File f) {
        try (InputStream in = new FileInputStream(f)) {
            final byte[] bytes = new byte[64];
            final int n = in.read(bytes);
            return n > 0 ? new String(bytes, 0, n, StandardCharsets.UTF_8) : "";
        } catch (IOException e) {
            return "";
        }
    }

    private static void write(File f, String text) throws IOException {
        try (OutputStream out = new FileOutputStream(f)) {
            out.write(text.getBytes(StandardCharsets.UTF_8));
        }
    }
}
