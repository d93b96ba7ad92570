// The entry SDL's Java activity calls on its game thread. KineticActivity has copied the
// game's files (content, synthesised sounds, the baked UI font) out of the APK's assets into
// files/game/ of the app's private storage; the game reads them from there like from a
// desktop install, and keeps its settings store in files/kinetic/.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/SafeAreaEvents.h"

int KineticMain(int argc, char** argv);  // app/Main.cpp's main, renamed in this build

#ifdef __ANDROID__
#include <jni.h>

// KineticActivity's window-insets listener (UI thread): the display cut-out's safe insets
// in pixels, queued for the game thread.
extern "C" JNIEXPORT void JNICALL Java_org_kinetic_game_KineticActivity_nativeSafeArea(JNIEnv*, jclass, jint left,
                                                                                       jint top, jint right,
                                                                                       jint bottom) {
    engine::render::PostSafeArea({static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                                  static_cast<float>(bottom)});
}
#endif

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char* argv[]) {
#ifdef __ANDROID__
    const char* files = SDL_AndroidGetInternalStoragePath();
#else
    const char* files = std::getenv("KINETIC_FILES");  // a desktop stand-in build of this library
#endif
    if (!files) {
        std::fprintf(stderr, "kinetic: no storage folder: %s\n", SDL_GetError());
        return 1;
    }
    const std::string root = std::string(files) + "/game";
    setenv("KINETIC_CONTENT", (root + "/content").c_str(), 1);
    setenv("KINETIC_ASSETS", (root + "/assets").c_str(), 1);
    setenv("XDG_DATA_HOME", files, 1);  // the settings store: files/kinetic
    return KineticMain(argc, argv);
}
