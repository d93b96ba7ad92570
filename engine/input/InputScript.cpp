/*
 * Turns the text of an input script into entries that can be looked up by frame, and writes
 * recorded input state back as such text. Parse hands each line to one ScriptParser, which appends
 * to two lists, single frames and look ranges; both are sorted once at the end, and At relies on
 * that order. The writer goes the other way: Frame keeps one text run per input and closes it when
 * its text changes, Pointer adds touch lines straight away, and Text sorts a copy of everything by
 * first frame. Recorded lines use the commands that ScriptParser reads, so a change to one side
 * needs the other.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "common/FloatText.h"
#include "engine/core/Reflection.h"
#include "engine/input/KeyCode.h"
#include "engine/input/VirtualInput.h"

namespace engine::input {

namespace {

using Kind = InputScript::Action::Kind;

// The words are views into `s` and last no longer than its text. '\r' counts as a blank, so files
// with CRLF line ends parse like the others.
std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
        // Trailing blanks leave j == i at the end of the text; no empty word is added for them.
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

// Reads one line at a time into the script: the frames, then the command and its words.
class ScriptParser {
public:
    // Both are kept by reference, so the script and the source name must outlive the parser.
    ScriptParser(InputScript& script, std::string_view source) : script_(script), source_(source) {}

    void ParseLine(std::string_view raw, int line) {
        if (const size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        line_ = line;
        tokens_ = Split(raw);
        next_ = 0;
        if (tokens_.empty()) return;
        ParseFrames(Take("frame"));
        ParseCommand(Take("a command"));
        // Leftover words are an error: in "5 tap Jump 3" the 3 is reported. The tap has been added
        // by then, but the exception leaves Parse and its half-filled script is dropped.
        if (More()) Fail("unexpected \"" + std::string(tokens_[next_]) + "\" at the end of the line");
    }

private:
    // Being noreturn lets callers go straight on after a check, such as reading `*b` once `!b` has
    // failed.
    [[noreturn]] void Fail(const std::string& what) const {
        throw core::ContentError(std::string(source_) + ":" + std::to_string(line_) + ": " + what);
    }
    bool More() const { return next_ < tokens_.size(); }
    size_t Left() const { return tokens_.size() - next_; }
    std::string_view Take(const char* what) {
        if (!More()) Fail(std::string("missing ") + what);
        return tokens_[next_++];
    }

    // A finite number of sane size: "nan" and "inf" would poison the player's state for
    // the rest of the run.
    float Number(const char* what) {
        const std::string_view t = Take(what);
        float v = 0;
        // from_chars ignores the locale and stops at the first character it can't use, so `end`
        // must reach the end of the word: "1.5x" is refused. It does accept "nan" and "inf" as
        // text, hence the isfinite test.
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v) ||
            std::fabs(v) > InputScript::kMaxValue)
            Fail(std::string("expected ") + what + " as a finite number within ±1000000, got \"" + std::string(t) + "\"");
        return v;
    }
    std::int64_t Whole(std::string_view t, const char* what, std::int64_t max) const {
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size() || v < 0 || v > max)
            Fail(std::string("expected ") + what + " as a whole number 0.." + std::to_string(max) + ", got \"" +
                 std::string(t) + "\"");
        return v;
    }

    // The first '-' splits the word, and Whole refuses what is left over: "-5" has an empty first
    // frame, "3-" an empty last one, and "1-2-3" leaves "2-3", which is no whole number.
    void ParseFrames(std::string_view frames) {
        const size_t dash = frames.find('-');
        isRange_ = dash != std::string_view::npos;
        if (isRange_) {
            first_ = Whole(frames.substr(0, dash), "the first frame", InputScript::kLastFrame);
            last_ = Whole(frames.substr(dash + 1), "the last frame", InputScript::kLastFrame);
            if (last_ < first_) Fail("the range " + std::string(frames) + " ends before it starts");
        } else {
            first_ = last_ = Whole(frames, "a frame", InputScript::kLastFrame);
        }
    }

    void ParseCommand(std::string_view cmd) {
        if (cmd == "press" || cmd == "release") {
            Single(cmd);
            Add(first_, {cmd == "press" ? Kind::ButtonDown : Kind::ButtonUp, Button()});
        } else if (cmd == "tap") {
            Single(cmd);
            Pulse(Kind::ButtonDown, Kind::ButtonUp, Button());
        } else if (cmd == "hold") {
            // Without a range first_ equals last_, so "7 hold Jump" goes down at 7 and up at 8, as
            // a tap does.
            Pulse(Kind::ButtonDown, Kind::ButtonUp, Button());
        } else if (cmd == "axis") {
            Axis();
        } else if (cmd == "look") {
            InputScript::Action act{Kind::Look};
            act.x = Number("the X delta");
            act.y = Number("the Y delta");
            // One entry for the whole range: a long range costs no more than a short one.
            // A single frame is a plain entry, found by its frame (recordings hold many).
            if (isRange_) script_.ranges_.push_back({first_, last_, act, line_});
            else Add(first_, act);
        } else if (cmd == "key") {
            const std::string_view name = Take("a key name");
            const auto k = KeyCodeFromName(name);
            if (!k || *k == KeyCode::None) Fail("unknown key \"" + std::string(name) + "\"");
            Switch(cmd, static_cast<int>(*k), Kind::KeyDown, Kind::KeyUp);
        } else if (cmd == "mouse") {
            const std::string_view index = Take("a mouse button");
            // Comparing whole words, not just the first character, refuses "12" and makes
            // `index[0] - '0'` below a valid button index.
            if (index != "0" && index != "1" && index != "2")
                Fail("mouse buttons are 0 (left), 1 (right) and 2 (middle), got \"" + std::string(index) + "\"");
            Switch(cmd, index[0] - '0', Kind::MouseDown, Kind::MouseUp);
        } else if (cmd == "touch") {
            Touch(cmd);
        } else if (cmd == "quit") {
            Single(cmd);
            Add(first_, {Kind::Quit});
        } else {
            Fail("unknown command \"" + std::string(cmd) +
                 "\" (press, release, tap, hold, axis, look, key, mouse, touch, quit)");
        }
    }

    // The line number goes along because At uses it to put the entries of one frame back into file
    // order.
    void Add(std::int64_t frame, InputScript::Action a) { script_.entries_.push_back({frame, frame, a, line_}); }
    void Single(std::string_view cmd) const {
        if (isRange_) Fail("\"" + std::string(cmd) + "\" takes a single frame, not a range");
    }
    // Down at the first frame, up after the last (tap and hold share this).
    void Pulse(Kind down, Kind up, int index) {
        // "10-12 hold Jump" adds a down at 10 and an up at 13. A range ending on kLastFrame puts
        // its up one frame past that limit, which applies to the numbers in the text, not to
        // entries.
        Add(first_, {down, index});
        Add(last_ + 1, {up, index});
    }
    int Button() {
        const std::string_view name = Take("a button name");
        const auto b = ButtonFromName(name);
        if (!b) Fail("unknown button \"" + std::string(name) + "\" (Jump, Crouch, Fire1, Cancel, Pickup, Drop)");
        return static_cast<int>(*b);
    }
    // Press, release, tap or hold of a key or mouse button.
    void Switch(std::string_view cmd, int index, Kind down, Kind up) {
        const std::string_view how = Take("down, up, tap or hold");
        if (how == "hold") {
            Pulse(down, up, index);
        } else if (how == "tap") {
            Single(cmd);
            Pulse(down, up, index);
        } else if (how == "down" || how == "up") {
            Single(cmd);
            Add(first_, {how == "down" ? down : up, index});
        } else {
            Fail("expected down, up, tap or hold after " + std::string(cmd) + ", got \"" + std::string(how) + "\"");
        }
    }
    void Axis() {
        // Axis names may contain a space ("Mouse X"): the value is the last token.
        if (Left() < 2) Fail("expected: axis NAME VALUE");
        // Words are joined by one space, so any blanks between "Mouse" and "X" still give "Mouse
        // X". The check above leaves at least one word for the name and one for the value.
        std::string name;
        while (Left() > 1) name += (name.empty() ? "" : " ") + std::string(Take("an axis name"));
        const auto a = AxisFromName(name);
        if (!a) Fail("unknown axis \"" + name + "\" (Horizontal, Vertical, Mouse X, Mouse Y)");
        InputScript::Action act{Kind::Axis, static_cast<int>(*a)};
        act.x = Number("the axis value");
        Add(first_, act);
        // The action's x stays at its default 0, which ends the range: "0-9 axis Horizontal 1"
        // adds 1 at frame 0 and 0 at frame 10. If a later line starts the axis again at 10, its
        // value comes after this 0.
        if (isRange_) Add(last_ + 1, {Kind::Axis, static_cast<int>(*a)});
    }
    void Touch(std::string_view cmd) {
        Single(cmd);
        const std::string_view phase = Take("down, move or up");
        if (phase != "down" && phase != "move" && phase != "up")
            Fail("expected down, move or up after touch, got \"" + std::string(phase) + "\"");
        InputScript::Action act{phase == "down" ? Kind::TouchDown : phase == "move" ? Kind::TouchMove : Kind::TouchUp};
        // down/move: X Y [FINGER]; up: [X Y] [FINGER].
        if (act.kind != Kind::TouchUp || Left() >= 2) {
            act.x = Number("the X pixel");
            act.y = Number("the Y pixel");
            act.hasPosition = true;
        }
        // The number of words tells the forms of up apart: "touch up 3" lifts finger 3, while
        // "touch up 3 4" is the position (3, 4) and leaves the finger at 0.
        if (More()) act.index = static_cast<int>(Whole(Take("a finger"), "a finger", InputScript::kMaxFinger));
        Add(first_, act);
    }

    InputScript& script_;
    std::string_view source_;
    int line_ = 0;
    // Views into the line being parsed, replaced by the next ParseLine.
    std::vector<std::string_view> tokens_;
    size_t next_ = 0;
    // Set by the dash, not by the length: "5-5" is a range too, so tap refuses it and axis returns
    // to 0 at frame 6.
    bool isRange_ = false;
    std::int64_t first_ = 0, last_ = 0;
};

InputScript InputScript::Parse(std::string_view text, std::string_view source) {
    InputScript script;
    ScriptParser parser(script, source);
    int line = 0;
    // `<=` gives empty text, or text after a final newline, one more blank line, which adds
    // nothing. With no newline left, pos becomes size() + 1 and ends the loop.
    for (size_t pos = 0; pos <= text.size();) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        parser.ParseLine(text.substr(pos, eol - pos), ++line);
        pos = eol + 1;
    }
    const auto byFrame = [](const Entry& a, const Entry& b) { return a.frame < b.frame; };
    // Entries arrive in line order, not frame order: "1-9 hold Jump" followed by "3 tap Fire1"
    // appends frames 1, 10, 3, 4. The binary search in At needs 1, 3, 4, 10.
    std::stable_sort(script.entries_.begin(), script.entries_.end(), byFrame);
    std::stable_sort(script.ranges_.begin(), script.ranges_.end(), byFrame);
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so a missing file and a directory
    // both end in the ContentError that callers expect.
    if (!std::filesystem::is_regular_file(file, ec)) throw core::ContentError(file.string() + ": no such input script");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw core::ContentError(file.string() + ": cannot read the input script");
    std::ostringstream text;
    text << in.rdbuf();
    // The temporary strings live until Parse returns, which is long enough: entries hold numbers
    // and no views of the text.
    return Parse(text.str(), file.string());
}

// Keeps no position between calls, so frames may be asked for in any order, and entries of a frame
// nobody asks for are simply not returned.
std::vector<InputScript::Entry> InputScript::At(std::int64_t frame) const {
    const auto before = [](const Entry& e, std::int64_t f) { return e.frame < f; };
    auto lo = std::lower_bound(entries_.begin(), entries_.end(), frame, before);
    std::vector<Entry> due;
    for (; lo != entries_.end() && lo->frame == frame; ++lo) due.push_back(*lo);
    for (const Entry& r : ranges_) {
        // Sorted by first frame, so no later range can have begun. Their last frames are in no
        // order, so a range that is over is passed by rather than ending the loop.
        if (r.frame > frame) break;
        if (r.last >= frame) due.push_back(r);
    }
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return a.line < b.line; });
    return due;
}

// ---- writing -------------------------------------------------------------------------

using common::FloatText;

// A run is known to be over one frame late, so it is closed at `frame - 1`: Jump first held at 10
// and gone at 13 is written as "10-12 hold Jump". Frames skipped by the caller count as part of
// the run.
void InputScriptWriter::Change(Run& run, std::int64_t frame, std::string what) {
    if (run.what == what) return;
    if (!run.what.empty()) lines_.push_back(Close(run, frame - 1));
    run = {frame, std::move(what)};
}

InputScriptWriter::Line InputScriptWriter::Close(const Run& run, std::int64_t last) {
    // An axis value on a range falls back to 0 after it; on a single frame it would last.
    const bool range = last > run.first || run.what.starts_with("axis ");
    std::string frames = std::to_string(run.first);
    // An axis held for one frame becomes "10-10 axis Vertical 1", whose dash makes the parser add
    // the 0 at frame 11.
    if (range) return {run.first, frames + "-" + std::to_string(last) + " " + run.what};
    // A switch held for one frame reads better as the tap it is.
    std::string what = run.what;
    // Buttons have the word in front ("hold Jump"), keys and mouse buttons at the end ("key E
    // hold").
    if (what.starts_with("hold ")) what.replace(0, 4, "tap");
    else if (what.ends_with(" hold")) what.replace(what.size() - 4, 4, "tap");
    return {run.first, frames + " " + what};
}

void InputScriptWriter::Frame(std::int64_t rigFrame, const InputFrame& state) {
    const std::int64_t f = rigFrame - origin_;
    if (f < 0) return;
    // Moves on even when no input changed, since Text ends open runs and places the quit here.
    last_ = f;
    for (size_t k = 1; k < keys_.size(); ++k)  // 0 is KeyCode::None
        Change(keys_[k], f, state.keys[k] ? "key " + std::string(KeyName(static_cast<KeyCode>(k))) + " hold" : "");
    for (size_t i = 0; i < mouse_.size(); ++i)
        Change(mouse_[i], f, state.mouse[i] ? "mouse " + std::to_string(i) + " hold" : "");
    for (size_t b = 0; b < buttons_.size(); ++b)
        Change(buttons_[b], f,
               state.buttons[b] ? "hold " + std::string(ButtonName(static_cast<VirtualButton>(b))) : "");
    for (size_t a = 0; a < moves_.size(); ++a) {
        // Runs are compared as text, so a stick whose written value differs each frame gives one
        // line per frame. The index doubles as the VirtualAxis value, which needs Horizontal and
        // Vertical to be its first two.
        const float v = state.axes[a];
        Change(moves_[a], f,
               v != 0 ? "axis " + std::string(AxisName(static_cast<VirtualAxis>(a))) + " " + FloatText(v) : "");
    }
    const float lx = state.axes[static_cast<size_t>(VirtualAxis::MouseX)];
    const float ly = state.axes[static_cast<size_t>(VirtualAxis::MouseY)];
    // One look command carries both deltas, so a change in either starts a new line.
    Change(look_, f, lx != 0 || ly != 0 ? "look " + FloatText(lx) + " " + FloatText(ly) : "");
}

void InputScriptWriter::Pointer(std::int64_t rigFrame, Touch phase, int pointerId, common::Vec2 p) {
    const std::int64_t f = rigFrame - origin_;
    if (f < 0) return;
    // A move or up for a pointer not in this map is ignored. That leaves out the rest of a touch
    // that landed before the origin or found no free finger.
    auto it = fingers_.find(pointerId);
    if (phase == Touch::Down) {
        if (it != fingers_.end()) return;
        // The lowest finger not in use; with all of them down the pointer goes unwritten.
        int finger = 0;
        // With pointers 7 and 12 down as fingers 0 and 1, lifting 7 frees 0, and the next pointer
        // to land gets it.
        while (finger <= InputScript::kMaxFinger &&
               std::any_of(fingers_.begin(), fingers_.end(), [&](auto& e) { return e.second == finger; }))
            ++finger;
        if (finger > InputScript::kMaxFinger) return;
        it = fingers_.emplace(pointerId, finger).first;
    } else if (it == fingers_.end()) {
        return;
    }
    const char* what = phase == Touch::Down ? "down" : phase == Touch::Move ? "move" : "up";
    lines_.push_back({f, std::to_string(f) + " touch " + what + " " + FloatText(p.x) + " " + FloatText(p.y) + " " +
                             std::to_string(it->second)});
    // Must come after the line is built, which still reads the finger through `it`.
    if (phase == Touch::Up) fingers_.erase(it);
}

std::string InputScriptWriter::Text(std::string_view header, bool quit) const {
    // Works on a copy and leaves the runs open, so the text can be taken in the middle of a
    // recording that then goes on.
    std::vector<Line> lines = lines_;
    auto open = [&](const Run& r) {
        if (!r.what.empty()) lines.push_back(Close(r, last_));
    };
    for (const auto& r : keys_) open(r);
    for (const auto& r : mouse_) open(r);
    for (const auto& r : buttons_) open(r);
    for (const auto& r : moves_) open(r);
    open(look_);
    // By first frame; lines of one frame keep the order they happened in, which keeps a
    // touch's down before its up and an axis range's end before the next one's start.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.first < b.first; });
    std::string out(header);
    // Without the line break the first command would become part of the header's last comment.
    if (!out.empty() && out.back() != '\n') out += '\n';
    for (const auto& l : lines) out += l.text + '\n';
    // last_ is -1 until a frame has been given, and "-1 quit" would not parse.
    if (quit && last_ >= 0) out += std::to_string(last_) + " quit\n";
    return out;
}

}  // namespace engine::input
