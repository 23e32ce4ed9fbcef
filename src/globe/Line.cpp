#include "globe/Line.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace game {

void Line::ReadFields(engine::FieldReader& fields)
{
    fields.Read("p0", p0);
    fields.Read("p1", p1);
}

void Line::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("p0", p0);
    fields.Write("p1", p1);
}

} // namespace game
