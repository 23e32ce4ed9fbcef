#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/platform/TextFileWriter.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {
class Node;
class SceneObject;
}

namespace game {

class ActionSequence;

// A node of the progression graph: the start, the end, or a region, item type, souvenir piece,
// character, souvenir, story chain or tag, with what must be had before it can be had. Built once per
// run from the content; a walk from the start decides what the player can ever obtain, the depth pass
// how far into the game it lies.
class DependencyNode {
public:
    enum class Type : int32_t { BEGIN = 0, END, REGION, ITEM, CHARACTER, MISSION, WONDER, WONDER_PIECE, TAG };

    static constexpr int32_t Unreached = 1000000;
    static constexpr int32_t NoDepth = 1000;

    // Ordered by insertion, no duplicates; provides holds the reverse edges.
    std::vector<DependencyNode*> depends_on;
    // The transitive dependencies; only the pruning helpers fill it.
    std::unordered_set<DependencyNode*> depends_on_implicit;
    std::vector<DependencyNode*> provides;
    Type type;
    std::string name;
    std::string ID;
    bool acquired = false;
    int32_t steps = Unreached;
    int32_t depth = NoDepth;
    bool tagged = false;
    // The node's box in the developer viewer, or none.
    engine::Handle<engine::SceneObject> node;

    static inline std::vector<std::unique_ptr<DependencyNode>> all_nodes;
    static inline DependencyNode* startNode = nullptr;
    static inline DependencyNode* endNode = nullptr;
    // Counts through the run, across rebuilds.
    static inline int32_t nodeCount = 0;
    static inline bool logToFile = false;
    static inline bool logToMermaidFormat = false;
    static inline bool visualize = false;
    // The viewer's next free height per step column.
    static inline std::vector<float> yposAtStep;
    // Set by the viewer: where the boxes go, and the box every node's is a copy of.
    static inline engine::Handle<engine::SceneObject> pivotRoot;
    static inline engine::Handle<engine::SceneObject> pivotNodeOrig;
    // The viewer's column width and row height.
    static constexpr float dx = 300;
    static constexpr float dy = 150;
    static inline std::unique_ptr<engine::TextFileWriter> textWriter;
    // Where the dumps go; empty is the process's working folder.
    static inline std::filesystem::path outputFolder;

    DependencyNode(Type type, std::string name);

    // Appended to all_nodes, which owns it.
    static DependencyNode* Create(Type type, std::string name);
    static DependencyNode* FindNode(Type type, std::string_view name);
    static DependencyNode* FindOrCreateNode(Type type, std::string_view name);
    static void SetAcquired(Type type, std::string_view name);
    static std::string_view TypeName(Type type);

    void DependsOn(DependencyNode* dn);
    // Makes the node of that kind and name depend on this one; logs when there is none.
    void Provides(Type type, std::string_view name);
    void Provides(DependencyNode* dn);
    // END, REGION, MISSION and WONDER need every dependency (BEGIN has none); the others any one.
    bool DoesRequireAllDependencies() const;

    static void CreateDependencyGraph();
    // On the first call of the run: builds, walks and writes the results into the catalogues. Always:
    // only the start stays acquired.
    static void ResetAllAcquisitions();
    static void RefreshAllDependencyDepths();
    static void ResetAll(bool tags, bool acquisitions, bool depths);
    static void SortAllDependenciesByComplexity();
    static void AddDependenciesFromActionSequence(DependencyNode& dn, const ActionSequence* seq);

    // Draws the lines between the viewer's boxes, from each node to the dependencies one level above it.
    static void DrawLinesRecursive();

    void StartDependencyWalk();
    // While walking from this node: boxes in the viewer when visualize, and "dependency.txt" or
    // "mermaid_graph.txt" when log_to_file.
    void StartDependencyOutput(bool visualize, bool log_to_file, bool use_mermaid_format);
    void UpdateDependencyDepths(int32_t newDepth);
    void WalkDependency(int32_t step);
    bool AreDependenciesAcquired(int32_t& best_steps) const;
    void SortDependenciesByDepth();
    void FindProvidesRecursive(std::vector<DependencyNode*>& provisions, int32_t step);
    // A copy of the viewer's box template under its root, at position, named and labelled by the node,
    // with the kind's picture; none without a template. The step is the walk's column, which the box
    // does not show.
    engine::SceneObject* CreateUINode(engine::Vec3 position, int32_t step);

    // Developer helpers for pruning and querying the graph; the game itself never calls them.
    void SetAcquired();
    // For any-of kinds that are not shown in the viewer, any acquired dependency counts.
    bool IsAcquired() const;
    static bool IsTypeVisualized(Type type);
    DependencyNode* FindDependencyOfType(Type kind) const;
    // Follows the first dependency until one of that kind is a direct dependency; stops on a cycle.
    DependencyNode* FindRecursiveDependencyOfType(Type kind);
    void AddImplicitDependencies();
    void AddRecursiveImplicitDependencies();
    // Drops each chain's dependencies that another of its dependencies already implies; how many.
    static int32_t RemoveUnlicitedShortcuts();
    // Cuts out the items, characters and souvenir pieces that lead to no region.
    static void RemoveUnimportantNodeTypes();
    void FindDepenciesRecursive(std::vector<DependencyNode*>& depencies, int32_t step);
    // steps plus the fewest dependency edges from here to d; NoDepth when none leads there.
    int32_t FindDependencyStepsTo(const DependencyNode* d, int32_t steps) const;
    static engine::SceneObject* CreateDependencyTree(engine::Node* parent);

    static void Reset();

private:
    static inline std::unordered_map<std::string, DependencyNode*> byKindAndName;

    static std::string Key(Type type, std::string_view name);
    // Every node unacquired and unreached, the dump's writer kept.
    static void ClearWalk();
    static void Write(std::string_view text);
    // Takes d out of this node's dependencies and this node out of d's provides.
    void RemoveDependency(DependencyNode* d);
    void Log(std::string_view txt, int indent);
    void LogMermaid();
};

} // namespace game
