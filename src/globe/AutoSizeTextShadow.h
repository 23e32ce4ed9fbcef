#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class FieldReader;
class FieldWriter;
class Label;
}

namespace game {

// A sprite behind a label, sized to the label's printed text (and centred on it), again only when
// the text changes.
class AutoSizeTextShadow : public engine::Component {
public:
    engine::Handle<engine::Label> label; // the parent's label when unset
    float margin_plus_x = 0;
    float margin_plus_y = 0;
    float margin_times_x = 1;
    float margin_times_y = 1;
    bool applyPos = true;
    std::string lastText;

    void AutoSizeNow(bool force);

    void ReadFields(engine::FieldReader& f) override;
    void WriteFields(engine::FieldWriter& f) const override;

protected:
    void Tick() override { AutoSizeNow(false); }
};

} // namespace game
