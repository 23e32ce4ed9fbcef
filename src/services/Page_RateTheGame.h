#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <string>
#include <string_view>

namespace engine {
class Animation;
}

namespace game {

// The pop-up after a region unlock that asks for a rating in the app store; the answer is kept in the
// app preferences, so a player who rated or declined is never asked again.
class Page_RateTheGame : public Page, public engine::UiMessageReceiver {
public:
    enum class State { BEGIN, OPENING, OPEN, CLOSING, CLOSED };

    // Asked from the third app start on.
    static constexpr int SessionsBeforeAsking = 2;

    static inline Page_RateTheGame* instance = nullptr;
    static inline State state = State::CLOSED;

    engine::Handle<engine::Animation> anim;
    PageTexts texts;

    static bool CanRate();
    static void RateTheGame();
    // The store page of the app: the settings' store address with the query key "id" carrying the
    // package id; empty when either is missing.
    static std::string StoreAddress();

    void CloseInstantly();
    void OnOK();
    void OnSupport();
    void OnDontAskAgain();
    void OnExit();
    void OnUiMessage(std::string_view message) override;

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;
    void ReadFields(engine::FieldReader& fields) override;

    static void Reset();

protected:
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Open();
    engine::Sequence Sequence_Close();
    bool Playing() const;
};

} // namespace game
