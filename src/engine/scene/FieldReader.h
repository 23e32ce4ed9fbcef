#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"

#include <any>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class SceneObject;
class ContentBuild;

// Reads a component's scene-set fields from its entry in a content file. An absent key leaves the
// field as it is; a value of the wrong type is reported with the file, the object path and the key,
// and also leaves the field. Keys that no Read asked for are reported as unknown fields.
class FieldReader {
public:
    FieldReader(const nlohmann::json& fields, std::string where, ContentBuild* build, SceneObject* self);

    bool Has(std::string_view key) const;
    bool Read(std::string_view key, bool& out);
    bool Read(std::string_view key, int& out);
    bool Read(std::string_view key, float& out);
    bool Read(std::string_view key, double& out);
    bool Read(std::string_view key, std::string& out);
    bool Read(std::string_view key, Vec2& out);
    bool Read(std::string_view key, Vec3& out);
    bool Read(std::string_view key, Rgba& out);
    // A rotation written as Euler angles [x, y, z] in degrees.
    bool Read(std::string_view key, Quat& out);
    bool Read(std::string_view key, std::vector<int>& out);
    bool Read(std::string_view key, std::vector<float>& out);
    bool Read(std::string_view key, std::vector<std::string>& out);

    // An enumeration written as one of its names.
    template <class E>
    bool ReadEnum(std::string_view key, E& out, std::initializer_list<std::pair<std::string_view, E>> names)
    {
        std::string text;
        if (!Has(key) || !Read(key, text))
            return false;
        for (const auto& [name, value] : names)
            if (name == text) {
                out = value;
                return true;
            }
        Report(key, "unknown value '" + text + "'");
        return false;
    }

    // A nested record: the callback reads its fields from a reader over the object at key.
    bool ReadObject(std::string_view key, const std::function<void(FieldReader&)>& read);
    // A list of records, read one by one into the callback.
    bool ReadList(std::string_view key, const std::function<void(FieldReader&)>& readEach);

    // A reference to another object by path: "/Root/Child" from the roots of the file, or a path
    // relative to this component's object ("ANIM/BTN_START", "." for itself). Resolved once the
    // whole file is built, before any OnCreate.
    void Ref(std::string_view key, Handle<SceneObject>& out);
    // The first component of type T on the referenced object.
    template <class T>
    void Ref(std::string_view key, Handle<T>& out)
    {
        RefComponent(key, [&out](SceneObject& o) { out = Handle<T>(FirstOf<T>(o)); return bool(out); });
    }
    // A list of paths; a null entry is an empty slot, so the list keeps its places.
    template <class T>
    void Ref(std::string_view key, std::vector<Handle<T>>& out)
    {
        RefList(key, [&out](size_t slots) { out.assign(slots, Handle<T>()); },
            [&out](size_t i, SceneObject& o) {
                if (i >= out.size()) // the owner shortened the list after reading it
                    return true;
                if constexpr (std::is_same_v<T, SceneObject>)
                    out[i] = Handle<SceneObject>(o);
                else
                    out[i] = Handle<T>(FirstOf<T>(o));
                return bool(out[i]);
            });
    }

    // A value a copy shares with its original (FieldWriter::WriteShared): true, with out set, when the
    // key holds one of type T; otherwise false and the key is left for the Read of a content file.
    template <class T>
    bool ReadShared(std::string_view key, T& out)
    {
        const std::any* value = SharedValue(key);
        const T* typed = value ? std::any_cast<T>(value) : nullptr;
        if (!typed)
            return false;
        out = *typed;
        MarkUsed(key);
        return true;
    }
    // The values of a copy's FieldWriter::SharedValues; they must outlive the reader.
    void ShareValues(const std::vector<std::any>* values) { shared = values; }

    void Report(std::string_view key, std::string_view problem) const;
    // Reports keys that were never asked for.
    void ReportUnknown(const std::set<std::string>& ignored) const;
    const std::string& Where() const { return where; }

private:
    template <class T>
    static T* FirstOf(SceneObject& o);
    const nlohmann::json* Find(std::string_view key);
    void MarkUsed(std::string_view key);
    const std::any* SharedValue(std::string_view key) const;
    void RefComponent(std::string_view key, std::function<bool(SceneObject&)> bind);
    void RefList(std::string_view key, const std::function<void(size_t)>& resize,
        std::function<bool(size_t, SceneObject&)> bind);

    const nlohmann::json& fields;
    std::string where;
    ContentBuild* build;
    SceneObject* self;
    const std::vector<std::any>* shared = nullptr;
    // The values asked for, by address: a copy reads a dozen keys per component, and a set of their
    // names cost more than the reading.
    std::vector<const nlohmann::json*> used;
};

} // namespace engine

#include "engine/scene/SceneObject.h"

template <class T>
T* engine::FieldReader::FirstOf(SceneObject& o)
{
    return o.GetComponent<T>();
}
