#include "services/PlaceholderAdvert.h"

#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

void PlaceholderAdvert::Close()
{
    if (closed)
        return;
    closed = true;
    if (onClose)
        onClose(remaining <= 0);
    engine::SceneObject::Destroy(Object());
}

void PlaceholderAdvert::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("labelCountdown", labelCountdown);
    fields.Ref("btnClose", btnClose);
}

void PlaceholderAdvert::OnCreate()
{
    if (btnClose)
        btnClose->onClick.Add([this] { Close(); });
    ShowRemaining();
}

void PlaceholderAdvert::Tick()
{
    remaining = std::max(0.0f, remaining - engine::Time::realDeltaTime);
    ShowRemaining();
}

void PlaceholderAdvert::ShowRemaining()
{
    if (labelCountdown)
        labelCountdown->SetText(remaining > 0 ? std::to_string(int(std::ceil(remaining))) : "Reward earned");
}

} // namespace game
