#include "engine/UiComponents.h"

#include "engine/Button.h"
#include "engine/ComponentRegistry.h"
#include "engine/Label.h"
#include "engine/Panel.h"
#include "engine/ProgressBar.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Toggle.h"
#include "engine/UiRoot.h"
#include "engine/UiTexture.h"

namespace engine {

void RegisterWidgetComponents()
{
    ComponentRegistry::Register<UiRoot>("UiRoot");
    ComponentRegistry::Register<Widget>("Widget");
    ComponentRegistry::Register<Panel>("Panel");
    ComponentRegistry::Register<Label>("Label");
    ComponentRegistry::Register<Sprite>("Sprite");
    ComponentRegistry::Register<UiTexture>("UiTexture");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<ProgressBar>("ProgressBar");
    ComponentRegistry::Register<ScrollView>("ScrollView");
}

} // namespace engine
