#pragma once

#include "services/crosspromo/PromoTransition.h"
#include "services/crosspromo/TolvoCrossPromo.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class Button;
class Panel;
class SceneObject;
} // namespace engine

namespace TXP {

class TolvoCrossPromo_MoreGames_Template;

// The full-screen list of every promoted game, faded in and out in real seconds. Rows are cloned from
// the template as more games come and never removed: a row past the current games keeps what it showed.
class TolvoCrossPromo_MoreGames : public engine::Component {
public:
    static constexpr const char* DefaultBanner = "crosspromo/txp_default_banner";
    static constexpr const char* DefaultIcon = "crosspromo/txp_default_icon";
    // Canvas units between two rows.
    static constexpr float RowGap = 20;

    void MoveIn(float duration, const std::vector<TolvoCrossPromo::PromoGame>& games);
    void OnClickGame(const engine::Button* button);
    void OnClickClose();
    // Clears every row's pictures.
    void Deactivate();
    bool IsActive() const { return transition.IsActive(); }
    bool IsIntransition() const { return transition.IsIntransition(); }
    // The library's per-frame step.
    void Step(float realSeconds);

    std::vector<TolvoCrossPromo_MoreGames_Template*> Rows() const;
    float Alpha() const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;

private:
    void AddRow();
    void Bind(TolvoCrossPromo_MoreGames_Template& row);

    engine::Handle<engine::Panel> canvasGroup;
    engine::Handle<TolvoCrossPromo_MoreGames_Template> rowTemplate;
    engine::Handle<engine::SceneObject> noInternetRoot;
    engine::Handle<engine::SceneObject> gamesRoot;
    engine::Handle<engine::Button> closeButton;
    std::vector<engine::Handle<TolvoCrossPromo_MoreGames_Template>> activeGames;
    float transitionDuration = 0;
    PromoTransition transition;
};

} // namespace TXP
