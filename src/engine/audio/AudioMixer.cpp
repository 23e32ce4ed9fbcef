#include "engine/audio/AudioMixer.h"

#include "engine/base/Log.h"
#include "engine/base/NoThrow.h"
#include "engine/scene/Resources.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

// One owner for the live list and the load cache: the cache is declared last, so at exit its mixers go
// (and leave the list) while the list still stands.
struct Mixers {
    std::vector<AudioMixer*> live;
    std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>> cache;
};

Mixers& All()
{
    static Mixers mixers;
    return mixers;
}

std::vector<AudioMixer*>& Live() { return All().live; }

std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>>& Cache() { return All().cache; }

float ClampDb(float db) { return std::clamp(db, AudioMixer::MinDb, AudioMixer::MaxDb); }

// Reads the parts of a mixer file, reporting what it cannot use.
class MixerReader {
public:
    explicit MixerReader(std::string_view mixerName) : name(mixerName) {}

    std::vector<AudioMixer::Group> ReadGroups(const Json& list)
    {
        std::vector<AudioMixer::Group> groups {{"Master", -1, 0}};
        if (!IsA(list, Json::value_t::array, "'groups' is not a list"))
            return groups;
        for (const Json& entry : list)
            ReadGroup(entry, groups);
        return groups;
    }

    std::vector<AudioMixer::Snapshot> ReadSnapshots(const Json& list, const std::vector<AudioMixer::Group>& groups)
    {
        std::vector<AudioMixer::Snapshot> snapshots;
        if (!IsA(list, Json::value_t::array, "'snapshots' is not a list"))
            return snapshots;
        for (const Json& entry : list) {
            const std::string snapshotName = Text(entry, "name");
            if (snapshotName.empty()) {
                Report("a snapshot has no name");
                continue;
            }
            AudioMixer::Snapshot snapshot {snapshotName, {}};
            for (const auto& group : groups)
                snapshot.volumesDb.push_back(group.volumeDb);
            if (entry.contains("volumes"))
                ReadVolumes(entry["volumes"], groups, snapshot);
            snapshots.push_back(std::move(snapshot));
        }
        return snapshots;
    }

    std::vector<std::pair<std::string, int>> ReadExposed(const Json& map, const std::vector<AudioMixer::Group>& groups)
    {
        std::vector<std::pair<std::string, int>> exposed;
        if (!IsA(map, Json::value_t::object, "'exposed' is not an object"))
            return exposed;
        for (const auto& [parameter, group] : map.items()) {
            const int index = group.is_string() ? Find(groups, group.get<std::string>()) : -1;
            if (index < 0)
                Report("exposed parameter '" + parameter + "' names no group");
            else
                exposed.emplace_back(parameter, index);
        }
        return exposed;
    }

    void Report(const std::string& problem) const { Log::Error("Mixer '" + name + "': " + problem); }

private:
    // An absent part is fine; one of the wrong kind is reported.
    bool IsA(const Json& part, Json::value_t kind, const char* problem) const
    {
        if (part.type() == kind)
            return true;
        if (!part.is_null())
            Report(problem);
        return false;
    }

    static int Find(const std::vector<AudioMixer::Group>& groups, const std::string& groupName)
    {
        const auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.name == groupName; });
        return found == groups.end() ? -1 : int(found - groups.begin());
    }

    static std::string Text(const Json& entry, const char* key)
    {
        return entry.is_object() && entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>() : "";
    }

    std::optional<float> Decibels(const Json& value, const std::string& what) const
    {
        if (!value.is_number()) {
            Report(what + " is not a number");
            return std::nullopt;
        }
        return ClampDb(value.get<float>());
    }

    void ReadGroup(const Json& entry, std::vector<AudioMixer::Group>& groups) const
    {
        const std::string groupName = Text(entry, "name");
        if (groupName.empty()) {
            Report("a group has no name");
            return;
        }
        const bool master = groupName == "Master";
        if (!master && Find(groups, groupName) >= 0) {
            Report("group '" + groupName + "' is listed twice");
            return;
        }
        AudioMixer::Group group {groupName, master ? -1 : 0, 0};
        if (const std::string parent = Text(entry, "parent"); !master && !parent.empty()) {
            group.parent = Find(groups, parent);
            if (group.parent < 0) {
                Report("group '" + groupName + "' has parent '" + parent + "', which is not listed before it");
                group.parent = 0;
            }
        }
        if (entry.contains("volume"))
            group.volumeDb = Decibels(entry["volume"], "the volume of '" + groupName + "'").value_or(0.0f);
        if (master)
            groups[0].volumeDb = group.volumeDb;
        else
            groups.push_back(std::move(group));
    }

    void ReadVolumes(const Json& volumes, const std::vector<AudioMixer::Group>& groups, AudioMixer::Snapshot& snapshot) const
    {
        if (!volumes.is_object()) {
            Report("the volumes of snapshot '" + snapshot.name + "' are not an object");
            return;
        }
        for (const auto& [groupName, value] : volumes.items()) {
            const int index = Find(groups, groupName);
            if (index < 0) {
                Report("snapshot '" + snapshot.name + "' names no group '" + groupName + "'");
                continue;
            }
            if (const auto db = Decibels(value, "snapshot '" + snapshot.name + "' volume of '" + groupName + "'"))
                snapshot.volumesDb[size_t(index)] = *db;
        }
    }

    std::string name;
};

} // namespace

AudioMixer::AudioMixer(std::string mixerName, std::vector<Group> mixerGroups, std::vector<Snapshot> mixerSnapshots,
    std::vector<std::pair<std::string, int>> exposedParameters)
    : name(std::move(mixerName)), groups(std::move(mixerGroups)), snapshots(std::move(mixerSnapshots)),
      exposed(std::move(exposedParameters)), overrides(groups.size())
{
    for (const Group& group : groups)
        toDb.push_back(group.volumeDb);
    if (!snapshots.empty())
        toDb = snapshots.front().volumesDb;
    fromDb = toDb;
    Live().push_back(this);
}

AudioMixer::~AudioMixer() { std::erase(Live(), this); }

std::shared_ptr<AudioMixer> AudioMixer::Parse(std::string_view json, std::string_view mixerName)
{
    return NoThrow("Mixer '" + std::string(mixerName) + "'", [&]() -> std::shared_ptr<AudioMixer> {
        const Json root = Json::parse(json, nullptr, false);
        MixerReader reader(mixerName);
        if (root.is_discarded() || !root.is_object()) {
            reader.Report("not a JSON object");
            return nullptr;
        }
        const auto field = [&](const char* key) { return root.contains(key) ? root[key] : Json(); };
        auto groups = reader.ReadGroups(field("groups"));
        auto snapshots = reader.ReadSnapshots(field("snapshots"), groups);
        auto exposed = reader.ReadExposed(field("exposed"), groups);
        auto mixer = std::make_shared<AudioMixer>(std::string(mixerName), std::move(groups), std::move(snapshots), std::move(exposed));
        if (const Json realTime = field("countsRealTime"); realTime.is_boolean())
            mixer->realTime = realTime.get<bool>();
        else if (!realTime.is_null())
            reader.Report("'countsRealTime' is not true or false");
        return mixer;
    });
}

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view path)
{
    // Keyed by the content root too, so that pointing it elsewhere never serves a stale mixer.
    const std::string key = (Resources::ContentRoot() / std::filesystem::path(path)).string();
    auto& cache = Cache();
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    const auto text = Resources::LoadText(path);
    if (!text)
        Log::Warning("Mixer '" + std::string(path) + "' not found");
    auto mixer = text ? Parse(*text, path) : nullptr;
    cache.emplace(key, mixer);
    return mixer;
}

void AudioMixer::Advance(float deltaTime, float realDeltaTime)
{
    for (AudioMixer* mixer : Live())
        mixer->Step(mixer->realTime ? realDeltaTime : deltaTime);
}

void AudioMixer::Reset() { Cache().clear(); }

float AudioMixer::DbToLinear(float db) { return db <= MinDb ? 0.0f : std::pow(10.0f, std::min(db, MaxDb) / 20.0f); }

float AudioMixer::LinearToDb(float linear)
{
    return linear <= 0 ? MinDb : ClampDb(20.0f * std::log10(linear));
}

bool AudioMixer::TransitionTo(std::string_view snapshot, float seconds)
{
    const auto found = std::find_if(snapshots.begin(), snapshots.end(), [&](const auto& s) { return s.name == snapshot; });
    if (found == snapshots.end()) {
        Log::Warning("Mixer '" + name + "' has no snapshot '" + std::string(snapshot) + "'");
        return false;
    }
    for (size_t g = 0; g < groups.size(); ++g)
        fromDb[g] = BlendedDb(int(g));
    toDb = found->volumesDb;
    current = size_t(found - snapshots.begin());
    elapsed = 0;
    duration = std::max(seconds, 0.0f);
    return true;
}

const std::string& AudioMixer::CurrentSnapshot() const
{
    static const std::string none;
    return snapshots.empty() ? none : snapshots[current].name;
}

bool AudioMixer::SetFloat(std::string_view parameter, float db)
{
    const int group = FindParameter(parameter);
    if (group < 0)
        return false;
    overrides[size_t(group)] = ClampDb(db);
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const
{
    const int group = FindParameter(parameter);
    if (group < 0)
        return std::nullopt;
    return GroupVolumeDb(group);
}

bool AudioMixer::ClearFloat(std::string_view parameter)
{
    const int group = FindParameter(parameter);
    if (group < 0)
        return false;
    overrides[size_t(group)].reset();
    return true;
}

int AudioMixer::FindGroup(std::string_view groupName) const
{
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == groupName; });
    return found == groups.end() ? -1 : int(found - groups.begin());
}

float AudioMixer::GroupVolumeDb(int group) const
{
    if (group < 0 || size_t(group) >= groups.size())
        return MinDb;
    return overrides[size_t(group)].value_or(BlendedDb(group));
}

float AudioMixer::GroupGain(int group) const
{
    float gain = 1;
    for (int g = group; g >= 0 && size_t(g) < groups.size(); g = groups[size_t(g)].parent)
        gain *= DbToLinear(GroupVolumeDb(g));
    return group < 0 ? 0.0f : gain;
}

int AudioMixer::FindParameter(std::string_view parameter) const
{
    const auto found = std::find_if(exposed.begin(), exposed.end(), [&](const auto& e) { return e.first == parameter; });
    if (found == exposed.end()) {
        Log::Warning("Mixer '" + name + "' exposes no parameter '" + std::string(parameter) + "'");
        return -1;
    }
    return found->second;
}

float AudioMixer::BlendedDb(int group) const
{
    const size_t g = size_t(group);
    if (!InTransition())
        return toDb[g];
    return fromDb[g] + (toDb[g] - fromDb[g]) * (elapsed / duration);
}

void AudioMixer::Step(float seconds)
{
    if (InTransition())
        elapsed = std::min(elapsed + std::max(seconds, 0.0f), duration);
}

} // namespace engine
