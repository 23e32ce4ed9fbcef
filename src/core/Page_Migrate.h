#pragma once

#include "core/Page.h"

#include "engine/base/Handle.h"
#include "engine/ui/UiMessageReceiver.h"

namespace engine {
class Animation;
class Label;
} // namespace engine

namespace game {

// The page that tells a player whose save was upgraded what changed, then hands out the bonus gift.
class Page_Migrate : public Page, public engine::UiMessageReceiver {
public:
    enum class State : int { CLOSED = 0, OPENING = 1, OPEN = 2, CLOSING = 3 };

    static constexpr const char* BonusProduct = "bonus_gift";

    static Page_Migrate* instance;
    static void Reset() { instance = nullptr; }

    engine::Handle<engine::Animation> anim;
    // The texts, set in the current language each time the page opens.
    engine::Handle<engine::Label> labelTitle;
    engine::Handle<engine::Label> labelText;
    engine::Handle<engine::Label> labelOK;

    State GetState() const { return state; }

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;
    // The OK button: closes the page, only once it is fully open.
    void OnOK();
    void OnUiMessage(std::string_view message) override;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Open();
    engine::Sequence Sequence_Close();
    void Translate();

    State state = State::CLOSED;
};

} // namespace game
