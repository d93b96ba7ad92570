/*
 * Turns the command line into an Options value in one left-to-right pass, then refuses flag
 * combinations that cannot work together. Small parsers convert a flag's text into numbers, a
 * size, insets or events, and a refusal anywhere is an ArgumentError that leaves ParseOptions, so
 * the caller gets a complete Options or none. A repeated flag overwrites its earlier value, except
 * --app-events, whose lists add up. The combination checks wait for the end of the loop, so the
 * order of the flags does not matter to them.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>

namespace app {

namespace {
// The whole text must be one number: "12x" stops at the x, so p != end refuses it, and empty text
// is refused too. from_chars ignores the locale and takes no leading space or plus sign, and no
// minus sign for an unsigned T such as the seed's. For a float it does accept "nan" and "inf", so
// callers must check the range themselves.
template <class T>
T Number(const std::string& flag, const std::string& text) {
    T v{};
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec == std::errc::result_out_of_range) throw ArgumentError(flag + ": \"" + text + "\" is out of range");
    if (ec != std::errc() || p != end) throw ArgumentError(flag + ": \"" + text + "\" is not a valid number");
    return v;
}

// "1280x720": both sides whole numbers from 64 to 16384 points.
void Size(const std::string& text, Options& o) {
    // Splits at the first x; in "1280x720x2" the second part is "720x2", which Number refuses.
    const size_t x = text.find('x');
    if (x == std::string::npos) throw ArgumentError("--size: \"" + text + "\" is not WIDTHxHEIGHT");
    const int w = Number<int>("--size", text.substr(0, x));
    const int h = Number<int>("--size", text.substr(x + 1));
    if (w < 64 || h < 64 || w > 16384 || h > 16384)
        throw ArgumentError("--size: \"" + text + "\" is outside 64x64 .. 16384x16384");
    o.width = w;
    o.height = h;
}

// "L,T,R,B": four whole or decimal pixel counts, none negative.
std::array<float, 4> Insets(const std::string& text) {
    std::array<float, 4> v{};
    size_t from = 0;
    for (size_t i = 0; i < 4; ++i) {
        // The fourth part runs to the end of the text, so a fifth value stays inside it:
        // "1,2,3,4,5" leaves "4,5", which Number refuses.
        const size_t comma = i < 3 ? text.find(',', from) : text.size();
        if (comma == std::string::npos) throw ArgumentError("--safe-area: \"" + text + "\" is not LEFT,TOP,RIGHT,BOTTOM");
        v[i] = Number<float>("--safe-area", text.substr(from, comma - from));
        // Negating the accepted range also refuses NaN, for which both comparisons are false.
        if (!(v[i] >= 0 && v[i] <= 16384)) throw ArgumentError("--safe-area: \"" + text + "\" needs insets from 0 to 16384");
        from = comma + 1;
    }
    return v;
}

// "120:background,180:foreground,200:low-memory".
void AppEvents(const std::string& text, Options& o) {
    using engine::core::AppLifecycle;
    size_t begin = 0;
    // With <= rather than <, empty text or a trailing comma still yields an empty item, which is
    // refused for having no colon. After the last item, end is text.size(), so begin becomes one
    // more than that and the loop stops.
    while (begin <= text.size()) {
        const size_t end = std::min(text.find(',', begin), text.size());
        const std::string item = text.substr(begin, end - begin);
        const size_t colon = item.find(':');
        if (colon == std::string::npos) throw ArgumentError("--app-events: \"" + item + "\" is not FRAME:EVENT");
        const long frame = Number<long>("--app-events", item.substr(0, colon));
        if (frame < 0) throw ArgumentError("--app-events: frames must not be negative");
        const std::string name = item.substr(colon + 1);
        AppLifecycle what;
        if (name == "background") what = AppLifecycle::EnterBackground;
        else if (name == "foreground") what = AppLifecycle::EnterForeground;
        else if (name == "low-memory") what = AppLifecycle::LowMemory;
        else throw ArgumentError("--app-events: \"" + name + "\" is not background, foreground or low-memory");
        // Items keep the order they were written in; frames need not ascend, and several events
        // may share a frame.
        o.appEvents.emplace_back(frame, what);
        begin = end + 1;
    }
}
}  // namespace

// Kept by hand beside ParseOptions: a flag added there does not appear here by itself.
const char* UsageText() {
    return "usage: kinetic [options]\n"
           "  --headless            no window, no GL, silent audio\n"
           "  --scene NAME|INDEX    scene to start (default: build-list index 0)\n"
           "  --frames N            stop after N frames\n"
           "  --dt SECONDS          fixed frame time (reproducible runs)\n"
           "  --seed N              random seed (default 1)\n"
           "  --data-dir DIR        where the settings store lives\n"
           "  --content DIR         the content folder (default: found beside the executable)\n"
           "  --input FILE          timed input script\n"
           "  --record FILE         write the run's input as a script (replay: --input FILE --dt)\n"
           "  --trace FIELDS        JSON line per frame: Object:Component.field,...\n"
           "  --screenshot FILE     write a PNG of frame --at-frame N\n"
           "  --at-frame N          the frame for --screenshot\n"
           "  --fullscreen          fill the screen (remembered)\n"
           "  --windowed            a window (remembered)\n"
           "  --size WxH            window size in points, e.g. 1280x720 (remembered)\n"
           "  --touch               emulate touches with the mouse (shows the touch controls)\n"
           "  --gles                draw with OpenGL ES 3.0 (through EGL), as on a phone\n"
           "  --dpi N               size the UI for N dots per inch (default: the display's)\n"
           "  --safe-area L,T,R,B   keep controls out of cut-outs this many pixels from each edge\n"
           "  --app-events LIST     send a phone's lifecycle events, e.g. 120:background,180:foreground,200:low-memory\n"
           "  --ads-fail            the local advert services fail every load\n"
           "  --help                this text\n";
}

// --help only sets a flag and does not end the pass, so a bad argument beside it still throws.
Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value so that the loop does not read it as a flag next. A following
        // argument that starts with "--" counts as a missing value, but a single dash passes:
        // "--frames -5" reaches the negative check below.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                throw ArgumentError(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--touch") o.touch = true;
        else if (a == "--gles") o.gles = true;
        else if (a == "--ads-fail") o.adsFail = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--scene") o.scene = value();
        else if (a == "--frames") {
            o.frames = Number<long>(a, value());
            // Zero is allowed and gives a run without frames.
            if (*o.frames < 0) throw ArgumentError("--frames must not be negative");
        } else if (a == "--dt") {
            o.dt = Number<float>(a, value());
            // Written as a negated range so that NaN is refused along with zero, negatives and
            // anything above 1.
            if (!(*o.dt > 0 && *o.dt <= 1)) throw ArgumentError("--dt must be in (0, 1] seconds");
        } else if (a == "--seed") o.seed = Number<std::uint64_t>(a, value());
        else if (a == "--data-dir") o.dataDir = value();
        else if (a == "--content") o.contentDir = value();
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--windowed") o.fullscreen = false;
        else if (a == "--size") Size(value(), o);
        else if (a == "--dpi") {
            o.dpi = Number<float>(a, value());
            if (!(o.dpi >= 20 && o.dpi <= 2000)) throw ArgumentError("--dpi must be from 20 to 2000");
        } else if (a == "--safe-area") o.safeArea = Insets(value());
        else if (a == "--app-events") AppEvents(value(), o);
        else if (a == "--input") o.inputFile = value();
        else if (a == "--record") o.recordFile = value();
        else if (a == "--trace") o.trace = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--at-frame") {
            // -1 stands for "not given" in the checks after the loop, so a negative frame must not
            // get through here.
            o.atFrame = Number<long>(a, value());
            if (o.atFrame < 0) throw ArgumentError("--at-frame must not be negative");
        } else throw ArgumentError("unknown argument \"" + a + "\"");
    }
    // fullscreen is an optional, so this tests whether either flag was given, not its value:
    // --windowed stores false and is still refused. Testing width is enough for --size, because
    // Size sets both sides together.
    if (o.headless && (o.fullscreen || o.width)) throw ArgumentError("--fullscreen, --windowed and --size need a window (drop --headless)");
    // The two flags are only accepted as a pair; this check and the next each catch one half
    // missing.
    if (!o.screenshot.empty() && o.atFrame < 0) throw ArgumentError("--screenshot needs --at-frame N");
    if (o.atFrame >= 0 && o.screenshot.empty()) throw ArgumentError("--at-frame needs --screenshot FILE");
    if (!o.screenshot.empty() && o.headless) throw ArgumentError("--screenshot needs a window (drop --headless)");
    return o;
}

}  // namespace app
