#include "engine/ui/UiComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasImage.h"
#include "engine/ui/CanvasRect.h"
#include "engine/ui/FitWidth.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PointerRelay.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"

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
    ComponentRegistry::Register<FitWidth>("FitWidth");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasRect>("CanvasRect");
    ComponentRegistry::Register<CanvasImage>("CanvasImage");
    ComponentRegistry::Register<PointerRelay>("PointerRelay");
}

} // namespace engine
