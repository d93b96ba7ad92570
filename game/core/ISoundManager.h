#pragma once

namespace game::core {

// The persistent music and jingle player that lives across scene loads: the menu and the
// level controller start their music and clicks through it (GameFloor::soundManager).
class ISoundManager {
public:
    virtual ~ISoundManager() = default;

    virtual void playMainMenuSounds(float volume) = 0;
    virtual void playGameplaySounds(float volume) = 0;
    virtual void playButtonClickSound() = 0;
    virtual void playLevelFailedSound() = 0;
    virtual void playLevelCompleteSound() = 0;
    // Silences the music, for scenes that bring their own (the time-trial lobby and maps).
    virtual void stopMusic() {}
};

}  // namespace game::core
