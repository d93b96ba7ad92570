/*
 * Records a run as timed poses, gives the pose at a time between them, and turns a track into text
 * and back. Add keeps times from going backwards, At relies on that order for its search, and
 * Parse refuses text that breaks it. MapVersion reduces a scene file to a short text that fits the
 * version line.
 */
#include "game/levels/GhostTrack.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "common/FloatText.h"
#include "common/Assert.h"
#include "common/Mathf.h"

namespace game::levels {

namespace {

constexpr std::string_view kHeader = "ghost 1 ";

void Number(std::string& out, float v) { out += common::FloatText(v); }

// The next number of a line, skipping spaces; nothing at the end or on a bad number.
std::optional<float> Take(std::string_view& s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also reads words such as inf and nan, so the finite check is what keeps them out
    // of a pose.
    if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    s.remove_prefix(static_cast<size_t>(end - s.data()));
    return v;
}

}  // namespace

void GhostTrack::Add(const Pose& pose, bool last) {
    if (!poses.empty()) {
        const float since = pose.time - poses.back().time;
        // An earlier time is refused even for the last pose; one less than kInterval after its
        // predecessor is kept only as the last.
        if (since < 0 || (since < kInterval && !last)) return;
        if (since == 0) poses.pop_back();  // the final pose replaces one of the same time
    }
    poses.push_back(pose);
}

GhostTrack::Pose GhostTrack::At(float time) const {
    KINETIC_ASSERT(!poses.empty(), "a ghost follows a track with poses");
    if (poses.empty()) return {};
    if (time <= poses.front().time) return poses.front();
    if (time >= poses.back().time) return poses.back();
    const auto after = std::upper_bound(poses.begin(), poses.end(), time,
                                        [](float t, const Pose& p) { return t < p.time; });
    const Pose& b = *after;
    const Pose& a = *std::prev(after);
    // upper_bound gives the first pose strictly later than time, so the divisor is above zero even
    // when poses share a time. With poses at 2 and 4 and time 2.5, t is 0.25.
    const float t = (time - a.time) / (b.time - a.time);
    return {time, common::LerpUnclamped(a.position, b.position, t), common::LerpAngle(a.yaw, b.yaw, t)};
}

std::string GhostTrack::Text() const {
    std::string out(kHeader);
    out += version + "\n";
    for (const Pose& p : poses) {
        for (float v : {p.time, p.position.x, p.position.y, p.position.z}) {
            Number(out, v);
            out += ' ';
        }
        Number(out, p.yaw);
        out += '\n';
    }
    return out;
}

std::optional<GhostTrack> GhostTrack::Parse(std::string_view text) {
    if (!text.starts_with(kHeader)) return std::nullopt;
    text.remove_prefix(kHeader.size());
    const size_t eol = text.find('\n');
    // An empty version is refused, so a track without one can be written by Text() but not read
    // back.
    if (eol == std::string_view::npos || eol == 0) return std::nullopt;
    GhostTrack track;
    track.version = std::string(text.substr(0, eol));
    text.remove_prefix(eol + 1);
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; the limit keeps the cut within the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        float v[5];
        for (float& x : v) {
            const auto n = Take(line);
            if (!n) return std::nullopt;
            x = *n;
        }
        // A line holds exactly five numbers, and times may repeat but not fall.
        if (!line.empty() || (!track.poses.empty() && v[0] < track.poses.back().time)) return std::nullopt;
        track.poses.push_back({v[0], {v[1], v[2], v[3]}, v[4]});
    }
    if (track.poses.empty()) return std::nullopt;
    return track;
}

std::string GhostTrack::MapVersion(const std::filesystem::path& sceneFile) {
    std::ifstream in(sceneFile, std::ios::binary);
    if (!in) return "";
    // FNV-1a over the file's bytes: any edit to the map gives another version.
    std::uint64_t h = 14695981039346656037ull;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        h ^= static_cast<unsigned char>(*it);
        h *= 1099511628211ull;
    }
    char buf[17];
    const auto [p, ec] = std::to_chars(buf, buf + 16, h, 16);
    // Leading zeros bring the text to 16 digits: a hash of ab12 gets 12 of them.
    return std::string(16 - static_cast<size_t>(p - buf), '0') + std::string(buf, p);
}

}  // namespace game::levels
