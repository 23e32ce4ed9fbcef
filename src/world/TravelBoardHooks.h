#pragma once

namespace game {

class City;

// What the cities and lines ask of the travel pages.
class TravelBoardHooks {
public:
    static constexpr const char* Name = "TravelBoardHooks";
    virtual ~TravelBoardHooks() = default;

    // The city chosen as the next destination; null when none is.
    virtual City* CityDestination() = 0;
    // The ticket's buy button is on.
    virtual bool IsBuyButtonEnabled() = 0;
    // The city the current journey left; null when none did.
    virtual City* CityDeparture() = 0;
    // The walk's progress: 0 until it begins, 1 at the destination.
    virtual float TravelProgress() = 0;
    // Hides the ticket's buy button.
    virtual void HideBuyButton() = 0;
    // The board's centre button, which shows the avatar, is on screen.
    virtual bool IsCenterButtonShown() = 0;
    // Closes the open ticket.
    virtual void CancelTicket() = 0;
    // The city is chosen as the travel target, as a tap on it does.
    virtual void SelectCity(City& city) = 0;
    // The avatar is on its way between two cities.
    virtual bool IsTravelling() = 0;
};

} // namespace game
