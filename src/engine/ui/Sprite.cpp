#include "engine/ui/Sprite.h"

#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"

#include <cmath>

namespace engine {

bool Sprite::SetAtlas(std::string_view path)
{
    auto loaded = Atlas::Load(path);
    SetAtlas(loaded);
    return loaded != nullptr;
}

void Sprite::SetAtlas(std::shared_ptr<const Atlas> value)
{
    atlas = std::move(value);
    info = atlas && !spriteName.empty() ? atlas->Find(spriteName) : nullptr;
}

bool Sprite::SetSprite(std::string_view name)
{
    spriteName = std::string(name);
    info = atlas ? atlas->Find(name) : nullptr;
    if (!info)
        Log::Error("Sprite '" + spriteName + "' not found in atlas '" + (atlas ? atlas->Name() : std::string("(none)")) +
            "' for '" + GetNode().Path() + "'");
    return info != nullptr;
}

Vec4 Sprite::Border() const { return info ? info->border * atlas->PixelSize() : Vec4(0); }

void Sprite::MakePixelPerfect()
{
    if (info)
        SetSize(info->pixels.Size() * atlas->PixelSize());
}

void Sprite::SetFillAmount(float amount) { fillAmount = math::Clamp01(amount); }

void Sprite::FillQuads(std::vector<UiQuad>& out) const
{
    if (!info)
        return;
    const Rgba tint = FinalColor();
    switch (type) {
    case Type::Simple: out.push_back(MakeQuad(LocalRect(), info->uv, tint)); break;
    case Type::Sliced: SlicedQuads(out, tint); break;
    case Type::Filled: fillDirection == FillDirection::Radial360 ? RadialQuads(out, tint) : FilledQuads(out, tint); break;
    }
}

void Sprite::SlicedQuads(std::vector<UiQuad>& out, Rgba tint) const
{
    const UiRect r = LocalRect();
    const UiRect uv = info->uv;
    Vec4 b = Border();
    // Borders wider than the widget shrink in proportion, so the corners meet instead of overlapping.
    if (b.x + b.z > r.Width()) {
        b.x *= r.Width() / (b.x + b.z);
        b.z = r.Width() - b.x;
    }
    if (b.y + b.w > r.Height()) {
        b.y *= r.Height() / (b.y + b.w);
        b.w = r.Height() - b.y;
    }
    const Vec2 texel = 1.0f / atlas->TextureSize();
    const Vec4 t = info->border * Vec4(texel.x, texel.y, texel.x, texel.y);
    const float xs[4] = {r.min.x, r.min.x + b.x, r.max.x - b.z, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + b.y, r.max.y - b.w, r.max.y};
    const float us[4] = {uv.min.x, uv.min.x + t.x, uv.max.x - t.z, uv.max.x};
    const float vs[4] = {uv.min.y, uv.min.y + t.y, uv.max.y - t.w, uv.max.y};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !fillCenter)
                continue;
            const UiRect cell {Vec2(xs[column], ys[row]), Vec2(xs[column + 1], ys[row + 1])};
            if (cell.Width() <= 0 || cell.Height() <= 0)
                continue;
            out.push_back(MakeQuad(cell, {Vec2(us[column], vs[row]), Vec2(us[column + 1], vs[row + 1])}, tint));
        }
}

void Sprite::FilledQuads(std::vector<UiQuad>& out, Rgba tint) const
{
    if (fillAmount <= 0)
        return;
    UiRect r = LocalRect();
    UiRect uv = info->uv;
    const int axis = fillDirection == FillDirection::Horizontal ? 0 : 1;
    const float keep = 1.0f - fillAmount;
    if (invert) {
        r.min[axis] += r.Size()[axis] * keep;
        uv.min[axis] += uv.Size()[axis] * keep;
    } else {
        r.max[axis] -= r.Size()[axis] * keep;
        uv.max[axis] -= uv.Size()[axis] * keep;
    }
    out.push_back(MakeQuad(r, uv, tint));
}

void Sprite::RadialQuads(std::vector<UiQuad>& out, Rgba tint) const
{
    // Four quarters around the centre, each swept from its start edge towards its end edge. In a
    // quarter, a point is (a, b): a along the end edge's direction, b along the start edge's, 0..1.
    const UiRect r = LocalRect();
    const Vec2 center = r.Center(), half = r.Size() * 0.5f;
    const Vec2 uvCenter = info->uv.Center(), uvHalf = info->uv.Size() * 0.5f;
    Vec2 start(0, 1);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const Vec2 end = invert ? Vec2(-start.y, start.x) : Vec2(start.y, -start.x);
        const float fill = math::Clamp01(fillAmount * 4.0f - float(quarter));
        if (fill > 0) {
            // Up to 45 degrees the sweep ends on the far edge across the start edge, after that on the
            // end edge, past the corner.
            const float degrees = fill * 90.0f;
            const Vec2 sweep = degrees <= 45.0f ? Vec2(std::tan(math::Radians(degrees)), 1)
                                                : Vec2(1, std::tan(math::Radians(90.0f - degrees)));
            const Vec2 corner = degrees <= 45.0f ? sweep : Vec2(1, 1);
            const Vec2 points[4] = {Vec2(0, 0), Vec2(0, 1), corner, sweep};
            UiQuad quad;
            for (int k = 0; k < 4; ++k) {
                const Vec2 along = end * points[k].x + start * points[k].y;
                quad.position[size_t(k)] = center + along * half;
                quad.uv[size_t(k)] = uvCenter + along * uvHalf;
            }
            quad.color = tint;
            out.push_back(quad);
        }
        start = end;
    }
}

void Sprite::ReadFields(FieldReader& f)
{
    Widget::ReadFields(f);
    std::string atlasPath, name;
    std::shared_ptr<const Atlas> shared;
    if (f.ReadShared("atlas", shared))
        SetAtlas(std::move(shared));
    else if (f.Read("atlas", atlasPath) && !atlasPath.empty())
        SetAtlas(atlasPath);
    f.Read("sprite", name);
    if (!name.empty())
        SetSprite(name);
    f.ReadEnum("spriteType", type, {{"Simple", Type::Simple}, {"Sliced", Type::Sliced}, {"Filled", Type::Filled}});
    f.ReadEnum("fillDirection", fillDirection,
        {{"Horizontal", FillDirection::Horizontal}, {"Vertical", FillDirection::Vertical}, {"Radial360", FillDirection::Radial360}});
    float amount = fillAmount;
    if (f.Read("fillAmount", amount))
        SetFillAmount(amount);
    f.Read("invert", invert);
    f.Read("fillCenter", fillCenter);
}

void Sprite::WriteFields(FieldWriter& f) const
{
    Widget::WriteFields(f);
    if (atlas)
        f.WriteShared("atlas", atlas);
    if (!spriteName.empty())
        f.Write("sprite", spriteName);
    f.WriteEnum("spriteType", type, {{"Simple", Type::Simple}, {"Sliced", Type::Sliced}, {"Filled", Type::Filled}});
    f.WriteEnum("fillDirection", fillDirection,
        {{"Horizontal", FillDirection::Horizontal}, {"Vertical", FillDirection::Vertical}, {"Radial360", FillDirection::Radial360}});
    f.Write("fillAmount", fillAmount);
    f.Write("invert", invert);
    f.Write("fillCenter", fillCenter);
}

} // namespace engine
