/*
 * Models what the player must have before reaching what, and checks that the game can be finished.
 * Regions, items, characters, mission chains, wonders and tags become nodes, and each edge is kept
 * twice, in depends_on and in provides. CreateDependencyGraph fills the graph from the catalogues
 * and computes depths; a walk from the start then marks what can be reached. ResetAllAcquisitions
 * copies that result to the catalogues and clears the marks, after which the same flag records
 * real progress. The tagged and steps fields are scratch space shared by several traversals, so
 * tags must be cleared before one begins.
 */
#include "missions/DependencyNode.h"

#include "missions/ActionSequence.h"
#include "missions/DependencyGraph.h"
#include "missions/Mission.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "characters/Emoticon.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/Objective.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/platform/TextFileWriter.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_set>

namespace game {

namespace {

using Type = DependencyNode::Type;

// Indexed by the numeric value of the type, so the order must follow the enum; a value past the
// end makes at() throw.
constexpr std::array<std::string_view, 9> TypeNames = {
    "BEGIN", "END", "REGION", "ITEM", "CHARACTER", "MISSION", "WONDER", "WONDER_PIECE", "TAG"};

// Wonder pieces are item types with a kind of their own. A lookup under ITEM doesn't find them, so
// code holding an ItemType should go through ItemNode.
Type ItemKind(const ItemType& type) { return type.isWonderPiece ? Type::WONDER_PIECE : Type::ITEM; }

DependencyNode* ItemNode(const ItemType* type)
{
    return type ? DependencyNode::FindNode(ItemKind(*type), type->name) : nullptr;
}

DependencyNode* RegionNode(const Region* region)
{
    return region ? DependencyNode::FindNode(Type::REGION, region->Object().Name()) : nullptr;
}

DependencyNode* CityRegionNode(const City* city) { return city ? RegionNode(city->region) : nullptr; }

DependencyNode* CharacterNode(const NPCInfo* info)
{
    return info ? DependencyNode::FindNode(Type::CHARACTER, info->name) : nullptr;
}

// The edge is entered from the provided side, as DependsOn fills both lists. Null is accepted, so
// lookups can be passed straight in.
void Provide(DependencyNode& chain, DependencyNode* provided)
{
    if (provided)
        provided->DependsOn(&chain);
}

void AddRegionLock(DependencyNode& node, const Region& region)
{
    // The region's own link comes first; the controller is searched only when that is empty. A
    // region without a lock gets no edges here.
    const RegionLock* lock = region.regionLock.Get();
    if (!lock)
        lock = RegionController::FindRegionLock(region);
    if (!lock)
        return;
    for (const auto& handle : lock->objectives) {
        const Objective* objective = handle.Get();
        if (!objective)
            continue;
        // Only acquisitions turn into edges. Other categories fall through to the default and
        // don't hold the region back in the graph.
        switch (objective->category) {
        case Objective::Category::WONDER_ACQUIRED:
            node.DependsOn(DependencyNode::FindNode(Type::WONDER, objective->param1));
            break;
        case Objective::Category::ITEM_ACQUIRED:
            node.DependsOn(DependencyNode::FindNode(Type::ITEM, objective->param1));
            break;
        case Objective::Category::CHARACTER_ACQUIRED:
            node.DependsOn(DependencyNode::FindNode(Type::CHARACTER, objective->param1));
            break;
        default:
            break;
        }
    }
}

void AddPrerequisites(DependencyNode& chain, const Mission& m)
{
    for (const Mission::Prerequisite& p : m.prerequisites) {
        if (p.region)
            chain.DependsOn(RegionNode(p.region));
        // By its kind: a souvenir piece has no ITEM node, and the chain would seem open without it.
        chain.DependsOn(ItemNode(p.item));
        // Found or made: a prerequisite may name a chain that comes later in the sheets.
        if (p.mission && p.mission->superMission)
            chain.DependsOn(DependencyNode::FindOrCreateNode(Type::MISSION, p.mission->superMission->title));
        // No catalogue lists tags, so their nodes appear when first named. A tag that no mission
        // rewards has no dependencies, can't be reached and keeps this chain closed.
        if (!p.tag.empty())
            chain.DependsOn(DependencyNode::FindOrCreateNode(Type::TAG, p.tag));
    }
}

// Pushes the task's sub-mission.
void AddTask(DependencyNode& chain, const Task& task, std::vector<const Mission*>& stack)
{
    // Each kind needs the region of its city. Item and character tasks also make the chain a
    // source of what they spawn, which a plain city visit doesn't.
    switch (task.type) {
    case Task::Type::CITY:
        chain.DependsOn(CityRegionNode(task.destinationCity));
        break;
    case Task::Type::ITEM:
        chain.DependsOn(CityRegionNode(task.spawnCity));
        Provide(chain, ItemNode(task.itemType));
        break;
    case Task::Type::NPC:
        chain.DependsOn(CityRegionNode(task.spawnCity));
        Provide(chain, CharacterNode(task.npcInfo));
        break;
    default:
        break;
    }
    if (task.subMission)
        stack.push_back(task.subMission);
}

// Every mission of the chain once: continuations and sub-missions may lead back.
void AddChain(const SuperMission& chain)
{
    // The whole chain is a single node, so what any one of its missions needs is needed by all of
    // it, and a reward from its last mission counts as provided by the chain.
    DependencyNode& node = *DependencyNode::FindOrCreateNode(Type::MISSION, chain.title);
    std::vector<const Mission*> stack {chain.startMission};
    std::unordered_set<const Mission*> visited;
    while (!stack.empty()) {
        const Mission* m = stack.back();
        stack.pop_back();
        if (!visited.insert(m).second)
            continue;
        node.DependsOn(CityRegionNode(m->pickupCity));
        Provide(node, CharacterNode(m->npcInfo));
        AddPrerequisites(node, *m);
        // Whatever one of these scripts spawns counts as provided, whichever event would run it.
        for (const auto* seq : {m->actionsOnApproach.get(), m->actionsOnAccept.get(), m->actionsOnComplete.get(),
                 m->actionsOnClick.get(), m->actionsOnDecline.get()})
            DependencyNode::AddDependenciesFromActionSequence(node, seq);
        for (const auto& task : m->tasks)
            if (task)
                AddTask(node, *task, stack);
        Provide(node, ItemNode(m->rewardItem));
        if (!m->tagReward.empty())
            Provide(node, DependencyNode::FindOrCreateNode(Type::TAG, m->tagReward));
        if (m->souvenir)
            Provide(node, DependencyNode::FindNode(Type::WONDER, m->souvenir->name));
        if (m->nextMission)
            stack.push_back(m->nextMission);
    }
}

// Must run after a walk and before the acquired flags are cleared, since canBeAcquired is taken
// from them. The depths come from the earlier depth pass and not from the walk.
void WriteResultsIntoCatalogues()
{
    for (const auto& info : WonderController::listWonderInfo)
        if (const DependencyNode* node = DependencyNode::FindNode(Type::WONDER, info->name)) {
            info->canBeAcquired = node->acquired;
            info->dependencyDepth = node->depth;
        }
    for (const auto& type : ItemController::itemTypes)
        if (const DependencyNode* node = ItemNode(type.get())) {
            type->canBeAcquired = node->acquired;
            type->dependencyDepth = node->depth;
        }
    for (const auto& info : NPCController::listInfos)
        if (const DependencyNode* node = CharacterNode(info.get())) {
            info->canBeAcquired = node->acquired;
            info->dependencyDepth = node->depth;
        }
}

// Names what keeps the end out of reach: the unreached nodes the end waits for, each once, however the
// content's cycles run.
void ReportUnreached(const DependencyNode& end)
{
    // The end is entered as seen from the outset, so a cycle leading back to it stops there.
    std::unordered_set<const DependencyNode*> seen {&end};
    // Pushed in reverse because the stack hands out its last entry first; the messages then follow
    // the order of depends_on.
    std::vector<const DependencyNode*> stack(end.depends_on.rbegin(), end.depends_on.rend());
    while (!stack.empty()) {
        const DependencyNode* n = stack.back();
        stack.pop_back();
        // A reached node isn't followed further, as nothing behind it can be what blocks the end.
        if (n->acquired || !seen.insert(n).second)
            continue;
        engine::Log::Message(
            n->name + " (" + std::string(DependencyNode::TypeName(n->type)) + ") failed to be reached.");
        stack.insert(stack.end(), n->depends_on.rbegin(), n->depends_on.rend());
    }
}

const SuperMission* FindChain(std::string_view title)
{
    for (const auto& chain : SuperMission::superMissions)
        if (chain && chain->title == title)
            return chain.get();
    return nullptr;
}

std::shared_ptr<engine::Texture> ItemIcon(std::string_view name)
{
    const ItemType* type = ItemController::FindItemTypeByName(name);
    return type ? Emoticon::LoadItemIcon(type->relative_path, type->file_name) : nullptr;
}

std::shared_ptr<engine::Texture> CharacterIcon(const NPCInfo* info)
{
    return info ? Emoticon::LoadNPCIcon(*info) : nullptr;
}

// The viewer's picture of a node: its region, tag, character, chain's character, souvenir or item.
std::shared_ptr<engine::Texture> Picture(const DependencyNode& n)
{
    // Start and end fall to the default and have no picture, as does a node whose catalogue entry
    // isn't found.
    switch (n.type) {
    case Type::REGION:
        return engine::Texture::Load("texTravelIcon");
    case Type::TAG:
        return engine::Texture::Load("texTagIcon");
    case Type::CHARACTER:
        return CharacterIcon(NPCController::FindNPCInfoByName(n.name));
    case Type::MISSION: {
        const SuperMission* chain = FindChain(n.name);
        return chain && chain->startMission ? CharacterIcon(chain->startMission->npcInfo) : nullptr;
    }
    case Type::WONDER: {
        const WonderInfo* info = WonderController::FindWonderByName(n.name);
        return info ? Emoticon::LoadWonderIcon(*info) : nullptr;
    }
    case Type::ITEM:
    case Type::WONDER_PIECE:
        return ItemIcon(n.name);
    default:
        return nullptr;
    }
}

} // namespace

// The ID is built from a running count, the first being Node0, so it stays unique even where two
// nodes share a name.
DependencyNode::DependencyNode(Type type, std::string name)
    : type(type), name(std::move(name)), ID("Node" + std::to_string(nodeCount++))
{
}

DependencyNode* DependencyNode::Create(Type type, std::string name)
{
    auto& node = all_nodes.emplace_back(std::make_unique<DependencyNode>(type, std::move(name)));
    // The key is made from the node's own name, because the parameter has been moved from by now.
    // With a repeated type and name the first node keeps the entry; the later one is in all_nodes
    // but FindNode won't return it.
    byKindAndName.try_emplace(Key(type, node->name), node.get());
    return node.get();
}

// The type's number goes in front of the name, so a region USA is stored as "2USA" and can't clash
// with an item or character of the same name. One character is enough while there are no more than
// ten types.
std::string DependencyNode::Key(Type type, std::string_view name)
{
    std::string key(1, char('0' + int(type)));
    key += name;
    return key;
}

DependencyNode* DependencyNode::FindNode(Type type, std::string_view name)
{
    const auto found = byKindAndName.find(Key(type, name));
    return found == byKindAndName.end() ? nullptr : found->second;
}

DependencyNode* DependencyNode::FindOrCreateNode(Type type, std::string_view name)
{
    if (DependencyNode* node = FindNode(type, name))
        return node;
    return Create(type, std::string(name));
}

// An unknown name is ignored. Only this one flag changes; nothing that depends on the node is
// updated.
void DependencyNode::SetAcquired(Type type, std::string_view name)
{
    if (DependencyNode* node = FindNode(type, name))
        node->acquired = true;
}

std::string_view DependencyNode::TypeName(Type type) { return TypeNames.at(size_t(type)); }

// Keeps the two lists mirror images of each other and free of repeats. Null is ignored, which lets
// callers pass a failed lookup, but also means that an edge to a node not yet created is dropped
// without a message.
void DependencyNode::DependsOn(DependencyNode* dn)
{
    if (!dn || std::ranges::find(depends_on, dn) != depends_on.end())
        return;
    depends_on.push_back(dn);
    dn->provides.push_back(this);
}

// Unlike Provide, this reports a name that has no node, since the name comes from script
// parameters and not from a catalogue pointer.
void DependencyNode::Provides(Type kind, std::string_view provided)
{
    if (DependencyNode* found = FindNode(kind, provided))
        found->DependsOn(this);
    else
        engine::Log::Error("Could not find dependency node '" + std::string(provided) + "'");
}

// The listed types need all their dependencies. The others, namely items, characters, pieces and
// tags, need just one, because each dependency is a separate source of the same thing.
bool DependencyNode::DoesRequireAllDependencies() const
{
    switch (type) {
    case Type::BEGIN:
    case Type::END:
    case Type::REGION:
    case Type::MISSION:
    case Type::WONDER:
        return true;
    default:
        return false;
    }
}

void DependencyNode::CreateDependencyGraph()
{
    // This frees the nodes, so pointers kept from an earlier graph are dead from here on.
    all_nodes.clear();
    byKindAndName.clear();
    startNode = Create(Type::BEGIN, "Start");
    for (const Region* region : RegionController::regions)
        if (region)
            Create(Type::REGION, region->Object().Name());
    // Items are created before the wonders because the wonders look up their pieces below; a
    // missing piece node would simply give no edge.
    for (const auto& type : ItemController::itemTypes)
        Create(ItemKind(*type), type->name);
    for (const auto& info : NPCController::listInfos)
        Create(Type::CHARACTER, info->name);
    for (const auto& info : WonderController::listWonderInfo) {
        DependencyNode* wonder = Create(Type::WONDER, info->name);
        for (int n = 0; n < WonderInfo::NumParts; ++n)
            if (const ItemType* piece = info->GetPartInfo(n))
                wonder->DependsOn(FindNode(Type::WONDER_PIECE, piece->name));
    }
    endNode = Create(Type::END, "End");
    // The walk moves along provides, so something has to hang from the start. This is the one edge
    // that leaves it; without it the walk ends where it begins.
    if (DependencyNode* usa = FindNode(Type::REGION, "USA"))
        usa->DependsOn(startNode);
    for (const Region* region : RegionController::regions) {
        DependencyNode* node = RegionNode(region);
        if (!node)
            continue;
        AddRegionLock(*node, *region);
        // The end needs all of its dependencies, so finishing the game means reaching each region
        // that has a node.
        endNode->DependsOn(node);
    }
    for (const auto& chain : SuperMission::superMissions)
        if (chain && chain->startMission)
            AddChain(*chain);
    // Depths first, as the sort orders by them.
    RefreshAllDependencyDepths();
    SortAllDependenciesByComplexity();
}

void DependencyNode::AddDependenciesFromActionSequence(DependencyNode& dn, const ActionSequence* seq)
{
    if (!seq)
        return;
    for (const auto& act : seq->actions) {
        if (!act || act->listParams.empty())
            continue;
        // The first parameter is taken as the name of what is spawned; acts without parameters
        // were skipped above.
        if (act->type == Act::Type::SPAWN_ITEM)
            dn.Provides(Type::ITEM, act->listParams[0]);
        else if (act->type == Act::Type::SPAWN_WONDER)
            dn.Provides(Type::WONDER, act->listParams[0]);
    }
}

void DependencyNode::ResetAllAcquisitions()
{
    // Only the first call, or the first after Reset, builds and checks the graph. Later calls go
    // straight to clearing the flags.
    if (all_nodes.empty()) {
        CreateDependencyGraph();
        startNode->StartDependencyWalk();
        if (!endNode->acquired) {
            engine::Log::Error("Game can not be completed");
            ReportUnreached(*endNode);
        }
        WriteResultsIntoCatalogues();
    }
    for (const auto& node : all_nodes)
        node->acquired = false;
    // The start counts as acquired from the beginning, so whatever hangs from it is open to a new
    // player.
    startNode->acquired = true;
}

void DependencyNode::ResetAll(bool tags, bool acquisitions, bool depths)
{
    for (const auto& node : all_nodes) {
        if (tags)
            node->tagged = false;
        if (acquisitions)
            node->acquired = false;
        if (depths)
            node->depth = NoDepth;
    }
}

void DependencyNode::RefreshAllDependencyDepths()
{
    ResetAll(true, false, true);
    if (startNode)
        startNode->UpdateDependencyDepths(0);
}

// Passes depths on along provides, with tagged meaning that a depth is set. A node that needs one
// source keeps the smallest offer: offered 5 and then 3, it drops to 3 and offers 4 onward. A node
// that needs all keeps the largest. An offer that brings no change ends the recursion there.
void DependencyNode::UpdateDependencyDepths(int32_t newDepth)
{
    const bool all = DoesRequireAllDependencies();
    if (tagged) {
        if (all ? newDepth <= depth : newDepth >= depth)
            return;
        depth = newDepth;
    } else if (!all) {
        depth = newDepth;
    } else {
        // An all-of node waits for its last dependency, then lies one beyond the deepest.
        int32_t deepest = -1;
        for (const DependencyNode* d : depends_on) {
            if (!d->tagged)
                return;
            deepest = std::max(deepest, d->depth);
        }
        // With no dependencies deepest is still -1, which gives the start depth 0. With
        // dependencies at 1 and 4 the node lies at 5.
        depth = deepest + 1;
    }
    // Set before the recursion, so the provided nodes already count this one as settled.
    tagged = true;
    for (DependencyNode* p : provides)
        p->UpdateDependencyDepths(depth + 1);
}

void DependencyNode::SortAllDependenciesByComplexity()
{
    // The depth pass leaves its tags set, and FindProvidesRecursive would return at the first node
    // if they stayed.
    ResetAll(true, false, false);
    if (!startNode)
        return;
    std::vector<DependencyNode*> reachable;
    startNode->FindProvidesRecursive(reachable, 0);
    // Only these two types are sorted, because FindDepenciesRecursive follows just their first
    // dependency; after this that is the shallowest source.
    for (DependencyNode* node : reachable)
        if (node->type == Type::ITEM || node->type == Type::CHARACTER)
            node->SortDependenciesByDepth();
}

void DependencyNode::FindProvidesRecursive(std::vector<DependencyNode*>& provisions, int32_t step)
{
    if (tagged)
        return;
    // Tagging before going deeper ends cycles and lists each node once. The steps stored are those
    // of the path that came first, which need not be the shortest.
    tagged = true;
    steps = step;
    provisions.push_back(this);
    for (DependencyNode* p : provides)
        p->FindProvidesRecursive(provisions, step + 1);
}

void DependencyNode::SortDependenciesByDepth()
{
    // Stable, so sources of equal depth keep the order in which they were added.
    std::ranges::stable_sort(depends_on, {}, &DependencyNode::depth);
}

void DependencyNode::ClearWalk()
{
    for (const auto& node : all_nodes) {
        node->acquired = false;
        node->steps = Unreached;
    }
}

void DependencyNode::StartDependencyWalk()
{
    ClearWalk();
    yposAtStep.clear();
    WalkDependency(0);
}

// Marks this node and then tries everything it provides. A node that needs several dependencies is
// refused until the last of them arrives, and the call from that one lets it in. As acquired is
// set before the recursion, each node is walked once.
void DependencyNode::WalkDependency(int32_t step)
{
    if (yposAtStep.size() <= size_t(step))
        yposAtStep.resize(size_t(step) + 1, 0.0f);
    steps = step;
    acquired = true;
    // Lets go of the box from an earlier output, so a node not drawn this time has none.
    node = nullptr;
    if (logToFile) {
        if (logToMermaidFormat)
            LogMermaid();
        else
            Log(name, step);
    }
    // Items, characters and pieces that lead nowhere would only crowd the viewer.
    if (visualize && !(!IsTypeVisualized(type) && provides.empty())) {
        // The reference must not outlive this block: the recursion below can resize the vector and
        // move its storage.
        float& y = yposAtStep[size_t(step)];
        node = CreateUINode({dx * float(step), y, 0}, step);
        y -= dy;
    }
    // The step comes from the dependencies and not from this node alone. With needed nodes at
    // steps 2 and 5, the one they open is walked at 6, even when the node at step 2 was the last
    // to arrive.
    for (DependencyNode* p : provides) {
        int32_t best_steps = 0;
        if (p->AreDependenciesAcquired(best_steps) && !p->acquired)
            p->WalkDependency(best_steps);
    }
}

// Tells whether the node is open and at which step. Use best_steps only when the result is true;
// on false it can hold a partial value.
bool DependencyNode::AreDependenciesAcquired(int32_t& best_steps) const
{
    if (type == Type::BEGIN) {
        best_steps = 0;
        return true;
    }
    if (DoesRequireAllDependencies()) {
        // The slowest dependency counts, and an empty list passes.
        best_steps = 0;
        for (const DependencyNode* d : depends_on) {
            best_steps = std::max(best_steps, d->steps + 1);
            if (!d->acquired)
                return false;
        }
        return true;
    }
    // The nearest acquired source counts here, and an empty list fails, so an item that nothing
    // provides stays closed.
    best_steps = NoDepth;
    bool any = false;
    for (const DependencyNode* d : depends_on)
        if (d->acquired) {
            best_steps = std::min(best_steps, d->steps + 1);
            any = true;
        }
    return any;
}

void DependencyNode::StartDependencyOutput(bool visualize_graph, bool log_to_file, bool use_mermaid_format)
{
    // The walk reads these switches, so they have to be set before it starts.
    visualize = visualize_graph;
    logToFile = log_to_file;
    logToMermaidFormat = use_mermaid_format;
    ClearWalk();
    yposAtStep.clear();
    WalkDependency(0);
    if (visualize)
        DrawLinesRecursive();
    // The plain log also lists what the walk didn't reach. The flowchart gets no such section, as
    // its lines are edges.
    if (log_to_file && !use_mermaid_format) {
        Write("\n\nUnobtainables:\n");
        // One more column, right of the walk's, for what cannot be had.
        const auto column = int32_t(yposAtStep.size());
        yposAtStep.push_back(0);
        for (const auto& n : all_nodes)
            if (!n->acquired) {
                n->Log(n->name, 1);
                n->node = n->CreateUINode({dx * float(column), yposAtStep.back(), 0}, column);
                yposAtStep.back() -= dy;
            }
    }
    if (log_to_file && textWriter)
        textWriter->Close();
    // Dropping the writer makes the next output open its own file, with the name and heading of
    // its format.
    textWriter.reset();
    // The switches hold for this output only: a later walk writes and draws nothing.
    visualize = false;
    logToFile = false;
}

// Without a template there is no box and the result is null, which leaves the node out of layout
// and lines.
engine::SceneObject* DependencyNode::CreateUINode(engine::Vec3 position, int32_t /*step*/)
{
    const engine::SceneObject* box = pivotNodeOrig.Get();
    if (!box)
        return nullptr;
    engine::SceneObject* root = pivotRoot.Get();
    engine::SceneObject* copy = engine::Resources::Instantiate(*box, root ? &root->GetNode() : nullptr);
    if (!copy)
        return nullptr;
    copy->SetActive(true);
    copy->GetNode().SetLocalPosition(position);
    copy->SetName(name);
    if (auto* label = copy->GetComponentInChildren<engine::Label>(true))
        label->SetText(name);
    if (auto* picture = copy->GetComponentInChildren<engine::UiTexture>(true))
        picture->SetTexture(Picture(*this));
    return copy;
}

// A plain loop over all nodes. Only edges between neighbouring depths are drawn: a node at depth 5
// is joined to a dependency at 4 but not to one at 3, which keeps long edges from crossing the
// picture.
void DependencyNode::DrawLinesRecursive()
{
    const DependencyGraph* viewer = DependencyGraph::instance;
    if (!viewer)
        return;
    for (const auto& n : all_nodes) {
        const engine::SceneObject* box = n->node.Get();
        if (!box)
            continue;
        for (const DependencyNode* d : n->depends_on) {
            const engine::SceneObject* other = d->node.Get();
            // A souvenir lies two levels below its pieces' chains: its pieces are usually not drawn.
            if (other &&
                (n->depth == d->depth + 1 || (n->type == Type::WONDER && n->depth == d->depth + 2)))
                viewer->DrawLine(box->GetNode().LocalPosition(), other->GetNode().LocalPosition(), 1);
        }
    }
}

// The file is made on the first write, named and headed by the current format.
void DependencyNode::Write(std::string_view text)
{
    if (!textWriter) {
        const char* file = logToMermaidFormat ? "mermaid_graph.txt" : "dependency.txt";
        textWriter = std::make_unique<engine::TextFileWriter>(outputFolder / file);
        textWriter->Write(logToMermaidFormat ? std::string("graph TD\n")
                                             : "File created on " + engine::WallClock::Now().ToString() + "\n");
    }
    textWriter->Write(text);
}

void DependencyNode::Log(std::string_view txt, int indent)
{
    // Three spaces for each step, so a node at step 2 starts after six.
    std::string line(size_t(std::max(indent, 0)) * 3, ' ');
    line += txt;
    int32_t best_steps = 0;
    // A closed node is followed by the names it lacks, as in "Hat (Paris, Rome)". For a node that
    // needs only one source, these are alternatives.
    if (!AreDependenciesAcquired(best_steps)) {
        std::string missing;
        for (const DependencyNode* d : depends_on)
            if (!d->acquired)
                missing += (missing.empty() ? "" : ", ") + d->name;
        line += " (" + missing + ")";
    }
    Write(line + "\n");
}

// Writes one line for each outgoing edge, such as "Node3 --> Node7(Rome)". IDs identify the nodes
// and names are only labels. Edges to unreached nodes are written too.
void DependencyNode::LogMermaid()
{
    for (const DependencyNode* p : provides)
        Write(ID + " --> " + p->ID + "(" + p->name + ")\n");
}

void DependencyNode::Provides(DependencyNode* dn)
{
    if (dn)
        dn->DependsOn(this);
}

void DependencyNode::SetAcquired() { acquired = true; }

bool DependencyNode::IsAcquired() const
{
    if (acquired)
        return true;
    // An item, character or piece also counts once one of its direct sources is acquired, even if
    // its own flag was not set. This looks one level down and no further.
    return !IsTypeVisualized(type) && std::ranges::any_of(depends_on, &DependencyNode::acquired);
}

// Tags count as visualized, so this is not the same split as the one in
// DoesRequireAllDependencies.
bool DependencyNode::IsTypeVisualized(Type kind)
{
    return kind != Type::ITEM && kind != Type::CHARACTER && kind != Type::WONDER_PIECE;
}

DependencyNode* DependencyNode::FindDependencyOfType(Type kind) const
{
    const auto found = std::ranges::find(depends_on, kind, &DependencyNode::type);
    return found == depends_on.end() ? nullptr : *found;
}

DependencyNode* DependencyNode::FindRecursiveDependencyOfType(Type kind)
{
    std::unordered_set<const DependencyNode*> visited;
    // Checks all dependencies of a node but moves on only through the first, so the search follows
    // a single path. The visited set ends it on a cycle.
    for (const DependencyNode* n = this; n && visited.insert(n).second;
         n = n->depends_on.empty() ? nullptr : n->depends_on.front())
        if (DependencyNode* found = n->FindDependencyOfType(kind))
            return found;
    return nullptr;
}

// Gathers for each provided node its direct dependencies and whatever those have collected so far.
// Tags must be cleared beforehand, because a tagged node is neither filled nor followed.
void DependencyNode::AddImplicitDependencies()
{
    tagged = true;
    for (DependencyNode* p : provides) {
        if (p->tagged)
            continue;
        p->depends_on_implicit = {p->depends_on.begin(), p->depends_on.end()};
        for (const DependencyNode* d : p->depends_on)
            p->depends_on_implicit.insert(d->depends_on_implicit.begin(), d->depends_on_implicit.end());
    }
    for (DependencyNode* p : provides)
        if (!p->tagged)
            p->AddImplicitDependencies();
}

// Merges only the sets its direct dependencies hold at this moment; it doesn't descend, and the
// direct dependencies themselves aren't added.
void DependencyNode::AddRecursiveImplicitDependencies()
{
    for (const DependencyNode* d : depends_on)
        depends_on_implicit.insert(d->depends_on_implicit.begin(), d->depends_on_implicit.end());
}

// Takes the edge out of both lists. The implicit sets are left as they are, and d must not be
// null.
void DependencyNode::RemoveDependency(DependencyNode* d)
{
    std::erase(depends_on, d);
    std::erase(d->provides, this);
}

// Thins out mission nodes using the implicit sets, which have to be filled first. If a chain
// depends on A and B, and B already implies A, the edge to A goes. The number of edges removed is
// returned.
int32_t DependencyNode::RemoveUnlicitedShortcuts()
{
    // A dependency that another one implies, or none.
    const auto findShortcut = [](const DependencyNode& n) -> DependencyNode* {
        for (DependencyNode* d : n.depends_on)
            for (const DependencyNode* other : n.depends_on)
                if (other != d && other->depends_on_implicit.contains(d))
                    return d;
        return nullptr;
    };
    int32_t removed = 0;
    for (const auto& n : all_nodes) {
        if (n->type != Type::MISSION)
            continue;
        // The search starts over after each removal because the list has changed. A last remaining
        // dependency is not removed.
        while (n->depends_on.size() >= 2) {
            DependencyNode* shortcut = findShortcut(*n);
            if (!shortcut)
                break;
            n->RemoveDependency(shortcut);
            ++removed;
        }
    }
    return removed;
}

void DependencyNode::RemoveUnimportantNodeTypes()
{
    for (const auto& n : all_nodes) {
        // Nodes that open a region stay, whatever their type, so that the region keeps them as
        // dependencies.
        if (IsTypeVisualized(n->type) || std::ranges::find(n->provides, Type::REGION, &DependencyNode::type) != n->provides.end())
            continue;
        // If one chain gives an item and that item opens a second chain, the second ends up
        // depending on the first directly. The cut node stays in all_nodes, so pointers to it
        // remain valid.
        for (DependencyNode* p : n->provides) {
            std::erase(p->depends_on, n.get());
            // Bridged past the cut node; a node never comes to depend on itself.
            for (DependencyNode* d : n->depends_on)
                if (d != p)
                    p->DependsOn(d);
        }
        n->provides.clear();
    }
}

// Lists this node and what lies behind it, each once, with its distance along the path taken in
// steps. Tags must be cleared first.
void DependencyNode::FindDepenciesRecursive(std::vector<DependencyNode*>& depencies, int32_t step)
{
    if (tagged)
        return;
    tagged = true;
    steps = step;
    depencies.push_back(this);
    // One source is enough for an item or character, so only the first is followed; after the sort
    // by depth that is the shallowest.
    const bool firstOnly = type == Type::ITEM || type == Type::CHARACTER;
    for (DependencyNode* d : depends_on) {
        d->FindDepenciesRecursive(depencies, step + 1);
        if (firstOnly)
            break;
    }
}

// Breadth first, each node once: the fewest edges, and an end on the content's cycles.
int32_t DependencyNode::FindDependencyStepsTo(const DependencyNode* d, int32_t start) const
{
    // The count begins at start for this node itself, so a dependency two edges away gives start +
    // 2. NoDepth means that it can't be reached.
    std::unordered_set<const DependencyNode*> visited {this};
    std::deque<std::pair<const DependencyNode*, int32_t>> queue {{this, start}};
    while (!queue.empty()) {
        const auto [n, at] = queue.front();
        queue.pop_front();
        if (n == d)
            return at;
        for (const DependencyNode* next : n->depends_on)
            if (visited.insert(next).second)
                queue.emplace_back(next, at + 1);
    }
    return NoDepth;
}

engine::SceneObject* DependencyNode::CreateDependencyTree(engine::Node* parent)
{
    return &engine::SceneObject::Create("DependencyTree", parent);
}

void DependencyNode::Reset()
{
    all_nodes.clear();
    byKindAndName.clear();
    // These point into all_nodes, which has just been emptied, so they must go with it.
    startNode = nullptr;
    endNode = nullptr;
    // IDs begin at Node0 again for the next graph, which ResetAllAcquisitions builds when it finds
    // no nodes.
    nodeCount = 0;
    logToFile = false;
    logToMermaidFormat = false;
    visualize = false;
    yposAtStep.clear();
    pivotRoot = nullptr;
    pivotNodeOrig = nullptr;
    textWriter.reset();
    outputFolder.clear();
}

} // namespace game
