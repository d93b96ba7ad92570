#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

using namespace engine;

TEST(Animator, ParametersReadBackAndDefaultToZero) {
    core::World w({});
    w.log().SetEcho(false);
    auto& a = w.CreateObject("A").AddComponent<anim::Animator>();
    EXPECT_EQ(a.GetFloat("run"), 0.0f);
    EXPECT_FALSE(a.GetBool("jump"));
    a.SetFloat("run", -1);
    a.SetBool("jump", true);
    a.SetInteger("n", 3);
    EXPECT_EQ(a.GetFloat("run"), -1.0f);
    EXPECT_TRUE(a.GetBool("jump"));
    EXPECT_EQ(a.GetInteger("n"), 3);
    a.SetEnabled(false);
    EXPECT_FALSE(a.isActiveAndEnabled());
}
