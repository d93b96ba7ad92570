// The broadphase tree's rebuild gives the very tree Bullet's own rebuild gives: the same
// shape and bit-identical bounds, whatever the leaves (few or many, equal sizes, one
// shared centre, a tree worn by moves), since the order contacts are found in follows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include "engine/physics/PhysicsPrivate.h"

namespace engine::physics {
namespace {

struct Leaf {
    btVector3 centre, half;
};

enum class Kind { Scattered, EqualBoxesInRows, OneCentre };

std::vector<Leaf> MakeLeaves(Kind kind, int count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    // Whole hundredths, so the leaves are the same on every machine.
    const auto r = [&](int lo, int hi) { return static_cast<btScalar>(lo + static_cast<int>(rng() % (hi - lo))) / 100; };
    std::vector<Leaf> leaves;
    for (int i = 0; i < count; ++i) {
        switch (kind) {
            case Kind::Scattered:
                leaves.push_back({{r(-3000, 3000), r(0, 500), r(-3000, 3000)}, {r(5, 200), r(5, 200), r(5, 200)}});
                break;
            case Kind::EqualBoxesInRows:  // many pairs of one merged size: ties decide
                leaves.push_back({{btScalar(i % 10) * 2, 0, btScalar(i / 10) * 2}, {0.5f, 0.5f, 0.5f}});
                break;
            case Kind::OneCentre:  // no plane splits them: the halving falls back to counts
                leaves.push_back({{1, 2, 3}, btVector3(1, 1, 1) * (0.1f + btScalar(i) * 0.01f)});
                break;
        }
    }
    return leaves;
}

// Inserts the leaves and, if asked, moves some of them about the way bodies wear a tree.
void Fill(btDbvt& tree, const std::vector<Leaf>& leaves, bool worn) {
    std::vector<btDbvtNode*> nodes;
    for (size_t i = 0; i < leaves.size(); ++i)
        nodes.push_back(tree.insert(btDbvtVolume::FromCE(leaves[i].centre, leaves[i].half),
                                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(i + 1))));
    if (!worn) return;
    for (size_t i = 0; i < nodes.size(); i += 3) {
        btDbvtVolume moved = btDbvtVolume::FromCE(leaves[i].centre + btVector3(7, 0, -4), leaves[i].half);
        tree.update(nodes[i], moved);
    }
}

// Same shape, bit-identical bounds, same leaf in every place; `where` names the path.
void ExpectSame(const btDbvtNode* a, const btDbvtNode* b, const std::string& where) {
    ASSERT_EQ(a->isleaf(), b->isleaf()) << where;
    // x, y and z of both corners; the fourth lane of Bullet's vectors means nothing here.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(0, std::memcmp(&a->volume.Mins()[k], &b->volume.Mins()[k], sizeof(btScalar))) << where;
        EXPECT_EQ(0, std::memcmp(&a->volume.Maxs()[k], &b->volume.Maxs()[k], sizeof(btScalar))) << where;
    }
    if (a->isleaf()) {
        EXPECT_EQ(a->data, b->data) << where;
        return;
    }
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(a->childs[k]->parent, a) << where;
        ASSERT_EQ(b->childs[k]->parent, b) << where;
        ExpectSame(a->childs[k], b->childs[k], where + char('0' + k));
    }
}

struct TreeCase {
    const char* name;
    Kind kind;
    int count;
    bool worn;
};

class BroadphaseTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(BroadphaseTreeTest, RebuildsTheTreeBulletWould) {
    const TreeCase& c = GetParam();
    const auto leaves = MakeLeaves(c.kind, c.count, 7);
    btDbvt bullets, ours;
    Fill(bullets, leaves, c.worn);
    Fill(ours, leaves, c.worn);
    bullets.optimizeTopDown();
    RebuildTopDown(ours);
    ASSERT_EQ(bullets.m_leaves, ours.m_leaves);
    ASSERT_NE(ours.m_root, nullptr);
    EXPECT_EQ(ours.m_root->parent, nullptr);
    ExpectSame(bullets.m_root, ours.m_root, "root ");
}

INSTANTIATE_TEST_SUITE_P(
    Leaves, BroadphaseTreeTest,
    ::testing::Values(TreeCase{"One", Kind::Scattered, 1, false}, TreeCase{"Two", Kind::Scattered, 2, false},
                      TreeCase{"BottomUpOnly", Kind::Scattered, 100, true},
                      TreeCase{"AtTheThreshold", Kind::Scattered, 128, false},
                      TreeCase{"OneSplit", Kind::Scattered, 129, true},
                      TreeCase{"Many", Kind::Scattered, 700, true},
                      TreeCase{"EqualSizes", Kind::EqualBoxesInRows, 300, false},
                      TreeCase{"OneCentre", Kind::OneCentre, 300, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::physics
