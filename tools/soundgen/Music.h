#pragma once
// A small step sequencer: tracks of one instrument play token patterns over a chord
// progression, sixteen steps to the bar.
//
// Pattern tokens, one per sixteenth (a pattern shorter than the song repeats; '|' is
// ignored and only helps the eye):
//   .        rest
//   -        hold the previous note one more step
//   x  o     drum hit, full / soft (on a tonal track: the chord's root)
//   A4 C#5   a note by name
//   1 3 5 7 8 9  a tone of the bar's chord (root, third, fifth, seventh, octave, ninth)
//            counted from the track's octave; a trailing ' raises it an octave
//   c        the whole chord (pads)
#include <string>
#include <vector>

#include "tools/soundgen/Synth.h"

namespace tools::soundgen {

enum class Instrument { Kick, Snare, Clap, Hat, OpenHat, Bass, Pluck, Lead, Pad, Bell };

struct Track {
    Instrument instrument;
    std::string pattern;
    float gain = 1;
    float pan = 0;
    float echo = 0;  // send to the ping-pong delay
    int octave = 4;  // of chord tones
};

struct Song {
    float bpm = 120;
    int bars = 4;
    std::vector<std::string> chords;  // one per bar ("Am", "F", "C#m7", "Gmaj7"), repeating
    std::vector<Track> tracks;
    bool loop = true;   // seamless loop of exactly `bars` bars; else one pass and a tail
    float tail = 1.5f;  // seconds after the last bar (one-shots)
    int echoSteps = 3;
    float echoFeedback = 0.35f;
    float peak = 0.85f;
};

// The layers one note of an instrument is made of.
std::vector<Layer> Voice(Instrument instrument, float freq, float seconds, float velocity);

// Stereo rendering of a song.
Sound RenderSong(const Song& song);

// Frequency of a note name ("A4" = 440 Hz, "C#5", "Bb3"); 0 if it is not a note.
float NoteFrequency(const std::string& name);

}  // namespace tools::soundgen
