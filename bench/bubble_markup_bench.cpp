#include "characters/Emoticon.h"
#include "characters/SpeechBubble.h"

#include "engine/EngineSystems.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>

namespace {

// A bubble text of 300 characters with 8 icons (two of them double size) and a colour code: scanned
// into its icons, its codes replaced by blanks, the label laid out and the icons placed over it. The
// goal is under 20 µs.
void ScanAndLayout(benchmark::State& state)
{
    engine::Runtime runtime;
    engine::EngineSystems::Install();
    auto& ui = engine::SceneObject::Create("UI");
    ui.AddComponent<engine::UiRoot>();
    auto& object = engine::SceneObject::Create("Bubble", &ui.GetNode());
    auto& bubble = object.AddComponent<game::SpeechBubble>();
    auto& text = engine::SceneObject::Create("TXT_L", &object.GetNode());
    auto& label = text.AddComponent<engine::Label>();
    label.SetFontSize(30);
    label.SetOverflow(engine::Label::Overflow::ResizeHeight);
    label.SetSize({540, 40});
    std::set<std::string_view> made;
    for (int i = 0; i < game::Emoticon::NumIcons; ++i) {
        const auto name = game::Emoticon::NodeName(game::Emoticon::Icon(i));
        if (made.insert(name).second)
            engine::SceneObject::Create(std::string(name), &text.GetNode());
    }
    bubble.InitEmoticonPivots(text.GetNode());

    std::string message = "Hello there, traveller! I have been waiting for someone like you @s. Would you bring me "
                          "@c and @g from the market [ffcc00]by the harbour[-]? I will pay you @C and a @G for the "
                          "trouble, and tell you where to find @h. Come back before @k runs out, or I shall ask "
                          "somebody else @q. The road is long, so take care. ";
    while (message.size() < 300)
        message += "Safe travels. ";
    message.resize(300);

    for (auto _ : state) {
        // The label lays out again only after a change, as it does for every new bubble text.
        label.SetText("");
        bubble.ScanTextForEmoticons(message, nullptr);
        label.SetText(bubble.RemoveEmoticonPlaceholdersFromString(message));
        bubble.ShowEmoticonsOnLabel(label, game::SpeechBubble::ShowAll);
        benchmark::DoNotOptimize(bubble.listEmoticons.data());
    }
    state.counters["icons"] = double(bubble.listEmoticons.size());
    game::SpeechBubble::Reset();
    engine::UiRoot::Reset();
    engine::Font::Reset();
    engine::EngineSystems::Reset();
}

} // namespace

BENCHMARK(ScanAndLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
