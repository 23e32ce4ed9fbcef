#include "engine/sdl/GlRenderer.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/base/Time.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/ViewCulling.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Runtime.h"
#include "engine/sdl/GlGeometry.h"
#include "engine/sdl/GlMeshCache.h"
#include "engine/sdl/GlRenderTargets.h"
#include "engine/sdl/GlShaderLibrary.h"
#include "engine/sdl/GlTextureCache.h"
#include "engine/sdl/GlUiRenderer.h"
#include "engine/ui/Font.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace engine {

namespace {

constexpr int MaxLights = 4;

Vec3 Rgb(Rgba c) { return {c.r, c.g, c.b}; }

// The material's draw colour alpha, where a material without "_Color" counts as opaque white.
bool SeeThrough(const Material& material) { return material.HasProperty("_Color") && material.Color().a < 1; }

} // namespace

struct GlRenderer::Lights {
    int directional = 0;
    Vec3 direction[MaxLights] {};
    Vec3 color[MaxLights] {};
    int points = 0;
    Vec3 position[MaxLights] {};
    Vec3 pointColor[MaxLights] {};
    float range[MaxLights] {};

    static Lights Gather()
    {
        Lights l;
        for (const Light* light : Light::AllLights()) {
            const Vec3 colour = Rgb(light->Color()) * light->Intensity();
            if (light->GetType() == Light::Type::Directional && l.directional < MaxLights) {
                // The shaders want the way towards the light.
                l.direction[l.directional] = -light->GetNode().Forward();
                l.color[l.directional++] = colour;
            } else if (light->GetType() == Light::Type::Point && l.points < MaxLights) {
                l.position[l.points] = light->GetNode().Position();
                l.range[l.points] = light->Range();
                l.pointColor[l.points++] = colour;
            }
        }
        return l;
    }
};

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer()
{
    if (installed)
        Camera::SetDrawHandler(nullptr);
}

bool GlRenderer::Init()
{
    shaders = std::make_unique<GlShaderLibrary>();
    if (!shaders->Init())
        return false;
    meshes = std::make_unique<GlMeshCache>();
    textures = std::make_unique<GlTextureCache>();
    targets = std::make_unique<GlRenderTargets>();
    interface = std::make_unique<GlUiRenderer>(shaders->Find("UI"), shaders->Find(GlUiRenderer::VideoBlendShader));
    dynamicGeometry = std::make_unique<GlGeometry>();
    // Triangles wind clockwise seen from their front.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    Camera::SetDrawHandler([this](Camera& camera) { DrawCamera(camera); });
    installed = true;
    return true;
}

size_t GlRenderer::CachedMeshCount() const { return meshes ? meshes->Size() : 0; }

void GlRenderer::Render(int width, int height)
{
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
    if (!screenOpen)
        Camera::RenderAll();
    if (!screenOpen)
        BeginScreen();
    if (!interfaceDrawn)
        DrawInterface();
    lastFrame = stats;
    stats = {};
    screenOpen = false;
    interfaceDrawn = false;
    ++frame;
    // Cheap: a look at each entry's weak reference.
    Sweep();
}

void GlRenderer::BeginScreen()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screenWidth, screenHeight);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    screenOpen = true;
}

void GlRenderer::DrawCamera(Camera& camera)
{
    const bool covered = camera.Covered();
    if (covered && !Camera::ReadyingCovered()) {
        // Under a later clear of the whole screen the interface would not show either.
        interfaceDrawn = interfaceDrawn || &camera == Camera::Ui();
        return;
    }
    const auto& target = camera.TargetTexture();
    if (target) {
        if (!targets->Bind(target))
            return;
    } else {
        const Vec2 screen = Device::ScreenSize();
        screenWidth = std::max(int(screen.x), 1);
        screenHeight = std::max(int(screen.y), 1);
        if (!screenOpen)
            BeginScreen();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const Camera::Rect rect = camera.PixelRect();
    const int x = int(std::lround(rect.x)), y = int(std::lround(rect.y));
    const int w = int(std::lround(rect.x + rect.width)) - x, h = int(std::lround(rect.y + rect.height)) - y;
    if (w > 0 && h > 0) {
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        Clear(camera);
        Gather(camera);
        Sort();
        // Readied out of sight: one pixel, which the later clear covers, builds what a whole view would.
        if (covered) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, 1, 1);
        }
        DrawItems(camera);
        glDisable(GL_SCISSOR_TEST);
        ++stats.cameras;
    }
    if (target) {
        GlRenderTargets::ReadBack(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else if (&camera == Camera::Ui()) {
        DrawInterface();
    }
}

void GlRenderer::Clear(const Camera& camera)
{
    const Rgba background = camera.BackgroundColor();
    GLbitfield mask = 0;
    switch (camera.GetClearFlags()) {
    case Camera::ClearFlags::Skybox:
    case Camera::ClearFlags::SolidColor:
        glClearColor(background.r, background.g, background.b, background.a);
        mask = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        break;
    case Camera::ClearFlags::Depth: mask = GL_DEPTH_BUFFER_BIT; break;
    case Camera::ClearFlags::Nothing: break;
    }
    if (!mask)
        return;
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
}

bool GlRenderer::SetsOwnDepth(const Renderer& renderer)
{
    const auto& slots = renderer.SharedMaterials();
    return std::any_of(slots.begin(), slots.end(), [this](const auto& m) { return m && shaders->Find(m->Shader()).ownDepth; });
}

void GlRenderer::Gather(const Camera& camera)
{
    items.clear();
    dynamicMesh.Clear();
    if (!Runtime::Exists())
        return;
    const Vec3 eye = camera.GetNode().Position();
    const Vec3 forward = camera.GetNode().Forward();
    const ViewCulling view(camera);
    const ViewCulling frustum(camera, false);
    for (const Renderer* renderer : Runtime::Get().FindObjectsOfType<Renderer>()) {
        const bool occluded = !renderer->IsDrawnBy(view);
        const bool ownDepth = occluded && renderer->IsDrawnBy(frustum) && SetsOwnDepth(*renderer);
        if (occluded && !ownDepth)
            continue;
        const ViewCulling& culling = ownDepth ? frustum : view;
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(renderer)) {
            if (const GlMeshCache::Uploaded uploaded = meshes->Get(mesh->SharedMesh()); uploaded.geometry)
                AddMesh(*renderer, *mesh->SharedMesh(), uploaded, camera, culling, mesh);
        } else if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(renderer)) {
            if (const Baked* posed = Bake(*skinned))
                AddMesh(*renderer, *posed->mesh, {posed->geometry.get(), nullptr}, camera, culling, nullptr);
        } else if (const auto* line = dynamic_cast<const LineRenderer*>(renderer)) {
            const size_t first = dynamicMesh.indices.size();
            dynamicMesh.AppendRibbon(*line, eye, forward, camera.Orthographic());
            AddDynamic(*renderer, first, false, camera);
        } else if (const auto* text = dynamic_cast<const TextMesh*>(renderer)) {
            if (!textFont)
                textFont = Font::Default();
            if (!textFont)
                continue;
            const size_t first = dynamicMesh.indices.size();
            dynamicMesh.AppendText(*text, *textFont);
            AddDynamic(*renderer, first, true, camera);
        }
    }
    AddParticles(camera);
    if (!dynamicMesh.indices.empty())
        dynamicGeometry->Upload(dynamicMesh.vertices, dynamicMesh.indices, true);
}

GlRenderer::StandIn GlRenderer::StandInOf(const MeshRenderer& renderer)
{
    const auto& far = renderer.FarMesh();
    if (!far)
        return {};
    const GlMeshCache::Uploaded uploaded = meshes->GetStandIn(far, renderer.SharedMesh()->Bounds());
    return uploaded.geometry ? StandIn {&renderer, far.get(), uploaded} : StandIn {};
}

GlRenderer::DrawItem GlRenderer::MakeItem(const Material& material, const Renderer& renderer, const Camera& camera) const
{
    return MakeItem(material, renderer.SortingOrder(), renderer.WorldBounds().center, camera);
}

GlRenderer::DrawItem GlRenderer::MakeItem(const Material& material, int sortingOrder, Vec3 centre, const Camera& camera) const
{
    DrawItem item;
    item.material = &material;
    item.shader = &shaders->Find(material.Shader());
    item.queue = material.RenderQueue();
    item.sortingOrder = sortingOrder;
    item.transparent = item.shader->blend != GlBlend::Opaque || item.queue >= Material::TransparentQueue || SeeThrough(material);
    const Vec3 offset = centre - camera.GetNode().Position();
    item.distance = camera.Orthographic() ? glm::dot(offset, camera.GetNode().Forward()) : glm::length(offset);
    return item;
}

void GlRenderer::AddMesh(const Renderer& renderer, const Mesh& mesh, const GlMeshCache::Uploaded& uploaded,
    const Camera& camera, const ViewCulling& culling, const MeshRenderer* detail)
{
    const Vec3 eye = camera.GetNode().Position();
    const bool chunked = uploaded.chunks && !uploaded.chunks->Empty();
    if (detail && !chunked && detail->HiddenFor(renderer.WorldBounds(), eye))
        return;
    const StandIn far = detail ? StandInOf(*detail) : StandIn {};
    const bool anyOrder = detail && detail->BlendsInAnyOrder();
    const auto& slots = renderer.SharedMaterials();
    const Mat4 model = renderer.GetNode().LocalToWorld();
    // What is not cut into cells stands in whole, by the nearest point of the renderer's bounds.
    const bool wholeFar = far.mesh && far.renderer->FarFor(renderer.WorldBounds(), eye);
    // Submesh i draws with material i; a renderer without materials draws everything with the default.
    const int count = slots.empty() ? mesh.SubmeshCount() : std::min(mesh.SubmeshCount(), int(slots.size()));
    for (int s = 0; s < count; ++s) {
        const Mesh::Submesh part = mesh.GetSubmesh(s);
        const Material* material = slots.empty() || !slots[size_t(s)] ? Material::Default().get() : slots[size_t(s)].get();
        if (part.count == 0)
            continue;
        DrawItem item = MakeItem(*material, renderer, camera);
        item.geometry = uploaded.geometry;
        item.model = model;
        // What blends keeps the mesh's own order of triangles, unless any order gives the same picture.
        if (chunked && (!item.transparent || anyOrder)) {
            if (far.mesh && s < far.mesh->SubmeshCount())
                AddChunksOrStandIn(item, uploaded.chunks->Of(s), mesh.AllTriangles().size(), far, s, eye, culling);
            else
                AddChunks(item, uploaded.chunks->Of(s), mesh.AllTriangles().size(), culling, detail, eye);
            continue;
        }
        if (wholeFar && s < far.mesh->SubmeshCount()) {
            const Mesh::Submesh stand = far.mesh->GetSubmesh(s);
            item.geometry = far.uploaded.geometry;
            item.far = true;
            item.first = stand.start;
            item.count = stand.count;
        } else {
            item.first = part.start;
            item.count = part.count;
        }
        items.push_back(item);
    }
}

// Neighbouring chunks of one geometry, drawn as one item.
struct GlRenderer::ChunkRun {
    DrawItem item;
    size_t offset;

    ChunkRun(const DrawItem& from, size_t indicesBefore) : item(from), offset(indicesBefore) { item.count = 0; }
    void Extend(const MeshChunks::Chunk& chunk)
    {
        if (item.count == 0)
            item.first = offset + chunk.first;
        item.count += chunk.count;
    }
    void End(std::vector<DrawItem>& into)
    {
        if (item.count > 0)
            into.push_back(item);
        item.count = 0;
    }
};

// One draw for each run of neighbouring chunks the camera sees. The runs keep their renderer's distance,
// so they take its place among the other draws: where land meets the sea at one depth, the same of the
// two wins as when the mesh is drawn whole.
void GlRenderer::AddChunks(const DrawItem& item, const std::vector<MeshChunks::Chunk>& chunks, size_t offset,
    const ViewCulling& culling, const MeshRenderer* detail, Vec3 eye)
{
    ChunkRun run(item, offset);
    for (const MeshChunks::Chunk& chunk : chunks) {
        const Bounds box = chunk.bounds.Transformed(item.model);
        if (culling.Sees(box) && !(detail && detail->HiddenFor(box, eye)))
            run.Extend(chunk);
        else
            run.End(items);
    }
    run.End(items);
}

// Cell by cell, the mesh's chunk or its stand-in's, by the nearest point of the two; each geometry's
// neighbouring drawn chunks make one draw.
void GlRenderer::AddChunksOrStandIn(const DrawItem& item, const std::vector<MeshChunks::Chunk>& chunks, size_t offset,
    const StandIn& far, int submesh, Vec3 eye, const ViewCulling& culling)
{
    ChunkRun near(item, offset);
    DrawItem standIn = item;
    standIn.geometry = far.uploaded.geometry;
    standIn.far = true;
    ChunkRun stand(standIn, far.mesh->AllTriangles().size());
    const auto& farChunks = far.uploaded.chunks->Of(submesh);
    for (size_t i = 0, j = 0; i < chunks.size() || j < farChunks.size();) {
        const uint32_t cell = std::min(i < chunks.size() ? chunks[i].cell : UINT32_MAX, j < farChunks.size() ? farChunks[j].cell : UINT32_MAX);
        const MeshChunks::Chunk* mine = i < chunks.size() && chunks[i].cell == cell ? &chunks[i++] : nullptr;
        const MeshChunks::Chunk* theirs = j < farChunks.size() && farChunks[j].cell == cell ? &farChunks[j++] : nullptr;
        Bounds box = (mine ? mine : theirs)->bounds.Transformed(item.model);
        if (mine && theirs)
            box.Encapsulate(theirs->bounds.Transformed(item.model));
        const bool useFar = far.renderer->FarFor(box, eye);
        const bool hidden = far.renderer->HiddenFor(box, eye);
        for (auto [chunk, run, wanted] : {std::tuple(mine, &near, !useFar && !hidden), std::tuple(theirs, &stand, useFar && !hidden)}) {
            if (!chunk)
                continue;
            if (wanted && culling.Sees(chunk->bounds.Transformed(item.model)))
                run->Extend(*chunk);
            else
                run->End(items);
        }
    }
    near.End(items);
    stand.End(items);
}

void GlRenderer::AddDynamic(const Renderer& renderer, size_t first, bool text, const Camera& camera)
{
    const size_t count = dynamicMesh.indices.size() - first;
    if (count == 0)
        return;
    const auto& slot = renderer.SharedMaterial();
    DrawItem item = MakeItem(slot ? *slot : *Material::Default(), renderer, camera);
    item.geometry = dynamicGeometry.get();
    item.first = first;
    item.count = count;
    item.dynamic = true;
    item.text = text;
    // Glyphs are coverage in alpha: they always blend.
    item.transparent = item.transparent || text;
    items.push_back(item);
}

// Each shown system with a material and live particles on the camera's layers: one item of camera-facing
// quads, double-sided, sorted by the system's node.
void GlRenderer::AddParticles(const Camera& camera)
{
    const Vec3 right = camera.GetNode().Right();
    const Vec3 up = camera.GetNode().Up();
    for (const ParticleSystem* system : Runtime::Get().FindObjectsOfType<ParticleSystem>()) {
        const Material* material = system->GetSettings().material.get();
        const int layer = system->Object().Layer();
        const bool onMask = layer >= 0 && layer < Layers::Count && (camera.CullingMask() >> layer & 1u) != 0;
        if (!material || system->ParticleCount() == 0 || !system->IsActiveAndEnabled() || !onMask)
            continue;
        const size_t first = dynamicMesh.indices.size();
        dynamicMesh.AppendParticles(*system, right, up);
        DrawItem item = MakeItem(*material, 0, system->GetNode().Position(), camera);
        item.geometry = dynamicGeometry.get();
        item.first = first;
        item.count = dynamicMesh.indices.size() - first;
        item.dynamic = true;
        items.push_back(item);
    }
}

void GlRenderer::Sort()
{
    // Opaque first, nearest first so hidden pixels fail the depth test early; then everything that
    // blends, farthest first, by queue and sorting order before distance.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.transparent != b.transparent)
            return !a.transparent;
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (!a.transparent)
            return a.distance < b.distance;
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
}

void GlRenderer::DrawItems(const Camera& camera)
{
    primed.clear();
    lastMaterial = nullptr;
    lastShader = nullptr;
    const Lights lights = Lights::Gather();
    glEnable(GL_DEPTH_TEST);
    const GlShader* inUse = nullptr;
    bool handedOver = false;
    for (const DrawItem& item : items) {
        // The solid geometry goes to the GPU before the rest is built: a tiling software renderer shades it
        // on its own threads meanwhile instead of after the whole frame is in.
        if (!handedOver && (item.transparent || item.queue > Material::GeometryQueue)) {
            glFlush();
            handedOver = true;
        }
        GlShader& shader = *item.shader;
        if (inUse != &shader) {
            shader.program.Use();
            inUse = &shader;
            if (std::find(primed.begin(), primed.end(), &shader) == primed.end())
                Prime(shader, camera, lights);
        }
        ApplyBlend(item);
        ApplyMaterial(shader, *item.material, item.text);
        shader.program.Set("uModel", item.model);
        shader.program.Set("uNormalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
        // A mirroring transform turns the winding round.
        glFrontFace(glm::determinant(glm::mat3(item.model)) < 0 ? GL_CCW : GL_CW);
        item.geometry->DrawTriangles(item.first, item.count);
        ++stats.drawCalls;
        stats.farDraws += item.far ? 1 : 0;
        stats.triangles += item.count / 3;
    }
    glFrontFace(GL_CW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void GlRenderer::Prime(GlShader& shader, const Camera& camera, const Lights& lights)
{
    GlProgram& p = shader.program;
    p.Set("uViewProjection", camera.ProjectionMatrix() * camera.ViewMatrix());
    p.Set("uCameraPosition", camera.GetNode().Position());
    p.Set("uTime", Time::time);
    p.Set("uAmbient", Rgb(ambient));
    p.Set("uDirectionalCount", lights.directional);
    p.SetArray("uLightDirection", lights.direction, lights.directional);
    p.SetArray("uLightColor", lights.color, lights.directional);
    p.Set("uPointCount", lights.points);
    p.SetArray("uPointPosition", lights.position, lights.points);
    p.SetArray("uPointColor", lights.pointColor, lights.points);
    p.SetArray("uPointRange", lights.range, lights.points);
    primed.push_back(&shader);
}

void GlRenderer::ApplyMaterial(GlShader& shader, const Material& material, bool text)
{
    if (lastMaterial == &material && lastMaterialVersion == material.Version() && lastShader == &shader && lastText == text)
        return;
    lastMaterial = &material;
    lastMaterialVersion = material.Version();
    lastShader = &shader;
    lastText = text;
    GlProgram& p = shader.program;
    // What a material leaves out draws as white, untextured.
    p.Set("_Color", Vec4(1));
    int unit = 0;
    bool mainBound = false;
    for (const auto& [name, value] : material.AllProperties()) {
        if (const float* f = std::get_if<float>(&value))
            p.Set(name, *f);
        else if (const Vec4* v = std::get_if<Vec4>(&value))
            p.Set(name, *v);
        else if (p.IsSampler(name)) {
            const bool main = name == "_MainTex";
            if (main && text)
                continue;
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, TextureFor(std::get<std::shared_ptr<Texture>>(value)));
            p.Set(name, unit++);
            mainBound = mainBound || main;
        }
    }
    if (!mainBound && p.IsSampler("_MainTex")) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, text ? textures->Get(textFont) : textures->White());
        p.Set("_MainTex", unit);
    }
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::ApplyBlend(const DrawItem& item)
{
    if (item.dynamic)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    if (!item.transparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (item.shader->blend == GlBlend::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

unsigned GlRenderer::TextureFor(const std::shared_ptr<Texture>& texture)
{
    // A render texture a camera draws is sampled straight from its framebuffer.
    if (const unsigned drawn = texture ? targets->ColorTexture(texture.get()) : 0)
        return drawn;
    return textures->Get(texture);
}

const GlRenderer::Baked* GlRenderer::Bake(const SkinnedMeshRenderer& renderer)
{
    Baked& entry = baked[&renderer];
    if (entry.owner.Get() != &renderer) {
        entry.owner = Handle<SkinnedMeshRenderer>(renderer);
        entry.mesh = std::make_shared<Mesh>(renderer.Name() + " (Baked)");
        entry.geometry = std::make_unique<GlGeometry>();
        entry.frame = -1;
    }
    // Once a frame, however many cameras see it. A baked copy carries its source's version, so it is
    // uploaded on every bake rather than by version.
    if (entry.frame != frame) {
        if (!renderer.BakeMesh(*entry.mesh) || entry.mesh->AllTriangles().empty())
            return nullptr;
        GlMeshCache::Upload(*entry.mesh, *entry.geometry);
        entry.frame = frame;
    }
    return &entry;
}

void GlRenderer::DrawInterface()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    interface->Draw(*textures, screenWidth, screenHeight);
    stats.uiQuads += interface->QuadCount();
    interfaceDrawn = true;
}

void GlRenderer::Sweep()
{
    meshes->Sweep();
    textures->Sweep();
    targets->Sweep();
    std::erase_if(baked, [](const auto& item) { return !item.second.owner; });
}

} // namespace engine
