/*
 * Loads and saves a row's button, banner, icon and label references under matching names, so both
 * methods must change together; the row's game is not stored and has to be set at run time.
 */
#include "services/crosspromo/TolvoCrossPromo_MoreGames_Template.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"

namespace TXP {

void TolvoCrossPromo_MoreGames_Template::ReadFields(engine::FieldReader& f)
{
    Component::ReadFields(f);
    f.Ref("button", button);
    f.Ref("banner", banner);
    f.Ref("icon", icon);
    f.Ref("label", label);
}

void TolvoCrossPromo_MoreGames_Template::WriteFields(engine::FieldWriter& f) const
{
    Component::WriteFields(f);
    f.Ref("button", button);
    f.Ref("banner", banner);
    f.Ref("icon", icon);
    f.Ref("label", label);
}

} // namespace TXP
