#include "globe/AnimatedMaterialColor.h"

#include "core/Utils.h"

#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace game {

void AnimatedMaterialColor::ReadFields(engine::FieldReader& fields)
{
    if (!fields.ReadShared("mat", mat))
        mat = Utils::ReadMaterial(fields, "mat");
    fields.Read("color", color);
}

void AnimatedMaterialColor::WriteFields(engine::FieldWriter& fields) const
{
    if (mat)
        fields.WriteShared("mat", mat);
    fields.Write("color", color);
}

void AnimatedMaterialColor::ApplyNow() const
{
    if (mat)
        mat->SetColor(color);
}

} // namespace game
