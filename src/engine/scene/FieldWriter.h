#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SceneObject;

// Writes a live component's fields in the form its ReadFields reads them from a content file, so a copy
// of an object reads them back into a new component. Each ReadFields has its WriteFields beside it,
// writing the same keys. References and shared values go through the copy's tables: an object is
// written as "#n" (the copy re-points it), a loaded resource (a mesh, a material) as a shared value
// that ReadShared hands to the new component as it is.
class FieldWriter {
public:
    explicit FieldWriter(std::vector<Handle<SceneObject>>& objects);
    ~FieldWriter();
    FieldWriter(const FieldWriter&) = delete;
    FieldWriter& operator=(const FieldWriter&) = delete;

    void Write(std::string_view key, bool value);
    void Write(std::string_view key, int value);
    void Write(std::string_view key, float value);
    void Write(std::string_view key, double value);
    void Write(std::string_view key, const std::string& value);
    void Write(std::string_view key, const char* value) { Write(key, std::string(value)); }
    void Write(std::string_view key, Vec2 value);
    void Write(std::string_view key, Vec3 value);
    void Write(std::string_view key, Rgba value);
    // As Euler angles [x, y, z] in degrees.
    void Write(std::string_view key, Quat value);
    void Write(std::string_view key, const std::vector<int>& value);
    void Write(std::string_view key, const std::vector<float>& value);
    void Write(std::string_view key, const std::vector<std::string>& value);

    template <class E>
    void WriteEnum(std::string_view key, E value, std::initializer_list<std::pair<std::string_view, E>> names)
    {
        for (const auto& [name, each] : names)
            if (each == value) {
                Write(key, std::string(name));
                return;
            }
    }
    // A nested record, written by the callback.
    void WriteObject(std::string_view key, const std::function<void(FieldWriter&)>& write);
    // A list of count records, the callback writing record i.
    void WriteList(std::string_view key, size_t count, const std::function<void(size_t, FieldWriter&)>& writeEach);

    // A reference; nothing is written for an empty one, so the new component keeps its own (empty) default.
    void Ref(std::string_view key, const Handle<SceneObject>& object);
    template <class T>
    void Ref(std::string_view key, const Handle<T>& component)
    {
        const T* c = component.Get();
        Ref(key, c ? Handle<SceneObject>(c->Object()) : Handle<SceneObject>());
    }
    // Keeps every slot; an empty one stays empty.
    template <class T>
    void Ref(std::string_view key, const std::vector<Handle<T>>& list)
    {
        std::vector<Handle<SceneObject>> objects;
        for (const auto& h : list) {
            if constexpr (std::is_same_v<T, SceneObject>)
                objects.push_back(h);
            else
                objects.push_back(h.Get() ? Handle<SceneObject>(h.Get()->Object()) : Handle<SceneObject>());
        }
        RefList(key, objects);
    }

    // A value the copy takes as it is, read back by FieldReader::ReadShared with the same type.
    template <class T>
    void WriteShared(std::string_view key, T value)
    {
        WriteSharedAny(key, std::any(std::move(value)));
    }

    const nlohmann::json& Fields() const { return *fields; }
    const std::vector<std::any>& SharedValues() const { return *shared; }

private:
    FieldWriter(std::vector<Handle<SceneObject>>& objects, std::shared_ptr<std::vector<std::any>> shared);
    std::string Token(const Handle<SceneObject>& object);
    void RefList(std::string_view key, const std::vector<Handle<SceneObject>>& list);
    void WriteSharedAny(std::string_view key, std::any value);

    std::unique_ptr<nlohmann::json> fields;
    std::vector<Handle<SceneObject>>& objects;
    std::shared_ptr<std::vector<std::any>> shared;
};

} // namespace engine

#include "engine/scene/SceneObject.h"
