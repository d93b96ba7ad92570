// The recipes of every generated sound. One style throughout: clean synthesis,
// filtered noise bursts for impacts and steps, FM for pickups and bells, and a
// synth-pop step sequencer for the music and the jingles.
#include "tools/soundgen/Recipes.h"

#include <algorithm>
#include <cmath>

#include "tools/soundgen/Music.h"

namespace tools::soundgen {
namespace {

using W = Wave;
using F = Filter;

// The lists below fill these fields by position, so their order matters. Wind ends in 0.7f, 4,
// which means a peak of 0.7 and a loop of 4 seconds. An effect that sets loopSeconds has to spell
// out its peak as well.
struct Effect {
    std::string name;
    // RenderEffect sums these into one mono buffer and normalizes the result, so their gains only
    // set the balance between layers. Doubling every gain would change nothing; the loudness of
    // the finished sound comes from peak.
    std::vector<Layer> layers;
    float peak = 0.9f;
    float loopSeconds = 0;  // > 0: a seamless loop of this length (layers sustain)
};

// Renders an effect to mono in one of two ways, chosen by loopSeconds. A loop is rendered over two
// periods and keeps the second. A one-shot gets a buffer sized to its longest layer, then loses
// its quiet tail. Both end with Normalize, so peak holds for the samples that are actually
// returned.
Sound RenderEffect(const Effect& e) {
    if (e.loopSeconds > 0) {
        // Two periods with periodic noise and whole LFO cycles; the second one loops.
        const auto period = static_cast<std::uint64_t>(std::llround(e.loopSeconds * kSampleRate));
        // The length is derived from the rounded period, not from loopSeconds, so the buffer holds
        // exactly twice period frames and SecondPeriod can cut it in half without being a frame
        // off.
        Sound two(1, 2.0 * static_cast<double>(period) / kSampleRate);
        // Each layer is copied because its envelope is overwritten here. With attack and decay at
        // 0 the envelope stays at 1 for the whole length. For Wind the length becomes 2 * 4 + 0.1
        // = 8.1 s, so the 4 ms end fade starts at 8.096 s, after the 8 s buffer has ended.
        for (Layer l : e.layers) {
            l.attack = 0;
            l.decay = 0;
            l.length = 2 * e.loopSeconds + 0.1f;  // its end fade falls outside the buffer
            // Passing period makes the noise repeat exactly from one period to the next. The LFOs
            // have to fit by their rates: 0.25 Hz over 4 s is one cycle and 0.75 Hz is three. A
            // pitched layer would need a whole number of cycles too, so freq * loopSeconds must be
            // an integer.
            Render(l, two, 0, 1, period);
        }
        // The filters start from zero state, so the first period contains their run-in. By the
        // second they have settled, and its last sample leads into its first without a jump.
        Sound s = SecondPeriod(two);
        Normalize(s, e.peak);
        return s;
    }
    // duration() leaves out the delay, so it is added here. In GunPickup the last layer decides:
    // 0.09 + 0.001 + 0.35 = 0.441 s. A buffer that is too short would cut the layer off, because
    // Render stops at its end.
    float length = 0;
    for (const Layer& l : e.layers) length = std::max(length, l.delay + l.duration());
    Sound s(1, length + 0.01);
    Render(e.layers, s);
    // The order matters. The trim can end the sound on a sample that is not zero, so the fade has
    // to come after it, and normalizing last measures the peak of what is left. The trim may run
    // before the level is set because its floor is relative to the peak.
    TrimTail(s, -60);
    FadeOut(s, 0.003f);
    Normalize(s, e.peak);
    return s;
}

// A hash-driven value in [lo, hi] (recipes stay deterministic without a generator).
float Pick(std::uint32_t seed, std::uint64_t i, float lo, float hi) {
    // Noise lies between -1 and 1, so adding 1 and halving maps it to 0..1 before it is stretched
    // over the range. For 2600 to 7800, a noise value of 0 gives 2600 + 5200 * 0.5 = 5200. The
    // same seed and index give the same value on each run, and a different seed gives an unrelated
    // one.
    return lo + (hi - lo) * 0.5f * (Noise(seed, i) + 1);
}

// One of the numbered footstep variants: a low-passed noise body, a pitched thud falling to 52 Hz,
// and a short high-passed click 4 ms later. A higher k makes all three brighter: the body's cutoff
// goes from 790 Hz at k = 1 to 1210 Hz at k = 4.
std::vector<Layer> Footstep(int k) {
    // Each variant gets its own noise, so the steps differ in texture as well as in pitch. The
    // click adds 50 to the seed (151 for k = 1) because two layers with one seed would draw the
    // same noise values.
    const auto seed = static_cast<std::uint32_t>(100 + k);
    const float shade = static_cast<float>(k);
    return {
        {.wave = W::Noise, .attack = 0.002f, .decay = 0.09f, .filter = F::LowPass, .cutoff = 650 + 140 * shade,
         .q = 1.1f, .gain = 0.9f, .seed = seed},
        {.freq = 92 + 9 * shade, .freqEnd = 52, .glide = 0.05f, .attack = 0.001f, .decay = 0.08f, .gain = 0.6f},
        {.wave = W::Noise, .delay = 0.004f, .attack = 0.001f, .decay = 0.018f, .filter = F::HighPass,
         .cutoff = 2400 + 300 * shade, .gain = 0.22f, .seed = seed + 50},
    };
}

// A heavier impact than a footstep, with a longer and distorted thud. Here k pulls two ways: the
// thud starts lower (78, 72, 66 Hz for k = 1 to 3) while the noise opens brighter (1700 to 2100
// Hz). Effects() uses it for the Wallrun sounds.
std::vector<Layer> Landing(int k) {
    const auto seed = static_cast<std::uint32_t>(200 + k);
    const float shade = static_cast<float>(k);
    return {
        {.freq = 84 - 6 * shade, .freqEnd = 38, .glide = 0.1f, .attack = 0.001f, .decay = 0.3f, .drive = 0.5f,
         .gain = 0.9f},
        {.wave = W::Noise, .attack = 0.002f, .decay = 0.24f, .filter = F::LowPass, .cutoff = 1500 + 200 * shade,
         .cutoffEnd = 280, .sweep = 0.2f, .gain = 0.8f, .seed = seed},
        {.wave = W::Noise, .attack = 0.001f, .decay = 0.03f, .filter = F::HighPass, .cutoff = 3000, .gain = 0.25f,
         .seed = seed + 50},
    };
}

// The band-pass sweeps upwards, from 380 to 1900 Hz at k = 1, and the short tone rises as well, so
// the sound lifts where Landing falls. The low-passed burst at the start adds the push-off.
std::vector<Layer> Jump(int k) {
    const auto seed = static_cast<std::uint32_t>(300 + k);
    const float shade = static_cast<float>(k);
    return {
        {.wave = W::Noise, .attack = 0.02f, .decay = 0.18f, .filter = F::BandPass, .cutoff = 340 + 40 * shade,
         .cutoffEnd = 1700 + 200 * shade, .sweep = 0.15f, .q = 1.5f, .gain = 0.8f, .seed = seed},
        {.freq = 140 + 12 * shade, .freqEnd = 230, .glide = 0.06f, .attack = 0.002f, .decay = 0.07f, .gain = 0.35f},
        {.wave = W::Noise, .attack = 0.001f, .decay = 0.06f, .filter = F::LowPass, .cutoff = 320, .gain = 0.5f,
         .seed = seed + 50},
    };
}

// Glass: a bright crash and a scatter of short high tinkles thinning out over time.
std::vector<Layer> Shatter() {
    // These three layers form the crash itself and start within 15 ms; the tinkles are appended
    // after them. The local seeds 400 to 405 are split between the noise layers and the Pick
    // calls, so each property varies on its own.
    std::vector<Layer> out = {
        {.wave = W::Noise, .attack = 0.001f, .decay = 0.35f, .filter = F::HighPass, .cutoff = 4000, .gain = 0.6f,
         .seed = 400},
        {.wave = W::Noise, .delay = 0.015f, .attack = 0.001f, .decay = 0.6f, .filter = F::BandPass, .cutoff = 6200,
         .q = 2, .gain = 0.35f, .seed = 401},
        {.freq = 320, .freqEnd = 190, .attack = 0.001f, .decay = 0.07f, .gain = 0.35f},
    };
    for (std::uint64_t i = 0; i < 22; ++i) {
        // One random number drives both time and loudness, so late tinkles are also quieter.
        // Squaring it crowds them towards the start: r = 0.5 gives a delay of 0.1875 s and a gain
        // factor of 0.7, while r = 1 gives 0.75 s and 0.4.
        const float r = Pick(402, i, 0, 1);
        // An inharmonic FM partial rings more like glass than a pure sine.
        out.push_back({.freq = Pick(403, i, 2600, 7800), .fmRatio = 2.76f, .fmIndex = 1.2f, .fmDecay = 0.08f,
                       .delay = 0.75f * r * r, .attack = 0.0005f,
                       .decay = Pick(404, i, 0.04f, 0.16f), .gain = Pick(405, i, 0.12f, 0.32f) * (1 - 0.6f * r)});
    }
    return out;
}

// A noise burst whose cutoff closes from 2600 to 380 Hz over a low thud, followed by five smaller
// knocks that stand for falling pieces.
std::vector<Layer> Debris() {
    std::vector<Layer> out = {
        {.wave = W::Noise, .attack = 0.001f, .decay = 0.5f, .filter = F::LowPass, .cutoff = 2600, .cutoffEnd = 380,
         .sweep = 0.4f, .drive = 1, .gain = 0.9f, .seed = 500},
        {.freq = 92, .freqEnd = 44, .glide = 0.12f, .attack = 0.001f, .decay = 0.32f, .gain = 0.75f},
    };
    // The gaps between the knocks widen from 0.06 to 0.16 s, so the pieces seem to settle. The
    // loop below has its own count of 5, which must change along with this table.
    const float at[] = {0.07f, 0.13f, 0.22f, 0.34f, 0.5f};
    // The gain falls by 0.08 per knock, from 0.55 to 0.23; with this step an eighth knock would go
    // below zero. Each one needs its own seed (503 to 507), because noise outside a loop is
    // counted from the start of its layer and a shared seed would repeat the same burst.
    for (std::uint64_t i = 0; i < 5; ++i)
        out.push_back({.wave = W::Noise, .delay = at[i], .attack = 0.001f, .decay = Pick(501, i, 0.07f, 0.14f),
                       .filter = F::BandPass, .cutoff = Pick(502, i, 600, 2200), .q = 2.5f,
                       .gain = 0.55f - 0.08f * static_cast<float>(i), .seed = 503 + static_cast<std::uint32_t>(i)});
    return out;
}

// Builds the list anew on each call, without rendering anything. The designated initializers must
// follow the order in which Layer declares its fields, or the code does not compile; fields left
// out keep their defaults.
std::vector<Effect> Effects() {
    // Many layers are timed against each other, so change such numbers together. In Grapple the
    // noise sweep and the saw glide both take 0.14 s, and the metallic hit is delayed by the same
    // 0.14 s. In Coin the first note's 0.001 + 0.07 + 0.01 = 0.081 s is capped by its length to
    // 0.075 s, just where the second note begins.
    std::vector<Effect> fx = {
        {"GunPickup",
         {{.wave = W::Noise, .attack = 0.0005f, .decay = 0.03f, .filter = F::HighPass, .cutoff = 2500, .gain = 0.5f,
           .seed = 1},
          {.wave = W::Square, .freq = 220, .attack = 0.001f, .decay = 0.025f, .filter = F::LowPass, .cutoff = 1200,
           .gain = 0.3f},
          {.freq = 1320, .fmRatio = 2, .fmIndex = 3, .fmDecay = 0.15f, .delay = 0.045f, .attack = 0.001f,
           .decay = 0.3f, .gain = 0.55f},
          {.freq = 1760, .fmRatio = 2, .fmIndex = 2, .fmDecay = 0.1f, .delay = 0.09f, .attack = 0.001f,
           .decay = 0.35f, .gain = 0.5f}}},
        {"Hitmarker",
         {{.wave = W::Square, .freq = 2600, .freqEnd = 2200, .glide = 0.04f, .attack = 0.0005f, .decay = 0.06f,
           .filter = F::LowPass, .cutoff = 6000, .gain = 0.5f},
          {.wave = W::Noise, .attack = 0.0005f, .decay = 0.02f, .filter = F::HighPass, .cutoff = 5000, .gain = 0.4f,
           .seed = 2},
          {.freq = 1300, .attack = 0.0005f, .decay = 0.05f, .gain = 0.4f}}},
        {"Grapple",
         {{.wave = W::Noise, .attack = 0.01f, .hold = 0.1f, .decay = 0.06f, .filter = F::BandPass, .cutoff = 500,
           .cutoffEnd = 5000, .sweep = 0.14f, .q = 2, .gain = 0.8f, .seed = 3},
          {.wave = W::Saw, .freq = 300, .freqEnd = 1200, .glide = 0.14f, .attack = 0.005f, .decay = 0.15f,
           .filter = F::LowPass, .cutoff = 2500, .gain = 0.2f},
          {.freq = 900, .fmRatio = 1.41f, .fmIndex = 4, .fmDecay = 0.1f, .delay = 0.14f, .attack = 0.0005f,
           .decay = 0.25f, .gain = 0.6f},
          {.wave = W::Noise, .delay = 0.14f, .attack = 0.0005f, .decay = 0.04f, .filter = F::HighPass,
           .cutoff = 3000, .gain = 0.5f, .seed = 4}}},
        {"StartSlide",
         {{.wave = W::Noise, .attack = 0.01f, .decay = 0.3f, .filter = F::LowPass, .cutoff = 6000, .cutoffEnd = 900,
           .sweep = 0.25f, .q = 0.8f, .gain = 1, .seed = 5},
          {.freq = 120, .freqEnd = 60, .glide = 0.08f, .attack = 0.002f, .decay = 0.12f, .gain = 0.5f}}},
        {"Slide",
         {{.wave = W::Noise, .attack = 0.03f, .hold = 0.25f, .decay = 0.3f, .filter = F::BandPass, .cutoff = 1500,
           .q = 1.2f, .wobbleRate = 9, .wobbleDepth = 0.4f, .tremRate = 13, .tremDepth = 0.35f, .gain = 0.9f,
           .seed = 6},
          {.wave = W::Noise, .attack = 0.03f, .hold = 0.25f, .decay = 0.25f, .filter = F::LowPass, .cutoff = 500,
           .gain = 0.6f, .seed = 7}}},
        {"SlowmoStart",
         {{.wave = W::Saw, .freq = 220, .freqEnd = 55, .glide = 0.9f, .attack = 0.02f, .hold = 0.3f, .decay = 0.7f,
           .filter = F::LowPass, .cutoff = 3000, .cutoffEnd = 200, .sweep = 0.9f, .q = 2, .drive = 0.5f,
           .gain = 0.5f},
          {.freq = 110, .freqEnd = 40, .glide = 0.8f, .attack = 0.005f, .decay = 1.0f, .gain = 0.6f},
          {.wave = W::Noise, .attack = 0.05f, .decay = 0.8f, .filter = F::LowPass, .cutoff = 3000, .cutoffEnd = 200,
           .gain = 0.4f, .seed = 8}}},
        {"SlowmoEnd",
         {{.wave = W::Saw, .freq = 55, .freqEnd = 220, .glide = 0.5f, .attack = 0.15f, .hold = 0.2f, .decay = 0.25f,
           .filter = F::LowPass, .cutoff = 200, .cutoffEnd = 3500, .sweep = 0.5f, .q = 2, .gain = 0.5f},
          {.wave = W::Noise, .attack = 0.3f, .decay = 0.2f, .filter = F::BandPass, .cutoff = 300, .cutoffEnd = 5000,
           .sweep = 0.5f, .gain = 0.5f, .seed = 9}}},
        {"Button",
         {{.freq = 1000, .fmRatio = 2, .fmIndex = 1.2f, .fmDecay = 0.04f, .attack = 0.001f, .decay = 0.08f,
           .gain = 0.8f},
          {.wave = W::Noise, .attack = 0.0005f, .decay = 0.008f, .filter = F::HighPass, .cutoff = 4000,
           .gain = 0.3f, .seed = 10}}},
        {"ButtonClick",
         {{.wave = W::Triangle, .freq = 1500, .freqEnd = 1100, .glide = 0.02f, .attack = 0.0005f, .decay = 0.05f,
           .gain = 0.7f},
          {.wave = W::Noise, .attack = 0.0005f, .decay = 0.01f, .filter = F::BandPass, .cutoff = 3000, .gain = 0.4f,
           .seed = 11}}},
        {"Gunshot",
         {{.wave = W::Noise, .attack = 0.0005f, .decay = 0.35f, .filter = F::LowPass, .cutoff = 9000,
           .cutoffEnd = 700, .sweep = 0.25f, .q = 0.9f, .drive = 1.5f, .gain = 1, .seed = 12},
          {.freq = 180, .freqEnd = 45, .glide = 0.08f, .attack = 0.0005f, .decay = 0.25f, .drive = 1, .gain = 0.9f},
          {.wave = W::Noise, .attack = 0.0002f, .decay = 0.04f, .filter = F::HighPass, .cutoff = 3000, .gain = 0.5f,
           .seed = 13},
          {.wave = W::Noise, .delay = 0.02f, .attack = 0.01f, .decay = 0.6f, .filter = F::LowPass, .cutoff = 400,
           .gain = 0.25f, .seed = 14}}},
        {"BulletHit",
         {{.wave = W::Noise, .attack = 0.0005f, .decay = 0.07f, .filter = F::BandPass, .cutoff = 2200, .q = 1.2f,
           .gain = 0.8f, .seed = 15},
          {.freq = 2600, .freqEnd = 1800, .glide = 0.15f, .delay = 0.01f, .attack = 0.001f, .decay = 0.25f,
           .gain = 0.2f},
          {.wave = W::Noise, .attack = 0.0005f, .decay = 0.05f, .filter = F::LowPass, .cutoff = 800, .gain = 0.5f,
           .seed = 16}}},
        {"EnemyHit",
         {{.wave = W::Noise, .attack = 0.0005f, .decay = 0.15f, .filter = F::LowPass, .cutoff = 1800,
           .cutoffEnd = 400, .sweep = 0.1f, .drive = 1, .gain = 0.9f, .seed = 17},
          {.freq = 130, .freqEnd = 55, .glide = 0.07f, .attack = 0.0005f, .decay = 0.18f, .gain = 0.8f},
          {.wave = W::Noise, .attack = 0.001f, .decay = 0.08f, .filter = F::BandPass, .cutoff = 900, .q = 2,
           .gain = 0.4f, .seed = 18}}},
        {"Thump",
         {{.freq = 70, .freqEnd = 32, .glide = 0.3f, .attack = 0.001f, .decay = 0.6f, .drive = 0.8f, .gain = 1},
          {.wave = W::Noise, .attack = 0.001f, .decay = 0.5f, .filter = F::LowPass, .cutoff = 600, .cutoffEnd = 120,
           .sweep = 0.4f, .gain = 0.6f, .seed = 19},
          {.wave = W::Noise, .attack = 0.0005f, .decay = 0.02f, .filter = F::HighPass, .cutoff = 1500, .gain = 0.3f,
           .seed = 20}}},
        {"Explosion",
         {{.wave = W::Noise, .attack = 0.002f, .decay = 1.6f, .filter = F::LowPass, .cutoff = 3000, .cutoffEnd = 150,
           .sweep = 1.2f, .q = 0.8f, .drive = 1.2f, .gain = 1, .seed = 21},
          {.freq = 60, .freqEnd = 28, .glide = 0.6f, .attack = 0.002f, .decay = 1.0f, .gain = 0.9f},
          {.wave = W::Noise, .delay = 0.03f, .attack = 0.01f, .decay = 0.9f, .filter = F::BandPass, .cutoff = 600,
           .q = 0.7f, .tremRate = 17, .tremDepth = 0.3f, .gain = 0.5f, .seed = 22}}},
        {"Destruction", Debris()},
        {"GlassShatter", Shatter(), 0.85f},
        {"Coin",
         {{.wave = W::Square, .freq = 987.77f, .attack = 0.001f, .hold = 0.07f, .decay = 0.01f, .length = 0.075f,
           .filter = F::LowPass, .cutoff = 6000, .gain = 0.5f},
          {.wave = W::Square, .freq = 1318.5f, .delay = 0.075f, .attack = 0.001f, .decay = 0.4f,
           .filter = F::LowPass, .cutoff = 6000, .gain = 0.5f},
          {.freq = 2637, .delay = 0.075f, .attack = 0.001f, .decay = 0.2f, .gain = 0.15f}},
         0.8f},
        // Loops: layers sustain; LFO rates are whole cycles per loop.
        {"Wind",
         {{.wave = W::Noise, .filter = F::BandPass, .cutoff = 500, .q = 0.8f, .wobbleRate = 0.25f,
           .wobbleDepth = 1, .tremRate = 0.5f, .tremDepth = 0.5f, .gain = 0.8f, .seed = 23},
          {.wave = W::Noise, .filter = F::BandPass, .cutoff = 1800, .q = 3, .wobbleRate = 0.75f, .wobbleDepth = 0.7f,
           .tremRate = 0.25f, .tremDepth = 0.6f, .gain = 0.35f, .seed = 24},
          {.wave = W::Noise, .filter = F::LowPass, .cutoff = 200, .tremRate = 0.5f, .tremDepth = 0.3f, .gain = 0.6f,
           .seed = 25}},
         0.7f,
         4},
        {"Foley",
         {{.wave = W::Noise, .filter = F::BandPass, .cutoff = 2500, .q = 0.7f, .wobbleRate = 1.5f,
           .wobbleDepth = 0.5f, .tremRate = 6, .tremDepth = 0.6f, .gain = 0.6f, .seed = 26},
          {.wave = W::Noise, .filter = F::HighPass, .cutoff = 5000, .tremRate = 11, .tremDepth = 0.5f, .gain = 0.25f,
           .seed = 27},
          {.wave = W::Noise, .filter = F::LowPass, .cutoff = 350, .tremRate = 3, .tremDepth = 0.4f, .gain = 0.5f,
           .seed = 28}},
         0.7f,
         2},
    };
    // k starts at 1 and goes into both the name and the recipe, so Footstep1 is built with seed
    // 101. The names are asset names: changing a count here adds or removes assets. The third
    // value is the peak; loopSeconds stays 0, so these are one-shots.
    for (int k = 1; k <= 4; ++k) fx.push_back({"Footstep" + std::to_string(k), Footstep(k), 0.8f});
    for (int k = 1; k <= 3; ++k) fx.push_back({"Wallrun" + std::to_string(k), Landing(k), 0.85f});
    for (int k = 1; k <= 3; ++k) fx.push_back({"Jump" + std::to_string(k), Jump(k), 0.75f});
    return fx;
}

using I = Instrument;

// A song paired with its asset name, because Song itself has no name field.
struct Tune {
    std::string name;
    Song song;
};

// The first three tunes loop; the two jingles set loop to false and add a tail of 1.2 s for their
// last notes to ring out.
std::vector<Tune> Tunes() {
    // Track values go by position: gain, pan, echo, octave. A track that needs an octave therefore
    // writes out pan and echo even when they are 0. The melodies have sixteen tokens per bar, with
    // '|' at the bar lines; a missing token would shift the rest against the chords. Melody and
    // chords also depend on each other: the last bar of MusicLevel has the chord E, and the lead
    // plays its third, G#5. In LevelComplete a step lasts 60 / 150 / 4 = 0.1 s, so the final chord
    // enters at 0.6 s.
    return {
        {"MusicMenu",
         {.bpm = 92,
          .bars = 4,
          .chords = {"Am7", "Fmaj7", "C", "G"},
          .tracks = {{I::Pad, "c - - - - - - - - - - - - - - -", 0.55f, 0, 0, 3},
                     {I::Bass, "1 - - - - - - . 1 - - . 5 - - .", 0.7f, 0, 0, 2},
                     {I::Pluck, "1 . 5 . 8 . 5 . 3 . 5 . 8 . 9 .", 0.45f, 0.25f, 0.5f, 4},
                     {I::Bell,
                      "E5 - - - C5 - D5 - E5 - - - G5 - - - | A5 - - - G5 - E5 - C5 - - - - - - - | "
                      "E5 - - - D5 - C5 - D5 - - - E5 - - - | D5 - - - B4 - - - G4 - - - - - - -",
                      0.5f, -0.15f, 0.4f},
                     {I::Kick, "x . . . . . . . x . . . . . . .", 0.6f},
                     {I::Hat, ". . o . . . o . . . o . . . o .", 0.7f, 0.2f}},
          .echoSteps = 3,
          .echoFeedback = 0.4f}},
        {"MusicLevel",
         {.bpm = 124,
          .bars = 8,
          .chords = {"Am", "F", "C", "G", "Am", "F", "C", "E"},
          .tracks = {{I::Kick, "x . . . x . . . x . . . x . . .", 0.9f},
                     {I::Clap, ". . . . x . . . . . . . x . . .", 0.55f},
                     {I::Hat, ". . x . . . x . . . x . . . x o", 0.8f, 0.2f},
                     {I::OpenHat, ". . . . . . . . . . . . . . x .", 0.6f, -0.2f},
                     {I::Bass, "1 . 1 8 1 . 1 8 1 . 1 8 1 . 1 8", 0.75f, 0, 0, 2},
                     {I::Pad, "c - - - - - - - - - - - - - - -", 0.35f, 0, 0, 3},
                     {I::Pluck, "1 3 5 8 5 3 1 3 5 8 5 3 1 3 5 8", 0.3f, 0.3f, 0.35f, 4},
                     {I::Lead,
                      "A4 - - - C5 - E5 - - - D5 - C5 - - - | A4 - - - - - - - F4 - - - G4 - - - | "
                      "E4 - - - G4 - C5 - - - B4 - G4 - - - | B4 - - - - - - - D5 - - - - - - - | "
                      "E5 - - - D5 - C5 - - - D5 - E5 - - - | F5 - - - E5 - C5 - - - A4 - C5 - - - | "
                      "G5 - - - E5 - C5 - - - D5 - E5 - - - | G#5 - - - - - - - B5 - - - - - . .",
                      0.45f, 0, 0.3f}},
          .echoSteps = 3,
          .echoFeedback = 0.3f}},
        {"MusicTimeTrial",
         {.bpm = 140,
          .bars = 8,
          .chords = {"Em", "C", "G", "D", "Em", "C", "D", "B"},
          .tracks = {{I::Kick, "x . . . x . . . x . . . x . x .", 0.9f},
                     {I::Snare, ". . . . x . . . . . . . x . . o", 0.6f},
                     {I::Hat, "x o x o x o x o x o x o x o x o", 0.6f, 0.2f},
                     {I::Bass, "1 1 . 1 1 . 1 1 . 1 1 . 1 . 8 .", 0.75f, 0, 0, 2},
                     {I::Pad, "c - - - - - - - - - - - - - - -", 0.3f, 0, 0, 3},
                     {I::Pluck, "1 5 8 5 3 8 5 3 1 5 8 5 3 8 5 3", 0.28f, -0.3f, 0.35f, 5},
                     {I::Lead,
                      "E5 - - G5 - - B5 - A5 - G5 - F#5 - E5 - | G5 - - - - - - - E5 - - - - - - - | "
                      "D5 - - G5 - - B5 - D6 - B5 - A5 - G5 - | F#5 - - - - - - - A5 - - - F#5 - - - | "
                      "E5 - - G5 - - B5 - A5 - G5 - F#5 - E5 - | G5 - - - E5 - G5 - C6 - - - B5 - - - | "
                      "A5 - - - F#5 - - - D5 - - - F#5 - A5 - | B5 - - - - - - - D#5 - - - F#5 - - -",
                      0.4f, 0, 0.3f}},
          .echoSteps = 3,
          .echoFeedback = 0.3f}},
        {"LevelComplete",
         {.bpm = 150,
          .bars = 1,
          .chords = {"C"},
          .tracks = {{I::Pluck, "C5 . E5 . G5 . C6 - - - - - - - - -", 0.6f, 0.1f, 0.4f},
                     {I::Bell, ". . . . . . C6 - - - - - - - - -", 0.6f, -0.1f, 0.3f},
                     {I::Pad, ". . . . . . c - - - - - - - - -", 0.5f, 0, 0, 4},
                     {I::Bass, ". . . . . . 1 - - - - - - - - -", 0.6f, 0, 0, 2},
                     {I::Kick, "x . . . . . x . . . . . . . . .", 0.6f}},
          .loop = false,
          .tail = 1.2f}},
        {"LevelFailed",
         {.bpm = 110,
          .bars = 1,
          .chords = {"Cm"},
          .tracks = {{I::Lead, "G4 - - F#4 - - F4 - - E4 - - - - - -", 0.55f, 0, 0.3f},
                     {I::Pad, ". . . . . . . . . c - - - - - -", 0.45f, 0, 0, 3},
                     {I::Bass, ". . . . . . . . . 1 - - - - - -", 0.6f, 0, 0, 2}},
          .loop = false,
          .tail = 1.2f}},
    };
}

}  // namespace

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid. Effects come first, then the numbered variants, then the tunes. Building it is
// cheap, because sound is rendered only when a recipe's make is called.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> all = [] {
        std::vector<Recipe> out;
        for (Effect& e : Effects()) {
            // This is the same test RenderEffect uses to choose its path, so the flag and the
            // rendered sound agree.
            const bool loop = e.loopSeconds > 0;
            // The effect is captured by value because the vector from Effects() is gone after this
            // loop, while make can be called much later. Each call renders again and gives the
            // same samples, as the noise depends only on seed and index.
            out.push_back({e.name, loop, [e] { return RenderEffect(e); }});
        }
        for (Tune& t : Tunes()) out.push_back({t.name, t.song.loop, [s = t.song] { return RenderSong(s); }});
        return out;
    }();
    return all;
}

}  // namespace tools::soundgen
