/*
 * Charges gems for a round: the balance is checked before anything is taken, and a balance equal
 * to the price is enough.
 */
#include "quiz/RoundPurchase.h"

#include "characters/CoinController.h"
#include "core/GameState.h"
#include "core/Menu.h"
#include "world/City.h"

namespace game {

bool RoundPurchase::Pay(const City& city, int gems, int tokenGift)
{
    if (GameState::GetNumGems() < gems) {
        Menu::SetState(Menu::State::Shop);
        return false;
    }
    GameState::AddGems(-gems);
    // A gift of zero or less spawns nothing, yet the purchase still counts as paid.
    if (tokenGift > 0)
        CoinController::SpawnCoinFountain(city.geopos, tokenGift, 1, true, true);
    return true;
}

} // namespace game
