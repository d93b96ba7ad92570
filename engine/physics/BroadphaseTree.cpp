#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstdlib>
#include <new>
#include <utility>

#include "engine/physics/PhysicsPrivate.h"

namespace engine::physics {

// Bullet's top-down rebuild of a broadphase tree, step for step: the same partitions, the
// same pairs merged in the same order, the same nodes taken from and given back to
// Bullet's allocator in the same order (the tree's shape, and even its nodes' addresses,
// which Bullet's incremental pass compares, decide the order pairs are found in and so
// every replay). What differs is the bottom-up part: Bullet measures every pair of the
// remaining nodes again for each merge, a cost of the cube of their number (up to 128),
// over 2 ms in the frame after thirty enemies fall at once. Here each pair's
// merged size is kept between merges and only the pairs of the two changed slots are
// measured again.

namespace {

constexpr int kBottomUpAtMost = 128;  // Bullet's default threshold

btScalar MergedSize(const btDbvtVolume& a, const btDbvtVolume& b) {
    btDbvtVolume m;
    Merge(a, b, m);
    const btVector3 edges = m.Lengths();
    return edges.x() * edges.y() * edges.z() + edges.x() + edges.y() + edges.z();
}

void GiveNode(btDbvt& tree, btDbvtNode* node) {
    btAlignedFree(tree.m_free);
    tree.m_free = node;
}

btDbvtNode* TakeNode(btDbvt& tree) {
    btDbvtNode* node;
    if (tree.m_free) {
        node = tree.m_free;
        tree.m_free = nullptr;
    } else {
        node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    }
    node->parent = nullptr;
    node->data = nullptr;
    node->childs[1] = nullptr;
    return node;
}

void FetchLeaves(btDbvt& tree, btDbvtNode* node, btAlignedObjectArray<btDbvtNode*>& leaves) {
    if (node->isinternal()) {
        FetchLeaves(tree, node->childs[0], leaves);
        FetchLeaves(tree, node->childs[1], leaves);
        GiveNode(tree, node);
    } else {
        leaves.push_back(node);
    }
}

// Merges the pair of smallest merged size first; of equal sizes, the first pair (i, j),
// i < j, in row order. The merged node takes the first slot and the last node the second.
// Each row keeps its smallest size and where it is (the first of equals), so a merge
// measures the two changed slots' pairs and looks again only at rows whose smallest was
// one of the changed or removed slots.
void BottomUp(btDbvt& tree, btDbvtNode** leaves, int count) {
    // Physics runs on one thread; static tables keep the heap as Bullet's own leaves it.
    static btScalar sizes[kBottomUpAtMost][kBottomUpAtMost];
    static btScalar rowSmallest[kBottomUpAtMost];
    static int rowAt[kBottomUpAtMost];
    const auto measure = [&](int i, int j) { sizes[i][j] = MergedSize(leaves[i]->volume, leaves[j]->volume); };
    const auto scanRow = [&](int i) {
        rowSmallest[i] = SIMD_INFINITY;
        rowAt[i] = -1;
        for (int j = i + 1; j < count; ++j)
            if (sizes[i][j] < rowSmallest[i]) {
                rowSmallest[i] = sizes[i][j];
                rowAt[i] = j;
            }
    };
    // A changed entry of a row whose smallest lies elsewhere.
    const auto offer = [&](int i, int j) {
        const btScalar v = sizes[i][j];
        if (v < rowSmallest[i] || (v == rowSmallest[i] && j < rowAt[i])) {
            rowSmallest[i] = v;
            rowAt[i] = j;
        }
    };
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) measure(i, j);
    for (int i = 0; i < count; ++i) scanRow(i);
    while (count > 1) {
        btScalar smallest = SIMD_INFINITY;
        int a = -1;
        for (int i = 0; i < count; ++i)
            if (rowSmallest[i] < smallest) {
                smallest = rowSmallest[i];
                a = i;
            }
        const int b = rowAt[a];
        btDbvtNode* first = leaves[a];
        btDbvtNode* second = leaves[b];
        btDbvtNode* parent = TakeNode(tree);
        Merge(first->volume, second->volume, parent->volume);
        parent->childs[0] = first;
        parent->childs[1] = second;
        first->parent = parent;
        second->parent = parent;
        leaves[a] = parent;
        leaves[b] = leaves[count - 1];
        const int removed = --count;
        const bool bStays = b < count;
        for (int i = 0; i < a; ++i) measure(i, a);
        for (int j = a + 1; j < count; ++j) measure(a, j);
        if (bStays) {
            for (int i = 0; i < b; ++i) measure(i, b);
            for (int j = b + 1; j < count; ++j) measure(b, j);
        }
        for (int i = 0; i < count; ++i) {
            const int at = rowAt[i];
            if (i == a || (bStays && i == b) || at == a || at == b || at == removed) {
                scanRow(i);
                continue;
            }
            if (i < a) offer(i, a);
            if (bStays && i < b) offer(i, b);
        }
    }
}

bool LeftOf(const btDbvtNode* node, const btVector3& origin, const btVector3& axis) {
    return btDot(axis, node->volume.Center() - origin) <= 0;
}

// Nodes left of the plane first, by swapping from both ends; returns how many.
int Split(btDbvtNode** leaves, int count, const btVector3& origin, const btVector3& axis) {
    int begin = 0, end = count;
    for (;;) {
        while (begin != end && LeftOf(leaves[begin], origin, axis)) ++begin;
        if (begin == end) break;
        while (begin != end && !LeftOf(leaves[end - 1], origin, axis)) --end;
        if (begin == end) break;
        --end;
        std::swap(leaves[begin], leaves[end]);
        ++begin;
    }
    return begin;
}

btDbvtNode* TopDown(btDbvt& tree, btDbvtNode** leaves, int count) {
    if (count <= 1) return leaves[0];
    if (count <= kBottomUpAtMost) {
        BottomUp(tree, leaves, count);
        return leaves[0];
    }
    btDbvtVolume bounds = leaves[0]->volume;
    for (int i = 1; i < count; ++i) Merge(bounds, leaves[i]->volume, bounds);
    const btVector3 origin = bounds.Center();
    const btVector3 axes[] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    // The axis whose plane through the centre halves the nodes most evenly.
    int sides[3][2] = {};
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) ++sides[k][LeftOf(leaves[i], origin, axes[k]) ? 0 : 1];
    int best = -1, bestImbalance = count;
    for (int k = 0; k < 3; ++k)
        if (sides[k][0] > 0 && sides[k][1] > 0) {
            const int imbalance = std::abs(sides[k][0] - sides[k][1]);
            if (imbalance < bestImbalance) {
                best = k;
                bestImbalance = imbalance;
            }
        }
    const int partition = best >= 0 ? Split(leaves, count, origin, axes[best]) : count / 2 + 1;
    btDbvtNode* node = TakeNode(tree);
    node->volume = bounds;
    node->childs[0] = TopDown(tree, leaves, partition);
    node->childs[1] = TopDown(tree, leaves + partition, count - partition);
    node->childs[0]->parent = node;
    node->childs[1]->parent = node;
    return node;
}

}  // namespace

void RebuildTopDown(btDbvt& tree) {
    if (!tree.m_root) return;
    btAlignedObjectArray<btDbvtNode*> leaves;
    leaves.reserve(tree.m_leaves);
    FetchLeaves(tree, tree.m_root, leaves);
    tree.m_root = TopDown(tree, &leaves[0], leaves.size());
}

}  // namespace engine::physics
