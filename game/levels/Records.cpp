#include "game/levels/Records.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/core/GameFloor.h"
#include "game/core/StoredKeys.h"
#include "game/levels/Ghost.h"
#include "game/levels/Timer.h"
#include "engine/core/FieldCodecs.h"

namespace game::levels {

namespace keys = game::core::keys;
using engine::storage::SettingsStore;

Records::Records() = default;
Records::~Records() = default;

std::optional<float> Records::BestTime(const SettingsStore& store, std::string_view map) {
    const std::string key = keys::MapKey(keys::BestTimePrefix, map);
    if (!store.HasKey(key)) return std::nullopt;
    return store.GetFloat(key);
}

std::string Records::DifferenceText(float time, float best) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%+.2f", static_cast<double>(time) - static_cast<double>(best));
    return buf;
}

std::string Records::WinLine(float time, std::optional<float> best) {
    if (!best) return "Best " + Timer::GetFormattedTime(time);
    if (time < *best) return "New best " + Timer::GetFormattedTime(time) + "  " + DifferenceText(time, *best);
    return "Best " + Timer::GetFormattedTime(*best) + "  " + DifferenceText(time, *best);
}

void Records::Awake() {
    wonSub_ = game::core::GameFloor::Of(world()).runWon.Listen([this] { Won(); });
}

void Records::OnDestroy() {
    wonSub_.Reset();
    EndAttempt();
}

void Records::LateUpdate() {
    auto& floor = game::core::GameFloor::Of(world());
    game::core::IPlayer* player = floor.player.get();
    if (!floor.run.playing) {
        if (attempting_) EndAttempt();  // left for the menu: nothing more to record
        return;
    }
    if (!player) return;
    // A new player while the loop plays is a new attempt: a map entered, restarted or
    // opened directly.
    if (attemptPlayer_.get() != &player->playerObject()) BeginAttempt(player->playerObject());
    track_.Add(PoseNow());
}

GhostTrack::Pose Records::PoseNow() const {
    GhostTrack::Pose pose;
    pose.time = Timer::Instance ? Timer::Instance->GetTimer() : 0;
    if (game::core::IPlayer* player = game::core::GameFloor::Of(world()).player.get()) {
        // Where the player is drawn (a body may be drawn a step behind its physics).
        const engine::physics::Rigidbody* body = player->GetRb();
        pose.position = body ? body->renderPosition() : player->playerObject().transform().position();
        const engine::core::Transform* look = player->GetPlayerCamTransform();
        pose.yaw = (look ? look->eulerAngles() : player->playerObject().transform().eulerAngles()).y;
    }
    return pose;
}

void Records::BeginAttempt(engine::core::GameObject& player) {
    EndAttempt();
    attemptPlayer_ = &player;
    attempting_ = true;
    map_ = world().scenes().activeSceneName();
    track_ = {};
    track_.version = GhostTrack::MapVersion(world().scenes().ScenePath(map_));
    if (auto* input = world().Get<engine::input::Input>()) {
        // From this frame on, this frame's input included: frame 0 is the map's first.
        input_ = std::make_unique<engine::input::InputScriptWriter>(input->frame());
        input_->Frame(input->frame(), input->frameState());
        input->AddRecorder(*input_);
    }
    if (auto* store = world().Get<SettingsStore>()) ShowGhost(*store);
}

// The attempt's player stays known, so that a restart's last frame with it (before the
// map reloads) is no new attempt.
void Records::EndAttempt() {
    if (input_)
        if (auto* input = world().Get<engine::input::Input>()) input->RemoveRecorder(*input_);
    input_.reset();
    attempting_ = false;
}

void Records::ShowGhost(SettingsStore& store) {
    // Made whatever the option says: the figure shows and hides itself as it changes.
    if (!ghost) return;
    const std::string text = store.GetString(keys::MapKey(keys::BestGhostPrefix, map_));
    if (text.empty()) return;
    std::optional<GhostTrack> best = GhostTrack::Parse(text);
    if (!best) {
        Log("ghost: the stored best run of " + map_ + " cannot be read; no ghost");
        return;
    }
    if (best->version != track_.version) {
        Log("ghost: the best run of " + map_ + " was made on another version of the map (" + best->version +
            ", this one is " + track_.version + "); no ghost");
        return;
    }
    if (engine::core::GameObject* figure = world().Instantiate(ghost))
        if (auto* follower = figure->GetComponent<Ghost>()) follower->Follow(std::move(*best));
}

void Records::Won() {
    if (!attempting_ || map_ != world().scenes().activeSceneName()) return;
    const GhostTrack::Pose last = PoseNow();
    track_.Add(last, true);
    const float time = last.time;
    std::optional<float> best;
    if (auto* store = world().Get<SettingsStore>()) {
        best = BestTime(*store, map_);
        if (!best || time < *best) {
            // The store commits the frame's writes together when the frame ends.
            store->SetFloat(keys::MapKey(keys::BestTimePrefix, map_), time);
            store->SetString(keys::MapKey(keys::BestGhostPrefix, map_), track_.Text());
            if (input_)
                store->SetString(keys::MapKey(keys::BestRunPrefix, map_),
                                 input_->Text("# the best run of " + map_ + " (map version " + track_.version + ")"));
        }
    }
    if (winText) winText->text = WinLine(time, best);
    EndAttempt();
}

KINETIC_TYPE(Records, engine::core::Behaviour) {
    t.field("ghost", &Records::ghost);
    t.field("winText", &Records::winText);
}

}  // namespace game::levels
