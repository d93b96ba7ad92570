#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::core {

// The engine log: plain lines without levels. Lines go to stderr unless muted,
// and to any listeners (tests read them there).
class Log {
public:
    void Line(std::string_view text);
    // Keeps every line in memory as well (for tests and the trace).
    void SetCapture(bool on) { capture_ = on; }
    void SetEcho(bool on) { echo_ = on; }
    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    bool capture_ = false;
    bool echo_ = true;
    std::vector<std::string> lines_;
};

}  // namespace engine::core
