/*
 * Renders a song written as text patterns into a stereo sound. Each pattern is split into tokens,
 * one per sixteenth step; a token and the bar's chord give frequencies, Voice turns each into
 * synth layers, and these are drawn into a dry mix and, scaled, into an echo send. Echo,
 * saturation and final level are then applied to the whole buffer. A looping song is rendered
 * twice over and only its second period kept, so that the tails of the end sound under the
 * beginning.
 */
#include "tools/soundgen/Music.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace tools::soundgen {
namespace {

float Semitones(float base, float semis) { return base * std::pow(2.0f, semis / 12.0f); }

// The letter must be 'A' to 'G', which both callers check first; another would read outside the
// table. C is 0, so A is 9.
int PitchClass(char letter) {
    static const int table[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    return table[letter - 'A'];
}

struct Chord {
    int root = 9;  // pitch class
    std::vector<int> tones;  // semitones above the root
};

// Reads a root letter, an optional # or b, and a suffix: "F#m7" gives root 6 and tones 0, 3, 7,
// 10. Only m, 7 and maj7 count in the suffix; other text is ignored. The root is not wrapped: "Cb"
// gives -1, the B below.
Chord ParseChord(const std::string& s) {
    if (s.empty() || s[0] < 'A' || s[0] > 'G') throw std::runtime_error("bad chord " + s);
    Chord c;
    size_t i = 1;
    c.root = PitchClass(s[0]);
    if (i < s.size() && (s[i] == '#' || s[i] == 'b')) c.root += s[i++] == '#' ? 1 : -1;
    const std::string rest = s.substr(i);
    const bool minor = !rest.empty() && rest[0] == 'm' && rest.rfind("maj", 0) != 0;
    c.tones = {0, minor ? 3 : 4, 7};
    // maj7 is tested first, because it also contains a 7.
    if (rest.find("maj7") != std::string::npos) c.tones.push_back(11);
    else if (rest.find('7') != std::string::npos) c.tones.push_back(10);
    return c;
}

// MIDI-style number of a pitch class in an octave (C4 = 60).
float MidiFrequency(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

std::vector<std::string> Tokens(const std::string& pattern) {
    std::istringstream in(pattern);
    std::vector<std::string> out;
    for (std::string t; in >> t;)
        if (t != "|") out.push_back(t);
    return out;
}

// The frequencies a tonal token asks for in a bar (empty for rests and holds).
std::vector<float> Pitches(const std::string& token, const Chord& chord, int octave) {
    const int base = 12 * (octave + 1) + chord.root;
    // An absolute note such as "A4" wins over the chord and the track's octave. Names need a
    // capital letter, so "c" below still means the whole chord.
    if (float f = NoteFrequency(token); f > 0) return {f};
    if (token == "c") {
        std::vector<float> out;
        for (int t : chord.tones) out.push_back(MidiFrequency(base + t));
        return out;
    }
    std::string t = token;
    int lift = 0;
    // Each trailing apostrophe raises the note an octave: "5'" is 7 + 12 = 19 semitones above the
    // root.
    while (!t.empty() && t.back() == '\'') {
        lift += 12;
        t.pop_back();
    }
    // Digits pick chord degrees. A triad has no fourth tone, so "7" falls back to the minor
    // seventh, 10.
    int semis;
    if (t == "x" || t == "o" || t == "1") semis = 0;
    else if (t == "3") semis = chord.tones[1];
    else if (t == "5") semis = chord.tones[2];
    else if (t == "7") semis = chord.tones.size() > 3 ? chord.tones[3] : 10;
    else if (t == "8") semis = 12;
    else if (t == "9") semis = 14;
    else return {};
    return {MidiFrequency(base + semis + lift)};
}

bool IsDrum(Instrument i) {
    return i == Instrument::Kick || i == Instrument::Snare || i == Instrument::Clap || i == Instrument::Hat ||
           i == Instrument::OpenHat;
}

}  // namespace

// Returns 0 for text that is no note, which Pitches uses to tell names from other tokens. "Bb3"
// gives 12 · 4 + 10 = 58, about 233 Hz.
float NoteFrequency(const std::string& name) {
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int pc = PitchClass(name[0]);
    size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') pc += name[i++] == '#' ? 1 : -1;
    if (i >= name.size() || name[i] < '0' || name[i] > '9') return 0;
    const int octave = std::atoi(name.c_str() + i);
    return MidiFrequency(12 * (octave + 1) + pc);
}

// The length only sets how long bass, lead and pad are held; the other instruments die away on
// their own. Drums ignore the frequency, and the velocity scales each layer's gain.
std::vector<Layer> Voice(Instrument instrument, float f, float seconds, float v) {
    switch (instrument) {
        case Instrument::Kick: {
            Layer body{.freq = 160, .freqEnd = 46, .glide = 0.09f, .attack = 0.001f, .decay = 0.38f, .drive = 0.8f,
                       .gain = v};
            Layer click{.wave = Wave::Noise, .attack = 0.0005f, .decay = 0.012f, .filter = Filter::HighPass,
                        .cutoff = 3000, .gain = 0.25f * v, .seed = 11};
            return {body, click};
        }
        case Instrument::Snare: {
            Layer rattle{.wave = Wave::Noise, .attack = 0.001f, .decay = 0.2f, .filter = Filter::BandPass,
                         .cutoff = 1900, .q = 0.8f, .gain = 0.65f * v, .seed = 12};
            Layer body{.wave = Wave::Triangle, .freq = 200, .freqEnd = 160, .attack = 0.001f, .decay = 0.09f,
                       .gain = 0.5f * v};
            Layer sizzle{.wave = Wave::Noise, .attack = 0.001f, .decay = 0.12f, .filter = Filter::HighPass,
                         .cutoff = 6000, .gain = 0.25f * v, .seed = 13};
            return {rattle, body, sizzle};
        }
        case Instrument::Clap: {
            std::vector<Layer> out;
            // Three short bursts at 0, 11 and 22 ms, then a longer tail at 33 ms; each has a seed
            // of its own.
            for (int i = 0; i < 3; ++i)
                out.push_back({.wave = Wave::Noise, .delay = 0.011f * static_cast<float>(i), .attack = 0.0005f,
                               .decay = 0.02f, .filter = Filter::BandPass, .cutoff = 1300, .q = 1.4f,
                               .gain = 0.6f * v, .seed = 14u + static_cast<std::uint32_t>(i)});
            out.push_back({.wave = Wave::Noise, .delay = 0.033f, .attack = 0.001f, .decay = 0.18f,
                           .filter = Filter::BandPass, .cutoff = 1200, .q = 1.2f, .gain = 0.5f * v, .seed = 17});
            return out;
        }
        case Instrument::Hat:
            return {{.wave = Wave::Noise, .attack = 0.0005f, .decay = 0.045f, .filter = Filter::HighPass,
                     .cutoff = 8000, .q = 0.9f, .gain = 0.35f * v, .seed = 18}};
        case Instrument::OpenHat:
            return {{.wave = Wave::Noise, .attack = 0.001f, .decay = 0.28f, .filter = Filter::HighPass, .cutoff = 7500,
                     .q = 0.9f, .gain = 0.28f * v, .seed = 19}};
        case Instrument::Bass: {
            const float hold = seconds * 0.9f;
            Layer saw{.wave = Wave::Saw, .freq = f, .attack = 0.004f, .hold = hold, .decay = 0.12f,
                      .filter = Filter::LowPass, .cutoff = 1500, .cutoffEnd = 260, .sweep = 0.16f, .q = 1.3f,
                      .drive = 0.4f, .gain = 0.55f * v};
            Layer sub{.freq = f * 0.5f, .attack = 0.004f, .hold = hold, .decay = 0.12f, .gain = 0.5f * v};
            return {saw, sub};
        }
        case Instrument::Pluck:
            return {{.wave = Wave::Square, .freq = f, .attack = 0.002f, .decay = 0.42f, .filter = Filter::LowPass,
                     .cutoff = 4200, .cutoffEnd = 500, .sweep = 0.18f, .q = 1.6f, .gain = 0.4f * v}};
        case Instrument::Lead: {
            // Two saws detuned apart and spread a little.
            std::vector<Layer> out;
            for (float cents : {-7.0f, 7.0f})
                out.push_back({.wave = Wave::Saw, .freq = Semitones(f, cents / 100), .vibRate = 5.5f, .vibCents = 10,
                               .attack = 0.012f, .hold = seconds, .decay = 0.3f, .filter = Filter::LowPass,
                               .cutoff = 3200, .cutoffEnd = 1800, .sweep = 0.3f, .q = 1.1f, .gain = 0.32f * v,
                               .pan = cents > 0 ? 0.3f : -0.3f});
            return out;
        }
        case Instrument::Pad: {
            // Three detuned saws with a slow swell, spread across the stereo field.
            std::vector<Layer> out;
            // Cents also set the pan: 11 / 16 puts the outer saws at about 0.69 to either side. A
            // note shorter than the 0.35 attack gets no hold, not a negative one.
            for (float cents : {-11.0f, 0.0f, 11.0f})
                out.push_back({.wave = Wave::Saw, .freq = Semitones(f, cents / 100), .attack = 0.35f,
                               .hold = std::max(0.0f, seconds - 0.35f), .decay = 0.9f, .filter = Filter::LowPass,
                               .cutoff = 1100, .q = 0.9f, .gain = 0.2f * v, .pan = cents / 16});
            return out;
        }
        case Instrument::Bell: {
            Layer l{.freq = f, .fmRatio = 3.5f, .fmIndex = 2.2f, .fmDecay = 0.5f, .attack = 0.002f, .decay = 1.4f,
                    .gain = 0.4f * v};
            Layer body{.freq = f, .attack = 0.002f, .decay = 1.0f, .gain = 0.25f * v};
            return {l, body};
        }
    }
    return {};
}

// The tempo must be above zero, and chords must not be empty once a track plays, since the bar's
// index is taken modulo their number.
Sound RenderSong(const Song& song) {
    const int stepsPerBar = 16;
    const int steps = song.bars * stepsPerBar;
    // Whole samples per step, so the loop length is exact.
    const long long stepSamples = std::llround(kSampleRate * 60.0 / song.bpm / 4.0);
    const long long period = steps * stepSamples;
    const int passes = song.loop ? 2 : 1;
    const double stepSeconds = static_cast<double>(stepSamples) / kSampleRate;
    const double total = static_cast<double>(period * passes) / kSampleRate + (song.loop ? 0 : song.tail);

    Sound mix(2, total), send(2, total);
    for (const Track& track : song.tracks) {
        const auto tokens = Tokens(track.pattern);
        if (tokens.empty()) continue;
        for (int s = 0; s < steps; ++s) {
            // A pattern shorter than the song repeats and need not fill a bar: twelve tokens drift
            // against the sixteen steps.
            const std::string& tok = tokens[static_cast<size_t>(s) % tokens.size()];
            if (tok == "." || tok == "-") continue;
            // Counts the holds after the note: "x - - ." lasts 3 steps. The count may wrap into
            // the pattern's next repeat but stops at the song's end, so no note is held over the
            // loop point.
            int length = 1;
            while (s + length < steps && tokens[static_cast<size_t>(s + length) % tokens.size()] == "-") ++length;
            // The chord is that of the step where the note starts; a note held into the next bar
            // keeps it.
            const Chord chord = ParseChord(song.chords[static_cast<size_t>(s / stepsPerBar) % song.chords.size()]);
            const float velocity = tok == "o" ? 0.55f : 1.0f;
            const float seconds = static_cast<float>(length * stepSeconds);

            std::vector<Layer> layers;
            if (IsDrum(track.instrument)) {
                layers = Voice(track.instrument, 0, seconds, velocity);
            } else {
                for (float f : Pitches(tok, chord, track.octave))
                    for (Layer& l : Voice(track.instrument, f, seconds, velocity)) layers.push_back(l);
            }
            for (Layer& l : layers) l.pan = std::clamp(l.pan + track.pan, -1.0f, 1.0f);
            for (int pass = 0; pass < passes; ++pass) {
                // Worked out from whole samples instead of adding up seconds, so no rounding
                // gathers over the song.
                const double at = static_cast<double>((s + pass * steps) * stepSamples) / kSampleRate;
                Render(layers, mix, at, track.gain);
                if (track.echo > 0) Render(layers, send, at, track.gain * track.echo);
            }
        }
    }

    // Ping-pong echo: left and right taps alternate, each a little darker.
    const size_t delay = static_cast<size_t>(song.echoSteps * stepSamples);
    float lowL = 0, lowR = 0;
    // The send is changed in place, front to back, so frame j already holds earlier echoes and the
    // repeats go on. The left output reads the right input and the other way round.
    for (size_t i = delay; i < send.frames(); ++i) {
        const size_t j = i - delay;
        lowL += 0.35f * (send.samples[j * 2 + 1] - lowL);
        lowR += 0.35f * (send.samples[j * 2] - lowR);
        send.samples[i * 2] += song.echoFeedback * lowL;
        send.samples[i * 2 + 1] += song.echoFeedback * lowR;
    }
    // Samples are interleaved in pairs, hence delay * 2. The send still holds the dry notes, so
    // adding it one delay late makes them the first echo, and the crossed repeats follow.
    for (size_t i = delay * 2; i < mix.samples.size(); ++i) mix.samples[i] += send.samples[i - delay * 2];
    // A gentle master saturation on a mix brought to full scale glues it and rounds the
    // loudest peaks; it has no memory, so the loop stays seamless.
    Normalize(mix, 1.0f);
    // A peak of 1 becomes tanh(1.2), about 0.83, while 0.1 rises to about 0.12.
    for (float& v : mix.samples) v = std::tanh(1.2f * v);

    Sound out = song.loop ? SecondPeriod(mix) : mix;
    if (!song.loop) {
        // Trimmed before the fade, so that the fade lies on the end that is kept.
        TrimTail(out, -60);
        FadeOut(out, 0.05f);
    }
    // Comes last, because the saturation and the cut can both change the peak.
    Normalize(out, song.peak);
    return out;
}

}  // namespace tools::soundgen
