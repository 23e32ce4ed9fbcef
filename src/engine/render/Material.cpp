#include "engine/render/Material.h"

#include "engine/base/JsonNumbers.h"
#include "engine/base/Log.h"
#include "engine/base/NoThrow.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

std::map<std::string, std::shared_ptr<Material>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
    return cache;
}

// The materials by the path they were asked by (Resources::RequestKey), each also in Cache().
std::map<std::string, std::shared_ptr<Material>, std::less<>>& Requests()
{
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> requests;
    return requests;
}

std::shared_ptr<Material>& DefaultMaterial()
{
    static std::shared_ptr<Material> material;
    return material;
}

Vec4 ToVec4(const json& v, float lastDefault)
{
    Vec4 out(0, 0, 0, lastDefault);
    for (size_t i = 0; i < v.size(); ++i)
        out[int(i)] = v[i].get<float>();
    return out;
}

// Calls read(name, value) for each entry of the object at key, after checking its shape with accept.
template <class Accept, class Read>
void ReadSection(const json& doc, const char* key, const std::string& where, const char* expected, Accept accept, Read read)
{
    const auto it = doc.find(key);
    if (it == doc.end())
        return;
    if (!it->is_object()) {
        Log::Error(where + ": '" + key + "' must be an object of named properties");
        return;
    }
    for (const auto& [name, value] : it->items()) {
        if (accept(value))
            read(name, value);
        else
            Log::Error(where + ": " + key + " '" + name + "' must be " + expected);
    }
}

std::string LastPart(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

Material::Material(std::string shaderName, std::string materialName)
    : shader(std::move(shaderName)), name(std::move(materialName))
{
}

std::shared_ptr<Material> Material::Load(std::string_view path)
{
    std::string request = Resources::RequestKey(path);
    if (const auto it = Requests().find(request); it != Requests().end())
        return it->second;
    const auto file = Resources::Locate(path);
    if (!file) {
        Log::Error("Material '" + std::string(path) + "' not found; using the default material");
        return Default();
    }
    const std::string key = file->string();
    std::shared_ptr<Material> material;
    if (const auto it = Cache().find(key); it != Cache().end())
        material = it->second;
    else if (const auto text = Resources::LoadText(path))
        material = Parse(*text, LastPart(path), "Material '" + std::string(path) + "'");
    if (!material)
        return Default();
    Cache().emplace(key, material);
    Requests().emplace(std::move(request), material);
    return material;
}

std::shared_ptr<Material> Material::Parse(std::string_view text, std::string materialName, std::string_view where)
{
    return NoThrow(where, [&]() -> std::shared_ptr<Material> {
        const std::string at(where);
        const json doc = json::parse(text, nullptr, false);
        if (!doc.is_object()) {
            Log::Error(at + ": not a JSON object");
            return nullptr;
        }
        auto material = std::make_shared<Material>("Standard", std::move(materialName));
        for (const auto& [key, value] : doc.items()) {
            if (key == "name" && value.is_string())
                material->SetName(value.get<std::string>());
            else if (key == "shader" && value.is_string())
                material->SetShader(value.get<std::string>());
            else if (key == "renderQueue" && value.is_number_integer())
                material->SetRenderQueue(value.get<int>());
            else if (key != "colors" && key != "floats" && key != "vectors" && key != "textures")
                Log::Error(at + ": unknown key or bad value '" + key + "'");
        }
        ReadSection(
            doc, "colors", at, "[r, g, b] or [r, g, b, a]", [](const json& v) { return IsNumberList(v, 3, 4); },
            [&](const std::string& n, const json& v) { material->SetVector(n, ToVec4(v, 1)); });
        ReadSection(
            doc, "floats", at, "a number", [](const json& v) { return v.is_number(); },
            [&](const std::string& n, const json& v) { material->SetFloat(n, v.get<float>()); });
        ReadSection(
            doc, "vectors", at, "a list of 1 to 4 numbers", [](const json& v) { return IsNumberList(v, 1, 4); },
            [&](const std::string& n, const json& v) { material->SetVector(n, ToVec4(v, 0)); });
        ReadSection(
            doc, "textures", at, "a texture path", [](const json& v) { return v.is_string(); },
            [&](const std::string& n, const json& v) { material->SetTexture(n, Texture::Load(v.get<std::string>())); });
        return material;
    });
}

const std::shared_ptr<Material>& Material::Default()
{
    auto& material = DefaultMaterial();
    if (!material) {
        material = std::make_shared<Material>("Standard", "Default-Material");
        material->SetColor(Rgba {1, 1, 1, 1});
    }
    return material;
}

void Material::Reset()
{
    Cache().clear();
    Requests().clear();
    DefaultMaterial().reset();
}

void Material::SetShader(std::string value)
{
    shader = std::move(value);
    ++version;
}

void Material::SetRenderQueue(int queue)
{
    renderQueue = queue;
    ++version;
}

void Material::Put(std::string_view property, Value value)
{
    if (const auto it = properties.find(property); it != properties.end())
        it->second = std::move(value);
    else
        properties.emplace(std::string(property), std::move(value));
    ++version;
}

const Material::Value* Material::Get(std::string_view property) const
{
    const auto it = properties.find(property);
    return it == properties.end() ? nullptr : &it->second;
}

void Material::SetColor(std::string_view property, Rgba c) { Put(property, Vec4(c.r, c.g, c.b, c.a)); }

Rgba Material::GetColor(std::string_view property) const
{
    const Vec4 v = GetVector(property);
    return {v.x, v.y, v.z, v.w};
}

void Material::SetFloat(std::string_view property, float value) { Put(property, value); }

float Material::GetFloat(std::string_view property) const
{
    const Value* v = Get(property);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f;
}

void Material::SetVector(std::string_view property, Vec4 value) { Put(property, value); }

Vec4 Material::GetVector(std::string_view property) const
{
    const Value* v = Get(property);
    return v && std::holds_alternative<Vec4>(*v) ? std::get<Vec4>(*v) : Vec4(0);
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) { Put(property, std::move(texture)); }

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const
{
    const Value* v = Get(property);
    return v && std::holds_alternative<std::shared_ptr<Texture>>(*v) ? std::get<std::shared_ptr<Texture>>(*v) : nullptr;
}

bool Material::HasProperty(std::string_view property) const { return Get(property) != nullptr; }

void Material::CopyPropertiesFrom(const Material& other)
{
    properties = other.properties;
    ++version;
}

} // namespace engine
