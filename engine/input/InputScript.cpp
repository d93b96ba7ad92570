#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/Reflection.h"
#include "engine/input/KeyCode.h"
#include "engine/input/VirtualInput.h"

namespace engine::input {

namespace {

using Kind = InputScript::Action::Kind;

struct LineParser {
    std::string_view source;
    int line;
    std::vector<std::string_view> tokens;
    size_t next = 0;

    [[noreturn]] void Fail(const std::string& what) const {
        throw core::ContentError(std::string(source) + ":" + std::to_string(line) + ": " + what);
    }
    bool more() const { return next < tokens.size(); }
    size_t left() const { return tokens.size() - next; }
    std::string_view Take(const char* what) {
        if (!more()) Fail(std::string("missing ") + what);
        return tokens[next++];
    }
    float Number(const char* what) {
        const std::string_view t = Take(what);
        float v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size())
            Fail(std::string("expected ") + what + " as a number, got \"" + std::string(t) + "\"");
        return v;
    }
    int Integer(std::string_view t, const char* what) const {
        int v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size() || v < 0)
            Fail(std::string("expected ") + what + " as a whole number >= 0, got \"" + std::string(t) + "\"");
        return v;
    }
    void End() const {
        if (more()) Fail("unexpected \"" + std::string(tokens[next]) + "\" at the end of the line");
    }
};

std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view source) {
    InputScript script;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view raw = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        if (const size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);

        LineParser p{source, lineNo, Split(raw)};
        if (p.tokens.empty()) continue;

        // Frame or range.
        const std::string_view frames = p.Take("frame");
        std::int64_t first, last;
        const bool isRange = frames.find('-') != std::string_view::npos;
        if (isRange) {
            const size_t dash = frames.find('-');
            first = p.Integer(frames.substr(0, dash), "the first frame");
            last = p.Integer(frames.substr(dash + 1), "the last frame");
            if (last < first) p.Fail("the range " + std::string(frames) + " ends before it starts");
        } else {
            first = last = p.Integer(frames, "a frame");
        }
        auto add = [&](std::int64_t frame, Action a) { script.entries_.push_back({frame, a, lineNo}); };
        auto single = [&](std::string_view cmd) {
            if (isRange) p.Fail("\"" + std::string(cmd) + "\" takes a single frame, not a range");
        };
        // down at `first`, up after `last` (tap and hold share this).
        auto pulse = [&](Kind down, Kind up, int index) {
            add(first, {down, index});
            add(last + 1, {up, index});
        };
        auto button = [&]() {
            const std::string_view name = p.Take("a button name");
            const auto b = ButtonFromName(name);
            if (!b) p.Fail("unknown button \"" + std::string(name) + "\" (Jump, Crouch, Fire1, Cancel, Pickup, Drop)");
            return static_cast<int>(*b);
        };
        // Press, release, tap or hold of a key or mouse button.
        auto switchCommand = [&](std::string_view cmd, int index, Kind down, Kind up) {
            const std::string_view how = p.Take("down, up, tap or hold");
            if (how == "hold") {
                pulse(down, up, index);
            } else if (how == "tap") {
                single(cmd);
                pulse(down, up, index);
            } else if (how == "down" || how == "up") {
                single(cmd);
                add(first, {how == "down" ? down : up, index});
            } else {
                p.Fail("expected down, up, tap or hold after " + std::string(cmd) + ", got \"" + std::string(how) + "\"");
            }
        };

        const std::string_view cmd = p.Take("a command");
        if (cmd == "press" || cmd == "release") {
            single(cmd);
            add(first, {cmd == "press" ? Kind::ButtonDown : Kind::ButtonUp, button()});
        } else if (cmd == "tap") {
            single(cmd);
            pulse(Kind::ButtonDown, Kind::ButtonUp, button());
        } else if (cmd == "hold") {
            pulse(Kind::ButtonDown, Kind::ButtonUp, button());
        } else if (cmd == "axis") {
            // Axis names may contain a space ("Mouse X"): the value is the last token.
            if (p.left() < 2) p.Fail("expected: axis NAME VALUE");
            std::string name;
            while (p.left() > 1) name += (name.empty() ? "" : " ") + std::string(p.Take("an axis name"));
            const auto a = AxisFromName(name);
            if (!a) p.Fail("unknown axis \"" + name + "\" (Horizontal, Vertical, Mouse X, Mouse Y)");
            Action act{Kind::Axis, static_cast<int>(*a)};
            act.x = p.Number("the axis value");
            add(first, act);
            if (isRange) add(last + 1, {Kind::Axis, static_cast<int>(*a)});
        } else if (cmd == "look") {
            Action act{Kind::Look};
            act.x = p.Number("the X delta");
            act.y = p.Number("the Y delta");
            for (std::int64_t f = first; f <= last; ++f) add(f, act);
        } else if (cmd == "key") {
            const std::string_view name = p.Take("a key name");
            const auto k = KeyCodeFromName(name);
            if (!k || *k == KeyCode::None) p.Fail("unknown key \"" + std::string(name) + "\"");
            switchCommand(cmd, static_cast<int>(*k), Kind::KeyDown, Kind::KeyUp);
        } else if (cmd == "mouse") {
            const int index = p.Integer(p.Take("a mouse button"), "a mouse button");
            if (index > 2) p.Fail("mouse buttons are 0 (left), 1 (right) and 2 (middle)");
            switchCommand(cmd, index, Kind::MouseDown, Kind::MouseUp);
        } else if (cmd == "touch") {
            single(cmd);
            const std::string_view phase = p.Take("down, move or up");
            Action act{phase == "down" ? Kind::TouchDown : phase == "move" ? Kind::TouchMove : Kind::TouchUp};
            if (phase != "down" && phase != "move" && phase != "up")
                p.Fail("expected down, move or up after touch, got \"" + std::string(phase) + "\"");
            // down/move: X Y [FINGER]; up: [X Y] [FINGER].
            if (act.kind != Kind::TouchUp || p.left() >= 2) {
                act.x = p.Number("the X pixel");
                act.y = p.Number("the Y pixel");
                act.hasPosition = true;
            }
            if (p.more()) act.index = p.Integer(p.Take("a finger"), "a finger");
            add(first, act);
        } else if (cmd == "quit") {
            single(cmd);
            add(first, {Kind::Quit});
        } else {
            p.Fail("unknown command \"" + std::string(cmd) +
                   "\" (press, release, tap, hold, axis, look, key, mouse, touch, quit)");
        }
        p.End();
    }
    std::stable_sort(script.entries_.begin(), script.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw core::ContentError("cannot read the input script " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

std::span<const InputScript::Entry> InputScript::At(std::int64_t frame) const {
    auto lo = std::lower_bound(entries_.begin(), entries_.end(), frame,
                               [](const Entry& e, std::int64_t f) { return e.frame < f; });
    auto hi = std::upper_bound(lo, entries_.end(), frame, [](std::int64_t f, const Entry& e) { return f < e.frame; });
    return {lo, hi};
}

}  // namespace engine::input
