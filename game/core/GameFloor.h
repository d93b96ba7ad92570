#pragma once
#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"
#include "game/core/IAds.h"
#include "game/core/ICoinStore.h"
#include "game/core/IEffects.h"
#include "game/core/IKillable.h"
#include "game/core/ILevelController.h"
#include "game/core/IPlayer.h"
#include "game/core/ISoundManager.h"
#include "game/core/RunState.h"
#include "game/core/Seam.h"
#include "game/core/SettingsValues.h"

namespace engine::core {
class GameObject;
class World;
}  // namespace engine::core

namespace game::core {

// What the game's modules share in one world: the run state, the live settings, the
// events between modules and the contracts that live components serve. Every game
// module may use it; it uses no game module. One per world, made on first use.
class GameFloor final : public engine::core::Subsystem {
public:
    template <class... Args>
    using Event = engine::core::Event<Args...>;

    // The world's floor (created the first time it is asked for).
    static GameFloor& Of(engine::core::World& world);

    RunState run;
    SettingsValues settings;

    // ---- events ----
    Event<> playerDied;                         // the live player died
    Event<> runWon;                             // a time-trial map was won
    Event<bool> pauseToggled;                   // the player paused (true) or resumed
    Event<Setting, const SettingsValues&> settingsChanged;
    Event<engine::core::GameObject&> enemyKilled;  // the enemy's root object
    Event<bool> levelEnded;                     // a level run ended: complete (true) or failed
    Event<int> coinsChanged;                    // the new coin balance
    Event<> rewardedVideoWatched;               // a rewarded video was watched to its end

    // ---- contracts served by live components ----
    Seam<IPlayer> player;                   // the live player controller
    Seam<ILevelController> levelController; // the level-based run's controller (first wins)
    Seam<IEffects> effects;                 // the play scene's effect registry (last wins)
    Seam<ISoundManager> soundManager;       // the persistent music player (first wins)
    Seam<ICoinStore> coinStore;             // the coin balance's gatekeeper
    Seam<IAds> ads;                         // the ad manager

    // Leaving the game (focus lost, the window minimised, a phone's app going into the
    // background) pauses a run the live player is playing, behind the level controller's
    // pause screen when there is one; coming back leaves it paused, with the pause panel
    // up, until the player resumes.
    engine::core::Event<>::Subscription backgroundPause;
    // Pulling out the gamepad in use pauses a run being played as its pause button does.
    engine::core::Event<>::Subscription padPause;

    // The pause of the pause button (the level controller's pause screen, else the
    // player's pause) for a run the live player is playing; nothing otherwise. Leaving
    // the game and pulling out the pad both pause through it.
    void PauseRun();

    // Stores a changed setting and tells the readers.
    void ChangeSetting(Setting which, const SettingsValues& values) {
        settings = values;
        settingsChanged.Raise(which, settings);
    }
};

}  // namespace game::core
