#include "engine/render/TextMesh.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <algorithm>

namespace engine {

Vec2 TextMesh::Size() const
{
    if (text.empty())
        return Vec2(0);
    size_t longest = 0, current = 0, lines = 1;
    for (const char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) // not a UTF-8 continuation byte
            longest = std::max(longest, ++current);
    }
    const float h = LineHeight();
    return {float(longest) * 0.5f * h, h + float(lines - 1) * h * lineSpacing};
}

Bounds TextMesh::LocalBounds() const
{
    const Vec2 size = Size();
    const int column = int(anchor) % 3, row = int(anchor) / 3;
    // Column 0 starts at the origin, 1 is centred on it, 2 ends at it; rows likewise from the top.
    const float left = -size.x * 0.5f * float(column);
    const float top = size.y * 0.5f * float(row);
    return Bounds::FromMinMax(Vec3(left, top - size.y, 0), Vec3(left + size.x, top, 0));
}

Bounds TextMesh::WorldBounds() const { return LocalBounds().Transformed(GetNode().LocalToWorld()); }

void TextMesh::ReadFields(FieldReader& f)
{
    Renderer::ReadFields(f);
    f.Read("text", text);
    f.Read("fontSize", fontSize);
    f.Read("characterSize", characterSize);
    f.Read("lineSpacing", lineSpacing);
    f.Read("color", color);
    f.ReadEnum("anchor", anchor,
        {{"UpperLeft", Anchor::UpperLeft}, {"UpperCenter", Anchor::UpperCenter}, {"UpperRight", Anchor::UpperRight},
            {"MiddleLeft", Anchor::MiddleLeft}, {"MiddleCenter", Anchor::MiddleCenter}, {"MiddleRight", Anchor::MiddleRight},
            {"LowerLeft", Anchor::LowerLeft}, {"LowerCenter", Anchor::LowerCenter}, {"LowerRight", Anchor::LowerRight}});
    f.ReadEnum("alignment", alignment,
        {{"Left", Alignment::Left}, {"Center", Alignment::Center}, {"Right", Alignment::Right}});
}

void TextMesh::WriteFields(FieldWriter& f) const
{
    Renderer::WriteFields(f);
    f.Write("text", text);
    f.Write("fontSize", fontSize);
    f.Write("characterSize", characterSize);
    f.Write("lineSpacing", lineSpacing);
    f.Write("color", color);
    f.WriteEnum("anchor", anchor,
        {{"UpperLeft", Anchor::UpperLeft}, {"UpperCenter", Anchor::UpperCenter}, {"UpperRight", Anchor::UpperRight},
            {"MiddleLeft", Anchor::MiddleLeft}, {"MiddleCenter", Anchor::MiddleCenter}, {"MiddleRight", Anchor::MiddleRight},
            {"LowerLeft", Anchor::LowerLeft}, {"LowerCenter", Anchor::LowerCenter}, {"LowerRight", Anchor::LowerRight}});
    f.WriteEnum("alignment", alignment,
        {{"Left", Alignment::Left}, {"Center", Alignment::Center}, {"Right", Alignment::Right}});
}

} // namespace engine
