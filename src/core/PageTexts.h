#pragma once

#include "engine/base/Handle.h"

#include <string>
#include <vector>

namespace engine {
class FieldReader;
class Label;
} // namespace engine

namespace game {

// A page's fixed texts: labels and the keys of their texts, set in the current language each time the
// page opens. Content fields "textLabels" (paths) and "textKeys", pairwise.
class PageTexts {
public:
    void Read(engine::FieldReader& fields);
    void Apply() const;

private:
    std::vector<engine::Handle<engine::Label>> labels;
    std::vector<std::string> keys;
};

} // namespace game
