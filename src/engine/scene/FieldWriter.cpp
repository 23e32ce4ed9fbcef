#include "engine/scene/FieldWriter.h"

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

FieldWriter::FieldWriter(std::vector<Handle<SceneObject>>& objects)
    : FieldWriter(objects, std::make_shared<std::vector<std::any>>())
{
}

FieldWriter::FieldWriter(std::vector<Handle<SceneObject>>& objects, std::shared_ptr<std::vector<std::any>> shared)
    : fields(std::make_unique<json>(json::object())), objects(objects), shared(std::move(shared))
{
}

FieldWriter::~FieldWriter() = default;

void FieldWriter::Write(std::string_view key, bool value) { (*fields)[std::string(key)] = value; }
void FieldWriter::Write(std::string_view key, int value) { (*fields)[std::string(key)] = value; }
void FieldWriter::Write(std::string_view key, float value) { (*fields)[std::string(key)] = value; }
void FieldWriter::Write(std::string_view key, double value) { (*fields)[std::string(key)] = value; }
void FieldWriter::Write(std::string_view key, const std::string& value) { (*fields)[std::string(key)] = value; }
void FieldWriter::Write(std::string_view key, Vec2 value) { (*fields)[std::string(key)] = {value.x, value.y}; }
void FieldWriter::Write(std::string_view key, Vec3 value) { (*fields)[std::string(key)] = {value.x, value.y, value.z}; }
void FieldWriter::Write(std::string_view key, Rgba value)
{
    (*fields)[std::string(key)] = {value.r, value.g, value.b, value.a};
}
void FieldWriter::Write(std::string_view key, Quat value) { Write(key, math::EulerAngles(value)); }
void FieldWriter::Write(std::string_view key, const std::vector<int>& value) { (*fields)[std::string(key)] = value; }
void FieldWriter::Write(std::string_view key, const std::vector<float>& value) { (*fields)[std::string(key)] = value; }
void FieldWriter::Write(std::string_view key, const std::vector<std::string>& value)
{
    (*fields)[std::string(key)] = value;
}

void FieldWriter::WriteObject(std::string_view key, const std::function<void(FieldWriter&)>& write)
{
    FieldWriter nested(objects, shared);
    write(nested);
    (*fields)[std::string(key)] = std::move(*nested.fields);
}

void FieldWriter::WriteList(std::string_view key, size_t count, const std::function<void(size_t, FieldWriter&)>& writeEach)
{
    json list = json::array();
    for (size_t i = 0; i < count; ++i) {
        FieldWriter nested(objects, shared);
        writeEach(i, nested);
        list.push_back(std::move(*nested.fields));
    }
    (*fields)[std::string(key)] = std::move(list);
}

std::string FieldWriter::Token(const Handle<SceneObject>& object)
{
    objects.push_back(object);
    return "#" + std::to_string(objects.size() - 1);
}

void FieldWriter::Ref(std::string_view key, const Handle<SceneObject>& object)
{
    if (object.Get())
        (*fields)[std::string(key)] = Token(object);
}

void FieldWriter::RefList(std::string_view key, const std::vector<Handle<SceneObject>>& list)
{
    json paths = json::array();
    for (const auto& h : list)
        paths.push_back(h.Get() ? json(Token(h)) : json(nullptr));
    (*fields)[std::string(key)] = std::move(paths);
}

void FieldWriter::WriteSharedAny(std::string_view key, std::any value)
{
    shared->push_back(std::move(value));
    (*fields)[std::string(key)] = "#" + std::to_string(shared->size() - 1);
}

} // namespace engine
