/*
 * Shared base for the polygon tests: builds rings from point lists, reads them back, and measures
 * their area independently of the kit. Static state is reset in the destructor, which runs after
 * the members of the derived fixtures are gone.
 */
#pragma once

#include "polygon/IndexedPolygon.h"
#include "polygon/Polygon.h"

#include "engine/base/Log.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

// Rings on private pools, with the kit's scratch freed after each test.
class KitTest : public ::testing::Test {
protected:
    ~KitTest() override
    {
        game::Polygon::Reset();
        engine::Log::Reset();
    }

    static game::Polygon Ring(std::initializer_list<engine::Vec2> points)
    {
        game::Polygon ring;
        ring.vertices = points;
        return ring;
    }

    static game::IndexedPolygon Indexed(std::initializer_list<engine::Vec2> points)
    {
        // Two calls never share a pool, even for equal points.
        return game::IndexedPolygon(std::make_shared<game::Polygon>(Ring(points)));
    }

    static std::vector<engine::Vec2> Points(const game::IndexedPolygon& ring)
    {
        std::vector<engine::Vec2> points;
        ring.GetVertices(points);
        return points;
    }

    // Shoelace area in double, positive for a ring running clockwise with y up.
    static double ClockwiseArea(const std::vector<engine::Vec2>& ring)
    {
        double sum = 0;
        for (size_t k = 0; k < ring.size(); ++k) {
            // Adding the size first keeps the unsigned index from wrapping at k = 0.
            const engine::Vec2 a = ring[(k + ring.size() - 1) % ring.size()];
            const engine::Vec2 b = ring[k];
            sum += double(a.x) * double(b.y) - double(b.x) * double(a.y);
        }
        // For the unit square (0,0), (0,1), (1,1), (1,0) the sum is -2, giving an area of +1.
        return -sum / 2;
    }
};
