/*
 * Finds the object's own agent at Start and re-aims it at the player's current position each
 * frame.
 */
#include "engine/core/FieldCodecs.h"
#include "game/world/NavTest.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/GameFloor.h"

namespace game::world {

void NavTest::Start() { agent = GetComponent<engine::nav::NavMeshAgent>(); }

void NavTest::Update() {
    game::core::IPlayer* p = game::core::GameFloor::Of(world()).player.get();
    // Waits out frames with no player, no agent or an agent off the mesh.
    if (!p || !agent || !agent->isOnNavMesh()) return;
    agent->SetDestination(p->playerObject().transform().position());
    Log("goin");
}

KINETIC_TYPE(NavTest, engine::core::Behaviour) { t.field("agent", &NavTest::agent); }

}  // namespace game::world
