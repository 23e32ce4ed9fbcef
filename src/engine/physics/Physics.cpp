#include "engine/physics/Physics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerListener.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <tuple>

namespace engine {

Vec3 Physics::gravity {0, -9.81f, 0};

namespace {

using Volume = Collider::Volume;

// Two colliders touching, at least one a trigger; ordered by their identities so that frames compare.
struct Contact {
    uint64_t low = 0, high = 0;
    Handle<Collider> first, second;
    bool operator<(const Contact& other) const { return std::tie(low, high) < std::tie(other.low, other.high); }
};

struct World {
    std::vector<Collider*> colliders;
    std::vector<Contact> contacts;
};

World& State()
{
    static World world;
    return world;
}

uint64_t KeyOf(const Collider& collider)
{
    const HandleId id = collider.Id();
    return (uint64_t(id.index) << 32) | id.generation;
}

bool InMask(int layer, uint32_t mask) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }

bool Usable(const Ray& ray, float maxDistance)
{
    return maxDistance >= 0 && math::Dot(ray.direction, ray.direction) > 0.5f;
}

// Squared distance between the segments p1-q1 and p2-q2.
float SegmentDistanceSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2)
{
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = math::Dot(d1, d1), e = math::Dot(d2, d2), f = math::Dot(d2, r);
    constexpr float tiny = 1e-12f;
    float s = 0, t = 0;
    if (a <= tiny && e <= tiny) {
        s = t = 0;
    } else if (a <= tiny) {
        t = math::Clamp01(f / e);
    } else {
        const float c = math::Dot(d1, r);
        if (e <= tiny) {
            s = math::Clamp01(-c / a);
        } else {
            const float b = math::Dot(d1, d2), denominator = a * e - b * b;
            s = denominator > 0 ? math::Clamp01((b * f - c * e) / denominator) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = math::Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = math::Clamp01((b - c) / a);
            }
        }
    }
    const Vec3 between = (p1 + d1 * s) - (p2 + d2 * t);
    return math::Dot(between, between);
}

Vec3 IntoBox(const Volume& box, Vec3 p)
{
    const Vec3 offset = p - box.center;
    return {math::Dot(offset, box.axes[0]), math::Dot(offset, box.axes[1]), math::Dot(offset, box.axes[2])};
}

float BoxDistanceSq(const Volume& box, Vec3 local)
{
    const Vec3 outside = local - glm::clamp(local, -box.halfExtents, box.halfExtents);
    return math::Dot(outside, outside);
}

// The distance to a box along a segment is convex, so a ternary search finds its least value.
float SegmentBoxDistanceSq(const Volume& box, Vec3 start, Vec3 end)
{
    const Vec3 a = IntoBox(box, start), b = IntoBox(box, end);
    float lo = 0, hi = 1;
    for (int step = 0; step < 40; ++step) {
        const float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (BoxDistanceSq(box, math::LerpUnclamped(a, b, m1)) <= BoxDistanceSq(box, math::LerpUnclamped(a, b, m2)))
            hi = m2;
        else
            lo = m1;
    }
    return BoxDistanceSq(box, math::LerpUnclamped(a, b, (lo + hi) / 2));
}

// Separating-axis test of two oriented boxes: their 3 + 3 face axes and the 9 edge cross products.
bool BoxesOverlap(const Volume& a, const Volume& b)
{
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = math::Dot(a.axes[size_t(i)], b.axes[size_t(j)]);
            // The epsilon keeps near-parallel edges from making a cross product of nothing separate them.
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;
        }
    const Vec3 t = IntoBox(a, b.center);
    const Vec3 ea = a.halfExtents, eb = b.halfExtents;
    for (int i = 0; i < 3; ++i)
        if (std::abs(t[i]) > ea[i] + eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2])
            return false;
    for (int j = 0; j < 3; ++j) {
        const float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(along) > eb[j] + ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j])
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb)
                return false;
        }
    }
    return true;
}

bool Overlap(const Volume& a, const Volume& b)
{
    using Kind = Volume::Kind;
    if (a.kind == Kind::None || b.kind == Kind::None)
        return false;
    if (a.kind == Kind::Capsule && b.kind == Kind::Capsule) {
        const float reach = a.radius + b.radius;
        return SegmentDistanceSq(a.start, a.end, b.start, b.end) <= reach * reach;
    }
    if (a.kind == Kind::Box && b.kind == Kind::Box)
        return BoxesOverlap(a, b);
    const Volume& box = a.kind == Kind::Box ? a : b;
    const Volume& capsule = a.kind == Kind::Box ? b : a;
    return SegmentBoxDistanceSq(box, capsule.start, capsule.end) <= capsule.radius * capsule.radius;
}

struct Placed {
    Collider* collider;
    Bounds bounds;
    Volume volume;
};

// Into found, emptied first; with found and the placed colliders kept, a steady frame allocates nothing.
void FindContacts(std::vector<Contact>& found)
{
    found.clear();
    const auto& colliders = State().colliders;
    if (std::none_of(colliders.begin(), colliders.end(), [](const Collider* c) { return c->isTrigger; }))
        return;
    static std::vector<Placed> placed;
    placed.clear();
    for (Collider* c : colliders)
        if (c->IsActiveAndEnabled())
            placed.push_back({c, c->WorldBounds(), c->WorldVolume()});
    for (size_t i = 0; i < placed.size(); ++i) {
        if (!placed[i].collider->isTrigger)
            continue;
        for (size_t j = 0; j < placed.size(); ++j) {
            Collider& trigger = *placed[i].collider;
            Collider& other = *placed[j].collider;
            // Two triggers make one pair, met from the first of them.
            if (j == i || (other.isTrigger && j < i) || &trigger.Object() == &other.Object())
                continue;
            if (!placed[i].bounds.Intersects(placed[j].bounds) || !Overlap(placed[i].volume, placed[j].volume))
                continue;
            const uint64_t a = KeyOf(trigger), b = KeyOf(other);
            found.push_back(a < b ? Contact {a, b, &trigger, &other} : Contact {b, a, &other, &trigger});
        }
    }
    std::sort(found.begin(), found.end());
}

// Tells every listening component on self's object, while it and the other collider remain.
void Tell(Collider& self, const Handle<Collider>& other, bool entered)
{
    std::vector<Handle<Component>> components;
    for (const auto& c : self.Object().Components())
        components.emplace_back(c.get());
    for (const auto& handle : components) {
        Component* component = handle.Get();
        Collider* otherCollider = other.Get();
        if (!otherCollider)
            return;
        auto* listener = dynamic_cast<TriggerListener*>(component);
        if (!listener || !component->IsActiveAndEnabled())
            continue;
        if (entered)
            listener->OnTriggerEnter(*otherCollider);
        else
            listener->OnTriggerExit(*otherCollider);
    }
}

void Notify(const Contact& contact, bool entered)
{
    if (Collider* first = contact.first.Get(); first && contact.second)
        Tell(*first, contact.second, entered);
    if (Collider* second = contact.second.Get(); second && contact.first)
        Tell(*second, contact.first, entered);
}

} // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit)
{
    if (!Usable(ray, maxDistance))
        return false;
    float closest = maxDistance;
    const Collider* nearest = nullptr;
    RaycastHit best;
    for (const Collider* c : State().colliders) {
        if (c->isTrigger || !InMask(c->Object().Layer(), layerMask) || !c->IsActiveAndEnabled())
            continue;
        RaycastHit candidate;
        if (c->IntersectRay(ray, closest, candidate) && (!nearest || candidate.distance < closest)) {
            closest = candidate.distance;
            best = candidate;
            nearest = c;
        }
    }
    if (!nearest)
        return false;
    best.collider = nearest;
    best.object = &nearest->Object();
    hit = best;
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask)
{
    std::vector<RaycastHit> hits;
    if (!Usable(ray, maxDistance))
        return hits;
    for (const Collider* c : State().colliders) {
        if (c->isTrigger || !InMask(c->Object().Layer(), layerMask) || !c->IsActiveAndEnabled())
            continue;
        RaycastHit candidate;
        if (!c->IntersectRay(ray, maxDistance, candidate))
            continue;
        candidate.collider = c;
        candidate.object = &c->Object();
        hits.push_back(candidate);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

void Physics::ProcessTriggers()
{
    static std::vector<Contact> now;
    FindContacts(now);
    std::vector<Contact> ended, began;
    auto& contacts = State().contacts;
    std::set_difference(contacts.begin(), contacts.end(), now.begin(), now.end(), std::back_inserter(ended));
    std::set_difference(now.begin(), now.end(), contacts.begin(), contacts.end(), std::back_inserter(began));
    contacts.swap(now);
    // Listeners may change the world as they are told; the contacts above are already settled.
    for (const Contact& contact : ended)
        Notify(contact, false);
    for (const Contact& contact : began)
        Notify(contact, true);
}

void Physics::RegisterComponents()
{
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<MeshCollider>("MeshCollider");
}

size_t Physics::ColliderCount() { return State().colliders.size(); }

void Physics::Reset()
{
    gravity = Vec3(0, -9.81f, 0);
    for (Collider* c : State().colliders)
        c->registryIndex = Collider::Unregistered;
    State().colliders.clear();
    State().contacts.clear();
}

void Physics::Register(Collider& collider)
{
    if (collider.registryIndex != Collider::Unregistered)
        return;
    auto& colliders = State().colliders;
    collider.registryIndex = int(colliders.size());
    colliders.push_back(&collider);
}

void Physics::Unregister(Collider& collider)
{
    if (collider.registryIndex == Collider::Unregistered)
        return;
    auto& colliders = State().colliders;
    Collider* last = colliders.back();
    colliders[size_t(collider.registryIndex)] = last;
    last->registryIndex = collider.registryIndex;
    colliders.pop_back();
    collider.registryIndex = Collider::Unregistered;
}

} // namespace engine
