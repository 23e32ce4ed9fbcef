#pragma once

namespace game {

// The trunk with its four collections. Only its way in so far: the trunk itself comes later, so
// opening it does nothing yet.
class Page_Inventory {
public:
    Page_Inventory() = delete;

    static void OpenSouvenirs();
};

} // namespace game
