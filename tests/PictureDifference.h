#pragma once
// How far apart two shots of one scene are (RGB bytes of the same size). They count as
// the same picture up to rounding when the mean difference over every channel is under 1
// and fewer than 0.5 % of the channels are more than 24 apart: what Mesa's desktop GL and
// OpenGL ES paths give for one scene.
#include <cstdlib>
#include <ostream>
#include <vector>

namespace testutil {

struct PictureDifference {
    double mean = 0;
    long far = 0;  // channels more than 24 apart
    long channels = 0;

    bool Same() const { return channels > 0 && mean < 1.0 && far < channels / 200; }

    static PictureDifference Of(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        if (a.empty() || a.size() != b.size()) return {};
        PictureDifference d;
        d.channels = static_cast<long>(a.size());
        long total = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const int diff = std::abs(int(a[i]) - int(b[i]));
            total += diff;
            d.far += diff > 24;
        }
        d.mean = static_cast<double>(total) / static_cast<double>(a.size());
        return d;
    }
};

inline std::ostream& operator<<(std::ostream& os, const PictureDifference& d) {
    if (!d.channels) return os << "pictures missing or of different sizes";
    return os << "mean difference " << d.mean << ", " << d.far << " of " << d.channels
              << " channels more than 24 apart";
}

}  // namespace testutil
