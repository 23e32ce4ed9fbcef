#include "engine/render/Light.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <algorithm>

namespace engine {

namespace {

// Handles, so a light removed without being hidden first can never be reached.
std::vector<Handle<Light>>& Shown()
{
    static std::vector<Handle<Light>> shown;
    return shown;
}

} // namespace

std::vector<Light*> Light::AllLights()
{
    auto& shown = Shown();
    std::erase_if(shown, [](const Handle<Light>& h) { return !h; });
    std::vector<Light*> out;
    for (const auto& h : shown)
        out.push_back(h.Get());
    return out;
}

void Light::Reset() { Shown().clear(); }

void Light::OnShown() { Shown().emplace_back(this); }

void Light::OnHidden()
{
    std::erase_if(Shown(), [this](const Handle<Light>& h) { return h.Get() == this; });
}

void Light::ReadFields(FieldReader& f)
{
    f.ReadEnum("lightType", type, {{"Directional", Type::Directional}, {"Point", Type::Point}});
    f.Read("color", color);
    f.Read("intensity", intensity);
    f.Read("range", range);
}

void Light::WriteFields(FieldWriter& f) const
{
    f.WriteEnum("lightType", type, {{"Directional", Type::Directional}, {"Point", Type::Point}});
    f.Write("color", color);
    f.Write("intensity", intensity);
    f.Write("range", range);
}

} // namespace engine
