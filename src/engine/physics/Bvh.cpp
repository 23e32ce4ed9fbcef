#include "engine/physics/Bvh.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr int Bins = 16;
constexpr uint32_t MaxLeafSize = 8;
// Deep enough for any sensible mesh; it also bounds the traversal stack.
constexpr int MaxDepth = 60;
constexpr float Miss = std::numeric_limits<float>::infinity();

struct Box {
    Vec3 lo {Miss};
    Vec3 hi {-Miss};
    void Grow(Vec3 p)
    {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    void Grow(const Box& b)
    {
        lo = glm::min(lo, b.lo);
        hi = glm::max(hi, b.hi);
    }
    // Half the surface area: all the heuristic needs.
    float Area() const
    {
        const Vec3 d = hi - lo;
        return d.x * d.y + d.y * d.z + d.z * d.x;
    }
};

struct Split {
    int axis = -1;
    int bin = 0;
    float cost = Miss;
};

} // namespace

struct Bvh::Builder {
    std::vector<Box> bounds;
    std::vector<Vec3> centroids;
    std::vector<uint32_t> ids;

    struct Task {
        uint32_t node, begin, end;
        int depth;
    };

    int BinOf(uint32_t id, int axis, const Box& centres) const
    {
        const float extent = centres.hi[axis] - centres.lo[axis];
        const float at = (centroids[id][axis] - centres.lo[axis]) * (float(Bins) / extent);
        // Coordinates near a float's limits overflow the extent to infinity and the product to NaN: those
        // go to the first bin, as no float outside the int's range may be converted.
        if (!(at > 0))
            return 0;
        return at < float(Bins - 1) ? int(at) : Bins - 1;
    }

    Split BestSplit(const Task& task, const Box& centres) const
    {
        Split best;
        for (int axis = 0; axis < 3; ++axis) {
            if (!(centres.hi[axis] > centres.lo[axis]))
                continue;
            std::array<Box, Bins> binBounds {};
            std::array<uint32_t, Bins> binCounts {};
            for (uint32_t i = task.begin; i < task.end; ++i) {
                const int bin = BinOf(ids[i], axis, centres);
                binBounds[size_t(bin)].Grow(bounds[ids[i]]);
                ++binCounts[size_t(bin)];
            }
            // Sweep from the right to know the right side of every plane, then from the left.
            std::array<float, Bins> rightCost {};
            Box right;
            uint32_t rightCount = 0;
            for (int bin = Bins - 1; bin > 0; --bin) {
                right.Grow(binBounds[size_t(bin)]);
                rightCount += binCounts[size_t(bin)];
                rightCost[size_t(bin)] = rightCount ? right.Area() * float(rightCount) : 0.0f;
            }
            Box left;
            uint32_t leftCount = 0;
            for (int bin = 1; bin < Bins; ++bin) {
                left.Grow(binBounds[size_t(bin - 1)]);
                leftCount += binCounts[size_t(bin - 1)];
                const uint32_t total = task.end - task.begin;
                if (leftCount == 0 || leftCount == total)
                    continue;
                const float cost = left.Area() * float(leftCount) + rightCost[size_t(bin)];
                if (cost < best.cost)
                    best = {axis, bin, cost};
            }
        }
        return best;
    }
};

bool Bvh::Build(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices)
{
    Clear();
    const size_t count = indices.size() / 3;
    for (const uint32_t index : indices)
        if (index >= positions.size()) {
            Log::Error("Mesh collider: triangle index " + std::to_string(index) + " is beyond the " +
                std::to_string(positions.size()) + " vertices");
            return false;
        }
    if (count == 0)
        return true;

    Builder builder;
    builder.bounds.resize(count);
    builder.centroids.resize(count);
    builder.ids.resize(count);
    for (uint32_t t = 0; t < count; ++t) {
        for (int corner = 0; corner < 3; ++corner)
            builder.bounds[t].Grow(positions[indices[size_t(t) * 3 + size_t(corner)]]);
        builder.centroids[t] = (builder.bounds[t].lo + builder.bounds[t].hi) * 0.5f;
        builder.ids[t] = t;
    }

    nodes.reserve(count * 2 / 3 + 1);
    nodes.push_back({});
    std::vector<Builder::Task> tasks {{0, 0, uint32_t(count), 0}};
    while (!tasks.empty()) {
        const Builder::Task task = tasks.back();
        tasks.pop_back();
        Box box, centres;
        for (uint32_t i = task.begin; i < task.end; ++i) {
            box.Grow(builder.bounds[builder.ids[i]]);
            centres.Grow(builder.centroids[builder.ids[i]]);
        }
        nodes[task.node].lo = box.lo;
        nodes[task.node].hi = box.hi;
        nodes[task.node].first = task.begin;
        nodes[task.node].count = task.end - task.begin;

        const uint32_t size = task.end - task.begin;
        if (size <= 2 || task.depth >= MaxDepth)
            continue;
        const Split split = builder.BestSplit(task, centres);
        // Splitting must beat testing every triangle here (one box test costs about one triangle test).
        const float leafCost = box.Area() * float(size);
        if (split.axis < 0 || (size <= MaxLeafSize && split.cost + box.Area() >= leafCost))
            continue;
        const auto middle = std::partition(builder.ids.begin() + task.begin, builder.ids.begin() + task.end,
            [&](uint32_t id) { return builder.BinOf(id, split.axis, centres) < split.bin; });
        const auto mid = uint32_t(middle - builder.ids.begin());
        const auto left = uint32_t(nodes.size());
        nodes.push_back({});
        nodes.push_back({});
        nodes[task.node].first = left;
        nodes[task.node].count = 0;
        tasks.push_back({left, task.begin, mid, task.depth + 1});
        tasks.push_back({left + 1, mid, task.end, task.depth + 1});
    }

    triangles.reserve(count);
    order = builder.ids;
    for (const uint32_t t : order) {
        const Vec3 p0 = positions[indices[size_t(t) * 3]];
        const Vec3 edge1 = positions[indices[size_t(t) * 3 + 1]] - p0;
        const Vec3 edge2 = positions[indices[size_t(t) * 3 + 2]] - p0;
        // Rays closer than about 1e-6 radians to the plane, and degenerate triangles, count as misses.
        triangles.push_back({p0, edge1, edge2, 1e-6f * math::Length(math::Cross(edge1, edge2))});
    }
    return true;
}

void Bvh::Clear()
{
    nodes.clear();
    triangles.clear();
    order.clear();
}

Bounds Bvh::GetBounds() const { return nodes.empty() ? Bounds() : Bounds::FromMinMax(nodes[0].lo, nodes[0].hi); }

namespace {

struct RayPrecomputed {
    Vec3 origin;
    Vec3 inverse;
};

// Entry distance into a node's box, or Miss when the box is missed or lies beyond limit.
float EnterNode(const RayPrecomputed& ray, Vec3 lo, Vec3 hi, float limit)
{
    const Vec3 t1 = (lo - ray.origin) * ray.inverse;
    const Vec3 t2 = (hi - ray.origin) * ray.inverse;
    const Vec3 near = glm::min(t1, t2), far = glm::max(t1, t2);
    const float enter = std::max({near.x, near.y, near.z, 0.0f});
    const float leave = std::min({far.x, far.y, far.z, limit});
    return enter <= leave ? enter : Miss;
}

} // namespace

bool Bvh::Raycast(const Ray& ray, float maxDistance, Hit& hit) const
{
    if (nodes.empty() || !(maxDistance >= 0))
        return false;
    RayPrecomputed pre {ray.origin, {}};
    for (int axis = 0; axis < 3; ++axis) {
        // A huge finite factor instead of 1/0 keeps 0 * factor from giving NaN on a box face.
        const float d = ray.direction[axis];
        pre.inverse[axis] = std::abs(d) > 1e-30f ? 1.0f / d : 1e30f;
    }
    float closest = maxDistance;
    int found = -1;
    float foundU = 0, foundV = 0;

    struct Pending {
        uint32_t node;
        float enter;
    };
    std::array<Pending, MaxDepth + 4> stack;
    size_t depth = 0;
    if (EnterNode(pre, nodes[0].lo, nodes[0].hi, closest) == Miss)
        return false;
    uint32_t current = 0;
    for (;;) {
        const Node& node = nodes[current];
        if (node.count > 0) {
            for (uint32_t i = node.first; i < node.first + node.count; ++i) {
                const Triangle& tri = triangles[i];
                const Vec3 p = math::Cross(ray.direction, tri.edge2);
                const float det = math::Dot(tri.edge1, p);
                if (std::abs(det) <= tri.minDeterminant)
                    continue;
                const float inv = 1.0f / det;
                const Vec3 s = ray.origin - tri.p0;
                const float u = math::Dot(s, p) * inv;
                if (u < 0 || u > 1)
                    continue;
                const Vec3 q = math::Cross(s, tri.edge1);
                const float v = math::Dot(ray.direction, q) * inv;
                if (v < 0 || u + v > 1)
                    continue;
                const float t = math::Dot(tri.edge2, q) * inv;
                if (t < 0 || t > closest)
                    continue;
                closest = t;
                found = int(i);
                foundU = u;
                foundV = v;
            }
        } else {
            uint32_t nearChild = node.first, farChild = node.first + 1;
            float nearEnter = EnterNode(pre, nodes[nearChild].lo, nodes[nearChild].hi, closest);
            float farEnter = EnterNode(pre, nodes[farChild].lo, nodes[farChild].hi, closest);
            if (farEnter < nearEnter) {
                std::swap(nearChild, farChild);
                std::swap(nearEnter, farEnter);
            }
            if (nearEnter != Miss) {
                if (farEnter != Miss)
                    stack[depth++] = {farChild, farEnter};
                current = nearChild;
                continue;
            }
        }
        // Next pending node that may still hold something nearer than the best hit so far.
        while (depth > 0 && stack[depth - 1].enter > closest)
            --depth;
        if (depth == 0)
            break;
        current = stack[--depth].node;
    }
    if (found < 0)
        return false;
    const Triangle& tri = triangles[size_t(found)];
    hit.distance = closest;
    hit.triangle = int(order[size_t(found)]);
    hit.barycentric = Vec3(1 - foundU - foundV, foundU, foundV);
    hit.normal = math::Cross(tri.edge1, tri.edge2);
    return true;
}

} // namespace engine
