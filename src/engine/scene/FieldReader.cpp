/*
 * Checks JSON values and copies them into typed fields, leaving a field untouched when its key is
 * absent or its value has the wrong type. Lookups go through Find, which remembers the values
 * asked for, and ReportUnknown later names the keys left over, so it must run after the reads.
 * References are handed to the ContentBuild, which binds them once the objects exist. Nested
 * records and list elements get readers of their own that share the same build, object and shared
 * values.
 */
#include "engine/scene/FieldReader.h"

#include "engine/base/JsonNumbers.h"
#include "engine/base/Log.h"
#include "engine/scene/ContentBuild.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <charconv>

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

template <class T, class Check>
bool ReadArray(const json& value, std::vector<T>& out, Check check)
{
    // Checks the whole list before clearing out, so [1, "x"] read as numbers leaves the old list
    // complete instead of half replaced.
    if (!value.is_array())
        return false;
    for (const auto& v : value)
        if (!check(v))
            return false;
    out.clear();
    for (const auto& v : value)
        out.push_back(v.get<T>());
    return true;
}

// A whole number an int holds: larger ones would wrap into another, silently.
bool FitsInt(const json& v)
{
    // Unsigned values are compared as unsigned first: 18446744073709551615 read as int64_t would
    // become -1 and pass the range check below.
    if (v.is_number_unsigned())
        return v.get<uint64_t>() <= uint64_t(INT_MAX);
    return v.is_number_integer() && v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
}

} // namespace

// Keeps a reference to the JSON and later the addresses of values in it, so the JSON must outlive
// the reader and stay unchanged.
FieldReader::FieldReader(const json& fields, std::string where, ContentBuild* build, SceneObject* self)
    : fields(fields), where(std::move(where)), build(build), self(self)
{
}

// Doesn't mark the key as used: one that is only tested here is still reported as unknown.
bool FieldReader::Has(std::string_view key) const { return fields.is_object() && fields.contains(key); }

const json* FieldReader::Find(std::string_view key)
{
    if (!fields.is_object())
        return nullptr;
    const auto it = fields.find(key);
    if (it == fields.end())
        return nullptr;
    // Marked before the caller checks the type, so a value of the wrong type gives one report and
    // isn't listed as an unknown field too.
    used.push_back(&*it);
    return &*it;
}

void FieldReader::MarkUsed(std::string_view key) { Find(key); }

// Leaves the key unmarked, since ReadShared may still find another type there and leave the key to
// an ordinary Read.
const std::any* FieldReader::SharedValue(std::string_view key) const
{
    if (!shared || !fields.is_object())
        return nullptr;
    const auto it = fields.find(key);
    if (it == fields.end() || !it->is_string())
        return nullptr;
    const std::string& token = it->get_ref<const std::string&>();
    size_t index = 0;
    const char* end = token.data() + token.size();
    // Only "#" followed by digits to the end is a token: "#12" gives index 12, while "#", "12" and
    // "#1x" are plain texts.
    if (token.size() < 2 || token[0] != '#' || std::from_chars(token.data() + 1, end, index).ptr != end)
        return nullptr;
    return index < shared->size() ? &(*shared)[index] : nullptr;
}

void FieldReader::Report(std::string_view key, std::string_view problem) const
{
    const std::string text = "field '" + std::string(key) + "': " + std::string(problem);
    // Through the build a problem also counts in its Errors(); without one it is only logged.
    if (build)
        build->Error(where, text);
    else
        Log::Error(where + ": " + text);
}

void FieldReader::ReportUnknown(const std::set<std::string>& ignored) const
{
    if (!fields.is_object())
        return;
    // Compares addresses and not contents, so two keys that hold equal values are still told
    // apart.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (std::find(used.begin(), used.end(), &*it) == used.end() && !ignored.count(it.key()))
            Report(it.key(), "unknown field");
}

bool FieldReader::Read(std::string_view key, bool& out)
{
    const json* v = Find(key);
    if (!v)
        return false;
    if (!v->is_boolean()) {
        Report(key, "expected true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool FieldReader::Read(std::string_view key, int& out)
{
    const json* v = Find(key);
    if (!v)
        return false;
    // A number written with a fraction or exponent, even 2.0, is stored as floating point and
    // refused here.
    if (!FitsInt(*v)) {
        Report(key, "expected a whole number from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX));
        return false;
    }
    out = v->get<int>();
    return true;
}

bool FieldReader::Read(std::string_view key, float& out)
{
    // Goes through a local double so that the lookup, check and report exist once; out is assigned
    // only after the read succeeds.
    double d = out;
    if (!Read(key, d))
        return false;
    out = float(d);
    return true;
}

bool FieldReader::Read(std::string_view key, double& out)
{
    const json* v = Find(key);
    if (!v)
        return false;
    // Whole numbers pass as well, so a field can be written as 3 or 3.5.
    if (!v->is_number()) {
        Report(key, "expected a number");
        return false;
    }
    out = v->get<double>();
    return true;
}

bool FieldReader::Read(std::string_view key, std::string& out)
{
    const json* v = Find(key);
    if (!v)
        return false;
    if (!v->is_string()) {
        Report(key, "expected a text");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool FieldReader::Read(std::string_view key, Vec2& out)
{
    const json* v = Find(key);
    if (!v)
        return false;
    if (!IsNumberList(*v, 2)) {
        Report(key, "expected a list of two numbers");
        return false;
    }
    out = Vec2((*v)[0].get<float>(), (*v)[1].get<float>());
    return true;
}

bool FieldReader::Read(std::string_view key, Vec3& out)
{
    const json* v = Find(key);
    if (!v)
        return false;
    if (!IsNumberList(*v, 3)) {
        Report(key, "expected a list of three numbers");
        return false;
    }
    out = Vec3((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
    return true;
}

bool FieldReader::Read(std::string_view key, Quat& out)
{
    Vec3 euler;
    // The Vec3 overload finds, checks and reports the key, so a malformed rotation is reported as
    // a list of three numbers.
    if (!Read(key, euler))
        return false;
    out = math::Euler(euler);
    return true;
}

bool FieldReader::Read(std::string_view key, Rgba& out)
{
    const json* v = Find(key);
    if (!v)
        return false;
    if (IsNumberList(*v, 3, 4)) {
        // Alpha may be left out: [1, 0.5, 0] becomes fully opaque, with alpha 1.
        out = Rgba {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), v->size() == 4 ? (*v)[3].get<float>() : 1.0f};
        return true;
    }
    Report(key, "expected a colour [r, g, b] or [r, g, b, a] of numbers 0..1");
    return false;
}

bool FieldReader::Read(std::string_view key, std::vector<int>& out)
{
    const json* v = Find(key);
    if (!v)
        return false;
    if (!ReadArray(*v, out, FitsInt)) {
        Report(key, "expected a list of whole numbers from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX));
        return false;
    }
    return true;
}

bool FieldReader::Read(std::string_view key, std::vector<float>& out)
{
    const json* v = Find(key);
    if (!v)
        return false;
    if (!ReadArray(*v, out, [](const json& e) { return e.is_number(); })) {
        Report(key, "expected a list of numbers");
        return false;
    }
    return true;
}

bool FieldReader::Read(std::string_view key, std::vector<std::string>& out)
{
    const json* v = Find(key);
    if (!v)
        return false;
    if (!ReadArray(*v, out, [](const json& e) { return e.is_string(); })) {
        Report(key, "expected a list of texts");
        return false;
    }
    return true;
}

bool FieldReader::ReadObject(std::string_view key, const std::function<void(FieldReader&)>& read)
{
    const json* v = Find(key);
    if (!v)
        return false;
    if (!v->is_object()) {
        Report(key, "expected an object");
        return false;
    }
    FieldReader nested(*v, where + "." + std::string(key), build, self);
    // Passed on so that "#n" tokens inside the record still find their shared values.
    nested.ShareValues(shared);
    read(nested);
    // The nested reader has its own list of used values, so its leftover keys must be reported
    // here; the parent only knows that the record as a whole was read.
    nested.ReportUnknown({});
    return true;
}

bool FieldReader::ReadList(std::string_view key, const std::function<void(FieldReader&)>& readEach)
{
    const json* v = Find(key);
    if (!v)
        return false;
    if (!v->is_array()) {
        Report(key, "expected a list");
        return false;
    }
    // Element paths carry the index, so a problem in the third entry of "waves" is reported under
    // "waves[2]". An empty list makes no calls but still returns true, which tells it apart from
    // an absent key.
    for (size_t i = 0; i < v->size(); ++i) {
        FieldReader nested((*v)[i], where + "." + std::string(key) + "[" + std::to_string(i) + "]", build, self);
        nested.ShareValues(shared);
        readEach(nested);
        nested.ReportUnknown({});
    }
    return true;
}

void FieldReader::Ref(std::string_view key, Handle<SceneObject>& out)
{
    RefComponent(key, [&out](SceneObject& o) {
        // Runs when the build resolves its references, long after this call returned, so the
        // handle behind out must not move or die before then.
        out = Handle<SceneObject>(o);
        return true;
    });
}

void FieldReader::RefList(std::string_view key, const std::function<void(size_t)>& resize,
    std::function<bool(size_t, SceneObject&)> bind)
{
    const json* v = Find(key);
    if (!v)
        return;
    // One entry of another type rejects the whole list before resize is called, so the owner's
    // list keeps its old contents.
    if (!v->is_array() || !std::all_of(v->begin(), v->end(), [](const json& e) { return e.is_string() || e.is_null(); })) {
        Report(key, "expected a list of object paths (null for an empty slot)");
        return;
    }
    // Sized before any reference is queued, because the binds write into slots by index and an
    // empty slot gets no bind at all.
    resize(v->size());
    if (!build || !self) {
        Report(key, "references can only be resolved while a content file is built");
        return;
    }
    // For ["A", null, "B"] the list has three slots and binds are queued for 0 and 2, leaving slot
    // 1 empty. Each closure takes its own copy of bind, since it outlives this call.
    for (size_t i = 0; i < v->size(); ++i)
        if ((*v)[i].is_string())
            build->AddReference(*self, (*v)[i].get<std::string>(), where + ": field '" + std::string(key) + "'",
                [bind, i](SceneObject& o) { return bind(i, o); });
}

void FieldReader::RefComponent(std::string_view key, std::function<bool(SceneObject&)> bind)
{
    std::string path;
    if (!Has(key))
        return;
    // Unlike a list entry, a single reference can't be null: that is reported as not being a text.
    if (!Read(key, path))
        return;
    if (!build || !self) {
        Report(key, "references can only be resolved while a content file is built");
        return;
    }
    build->AddReference(*self, path, where + ": field '" + std::string(key) + "'", std::move(bind));
}

} // namespace engine
