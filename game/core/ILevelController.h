#pragma once

namespace game::core {

// The controller of a level-based run (career or free mode): a death or a finish is
// handed to it, and it shows the failed or the complete screen after a short wait.
// Without one (a time-trial map) a death shows the time-trial dead panel instead.
class ILevelController {
public:
    virtual ~ILevelController() = default;

    // `complete`: the level was finished; otherwise it failed.
    virtual void levelFail_CompleteStatusEvent(bool complete) = 0;
    // A level end is under way or done: a run ends once, so triggers stand down.
    virtual bool IsLevelOver() const = 0;
    // The game left the screen mid-run: the pause screen opens as its pause button
    // opens it (without the click or an advert), unless the run has ended or the screen
    // is up already.
    virtual void ShowPauseScreen() {}
};

}  // namespace game::core
