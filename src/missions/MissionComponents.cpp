#include "missions/MissionComponents.h"

#include "missions/DependencyNode.h"

#include "core/DependencyHooks.h"
#include "core/Hook.h"

namespace game {

namespace {

class ProgressionGraph final : public DependencyHooks {
public:
    using Type = DependencyNode::Type;

    void SetTagAcquired(std::string_view name) override { DependencyNode::SetAcquired(Type::TAG, name); }
    void SetRegionAcquired(std::string_view name) override { DependencyNode::SetAcquired(Type::REGION, name); }
    void SetItemAcquired(std::string_view name) override { DependencyNode::SetAcquired(Type::ITEM, name); }
    void SetCharacterAcquired(std::string_view name) override { DependencyNode::SetAcquired(Type::CHARACTER, name); }
    void ResetAllAcquisitions() override { DependencyNode::ResetAllAcquisitions(); }
};

ProgressionGraph graph;

} // namespace

void RegisterMissionComponents() { Hook<DependencyHooks>::Set(&graph); }

} // namespace game
