/*
 * Turns a shortage of coins or tokens into a banner message. Both calls build their text and pass
 * it to Show, which reaches the banner through a hook.
 */
#include "quiz/ShortageNote.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/ProgressionPageHooks.h"
#include "core/StatusBarHooks.h"
#include "core/Utils.h"

#include "engine/platform/Localization.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

void Show(std::string_view titleKey, const std::string& text)
{
    // Without a registered progression page the message is dropped.
    if (ProgressionPageHooks* pages = Hook<ProgressionPageHooks>::Get())
        pages->ShowMessage(engine::Localization::Get(titleKey), text);
}

} // namespace

void ShortageNote::NotEnoughCoins(int missing)
{
    // Raised to at least 1, so the text cannot speak of zero or fewer missing coins.
    Show("note_coins_title", Utils::FormatOne("note_coins_text", std::to_string(std::max(missing, 1))));
}

void ShortageNote::NotEnoughTokens()
{
    // As the token offer would, the counter shows whether any token is left.
    if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
        bar->ChangeColorOfTokens(GameState::GetNumTokens() > 0);
    const int seconds = SecondsToNextToken();
    // A wait of 0 means the clock is not running, so a text without a time is used.
    Show("note_tokens_title", seconds > 0 ? Utils::FormatOne("note_tokens_text", Utils::SecondsToTimeString(seconds, false))
                                          : engine::Localization::Get("note_tokens_text_later"));
}

int ShortageNote::SecondsToNextToken()
{
    const GameSettings* settings = GameSettings::Instance();
    // The clock counts as stopped without settings, without a positive period, or once the tokens
    // have reached the cap.
    if (!settings || settings->tokenRegenerateSeconds <= 0 || GameState::GetNumTokens() >= settings->tokenRegenerateCap)
        return 0;
    // Kept at 1 or more because 0 already means "not running": a period of 600 with 600 passed
    // gives 1.
    return std::max(settings->tokenRegenerateSeconds - GameState::tokenRegenSecondsPassed, 1);
}

} // namespace game
