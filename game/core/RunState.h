#pragma once

namespace game::core {

// Where the current run stands. The time-trial loop writes `playing` and `done`; the
// player controller writes `playerDead` and `paused`; a level controller writes
// `levelOver`. Level-based modes never start the time-trial loop, so there `playing`
// and `done` stay off.
struct RunState {
    bool playing = false;     // a time-trial map is being played: the stopwatch runs
    bool done = false;        // the map has been won: player controllers take no input
    bool playerDead = false;  // the live player has died (final for that player)
    bool paused = false;      // the player's own pause (time scale 0)
    bool levelOver = false;   // a level run has ended (complete or failed): no more input

    // A new player starts a new life: nothing of an earlier player's run holds it.
    void NewPlayer() {
        done = false;
        playerDead = false;
        paused = false;
        levelOver = false;
    }
};

}  // namespace game::core
