#pragma once

#include "core/Gift.h"
#include "core/Page.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class Camera;
class Label;
class SceneObject;
} // namespace engine

namespace game {

// The present screen: a wrapped present falls onto a table, the player unwraps it, its coins, tokens
// and gems burst out as icons, and on claim they fly one by one to the status bar, each booking its
// amount when it lands. The page of the level-up state; the shop and the save migration open it too.
class Page_Gift : public Page, public engine::UiMessageReceiver {
public:
    enum class Mode : int { CLOSED = 0, OPENING = 1, SHOWING_PRESENT = 2, UNWRAPPING = 3, SHOWING_PRODUCT = 4, CLOSING = 5 };

    static constexpr size_t NumSpots = 15;
    static constexpr float SpotScale = 35;
    // Icons past the fixed spots land within this many spot units of the centre.
    static constexpr float ScatterRadius = 10;
    static constexpr float ClaimStep = 0.05f;
    static constexpr const char* AuraEffect = "GUIAuraFX";

    static inline Page_Gift* instance = nullptr;

    Mode mode = Mode::CLOSED;
    std::string lastProductID;
    int lastFactor = 1;
    std::vector<Gift> gifts;
    int totalGiftItems = 0;
    float scale = 1;
    bool calledFromShop = false;
    bool canDouble = false;
    bool levelUp = false;
    std::array<engine::Vec3, NumSpots> positions {};

    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::SceneObject> pivot;
    engine::Handle<engine::Label> txtLevelReward;
    engine::Handle<engine::Label> txtLevelRewardBG;
    engine::Handle<engine::SceneObject> pivotTemplateFolder;
    engine::Handle<engine::SceneObject> pivotGiftTable;
    engine::Handle<engine::SceneObject> btnClaim;
    engine::Handle<engine::SceneObject> btnDoubleUp;
    engine::Handle<engine::Camera> cam3DUI;

    Page_Gift();

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;

    // The level-up reward: reports the level reached, then shows "star_reward".
    void LevelUp();
    static void ShowGift(std::string_view productName, bool fromShop, bool skipPresent, int factor, bool canDouble,
        bool levelUp);
    void PrepareProduct(std::string_view productName, int factor);

    // The buttons; each acts only in its mode, so repeated taps do nothing.
    void OnUnwrap();
    static void OnClaim();
    void OnDoubleUp();
    void OnUiMessage(std::string_view message) override;

    // The gifts a product holds at a factor; empty for a name outside the table.
    static std::vector<Gift> GiftsOfProduct(std::string_view productName, int factor);
    // The translation key of a product's banner subtitle; empty for a name outside the table.
    static std::string_view SubtitleKey(std::string_view productName);

    void ReadFields(engine::FieldReader& fields) override;

    static void Reset() { instance = nullptr; }

protected:
    void OnRemoved() override;

private:
    engine::Sequence Sequence_ShowPresent(bool skipPresent);
    engine::Sequence Sequence_ShowUnwrappedPresent();
    engine::Sequence Sequence_ClaimAndExit();
    engine::Sequence Sequence_DoubleUpWithAd();

    void CreateCopyAndPlaceGift(const engine::SceneObject& original, const Gift& gift);
    void DestroyIcons();
    void PlaySnapped(std::string_view clip);
    void ShowButton(const engine::Handle<engine::SceneObject>& button, bool show);
    void SwitchCamera(bool on);
    std::string RewardText() const;
    bool PanelPlaying() const;

    // The icons on the table, in the order they were placed.
    std::vector<engine::Handle<engine::SceneObject>> icons;
};

} // namespace game
