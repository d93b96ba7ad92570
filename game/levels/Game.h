#pragma once
#include "engine/core/Behaviour.h"

namespace game::levels {

// The time-trial loop: idle (after creation and after MainMenu), playing (after
// StartGame: the stopwatch runs) and won (after Win: time crawls at 0.05 and the player
// controllers stop taking input). Player controllers read `playing` and `done` every
// frame; the level-based modes never start it, so there it stays idle.
//
// The flags live in the world's run state (game/core), which the player controllers
// and the goal read; `playing` and `done` are that state's fields as the scenes see them.
class Game : public engine::core::Behaviour {
public:
    // The scene's loop: set when created, cleared when that one goes.
    static inline Game* Instance = nullptr;

    // A map is being played.
    bool playing() const;
    void SetPlaying(bool b);
    // The map has been won; MainMenu leaves it set (a new player clears it).
    bool done() const;
    void SetDone(bool b);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Playing, not won, time scale 1, the stopwatch panel up and reset.
    void StartGame();
    // Reloads the active scene by name and starts again.
    void RestartGame();
    // The next scene of the build list, or the main menu after the last one.
    void NextMap();
    // Back to the scene named "MainMenu"; the loop's managers (its panels, stopwatch and
    // music) go with the loop.
    void MainMenu();
    // The map is won: not playing, time scale 0.05, the cursor freed, done; the win is
    // announced on the game floor.
    void Win();
    void EndGame();
};

}  // namespace game::levels
