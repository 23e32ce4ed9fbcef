#include "engine/base/CachedCast.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Base {
    virtual ~Base() = default;
    int base = 0;
};
struct Face {
    virtual ~Face() = default;
    int face = 0;
};
// Face sits behind Base's data here, so a cross-cast moves the pointer.
struct Derived : Base, Face {};
struct MoreDerived : Derived {};
struct Other : Base {};

TEST(CachedCastTest, AgreesWithDynamicCastOnEveryAskAndKind)
{
    std::vector<std::unique_ptr<Base>> objects;
    objects.push_back(std::make_unique<Base>());
    objects.push_back(std::make_unique<Derived>());
    objects.push_back(std::make_unique<MoreDerived>());
    objects.push_back(std::make_unique<Other>());
    // Asked twice over, so the second round reads what the first learnt.
    for (int round = 0; round < 2; ++round)
        for (const auto& object : objects) {
            Base* p = object.get();
            EXPECT_EQ(engine::CachedCast<Derived>(p), dynamic_cast<Derived*>(p));
            EXPECT_EQ(engine::CachedCast<Face>(p), dynamic_cast<Face*>(p));
            EXPECT_EQ(engine::CachedCast<const Face>(p), dynamic_cast<const Face*>(p));
            EXPECT_EQ(engine::CachedCast<Other>(p), dynamic_cast<Other*>(p));
        }
    EXPECT_NE(static_cast<void*>(engine::CachedCast<Face>(objects[1].get())), static_cast<void*>(objects[1].get()));
    EXPECT_EQ(engine::CachedCast<Face>(static_cast<Base*>(nullptr)), nullptr);
}

} // namespace
