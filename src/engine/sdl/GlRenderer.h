#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/render/MeshChunks.h"
#include "engine/sdl/DynamicMesh.h"
#include "engine/sdl/GlMeshCache.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Font;
class GlGeometry;
class GlRenderTargets;
class GlShaderLibrary;
class GlTextureCache;
class GlUiRenderer;
class Material;
class Mesh;
class MeshRenderer;
class Renderer;
class SkinnedMeshRenderer;
class Texture;
class ViewCulling;
struct GlShader;

// Draws the presentation model with OpenGL 3.3. It is the cameras' draw handler: each Camera::Render
// draws that camera's view (into its render texture when it has one), and Render finishes the frame
// with the interface. Needs a current context from Init to destruction.
class GlRenderer {
public:
    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        // Of drawCalls, those of far stand-ins.
        int farDraws = 0;
        // Of the scene's draws, not the interface's.
        size_t triangles = 0;
        int uiQuads = 0;
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the shaders and becomes the cameras' draw handler; false when a shader does not build.
    bool Init();
    // Finishes the frame on the screen of width × height pixels: Camera::RenderAll() unless a camera
    // drew to the screen since the last frame, then the interface, unless the UI camera drew it.
    void Render(int width, int height);

    // The light every lit shader adds before the scene's lights.
    Rgba Ambient() const { return ambient; }
    void SetAmbient(Rgba colour) { ambient = colour; }
    GlShaderLibrary& Shaders() { return *shaders; }
    const FrameStats& LastFrame() const { return lastFrame; }
    size_t CachedMeshCount() const;

private:
    struct DrawItem {
        const Material* material = nullptr;
        GlShader* shader = nullptr;
        const GlGeometry* geometry = nullptr;
        size_t first = 0;
        size_t count = 0;
        Mat4 model {1};
        float distance = 0;
        int queue = 0;
        int sortingOrder = 0;
        bool transparent = false;
        bool dynamic = false;
        bool text = false;
        bool far = false;
    };
    // A mesh renderer's far stand-in, uploaded.
    struct StandIn {
        const MeshRenderer* renderer = nullptr;
        const Mesh* mesh = nullptr;
        GlMeshCache::Uploaded uploaded;
    };
    struct Lights;
    // A skinned renderer's mesh as its bones pose it, baked and uploaded once a frame.
    struct Baked {
        Handle<SkinnedMeshRenderer> owner;
        std::shared_ptr<Mesh> mesh;
        std::unique_ptr<GlGeometry> geometry;
        int64_t frame = -1;
    };

    void DrawCamera(Camera& camera);
    void BeginScreen();
    void Clear(const Camera& camera);
    void Gather(const Camera& camera);
    // Drawn even where the camera's occluder hides it.
    bool SetsOwnDepth(const Renderer& renderer);
    void AddMesh(const Renderer& renderer, const Mesh& mesh, const GlMeshCache::Uploaded& uploaded, const Camera& camera,
        const ViewCulling& culling, const MeshRenderer* detail);
    struct ChunkRun;
    // detail, the mesh renderer whose hidden distance applies (none for a skinned mesh).
    void AddChunks(const DrawItem& item, const std::vector<MeshChunks::Chunk>& chunks, size_t offset,
        const ViewCulling& culling, const MeshRenderer* detail, Vec3 eye);
    void AddChunksOrStandIn(const DrawItem& item, const std::vector<MeshChunks::Chunk>& chunks, size_t offset,
        const StandIn& far, int submesh, Vec3 eye, const ViewCulling& culling);
    void AddDynamic(const Renderer& renderer, size_t first, bool text, const Camera& camera);
    void AddParticles(const Camera& camera);
    StandIn StandInOf(const MeshRenderer& renderer);
    DrawItem MakeItem(const Material& material, const Renderer& renderer, const Camera& camera) const;
    DrawItem MakeItem(const Material& material, int sortingOrder, Vec3 centre, const Camera& camera) const;
    void Sort();
    void DrawItems(const Camera& camera);
    void Prime(GlShader& shader, const Camera& camera, const Lights& lights);
    void ApplyMaterial(GlShader& shader, const Material& material, bool text);
    void ApplyBlend(const DrawItem& item);
    unsigned TextureFor(const std::shared_ptr<Texture>& texture);
    // Null when the renderer has no mesh.
    const Baked* Bake(const SkinnedMeshRenderer& renderer);
    void DrawInterface();
    void Sweep();

    std::unique_ptr<GlShaderLibrary> shaders;
    std::unique_ptr<GlMeshCache> meshes;
    std::unique_ptr<GlTextureCache> textures;
    std::unique_ptr<GlRenderTargets> targets;
    std::unique_ptr<GlUiRenderer> interface;
    std::unique_ptr<GlGeometry> dynamicGeometry;
    DynamicMesh dynamicMesh;
    std::shared_ptr<Font> textFont;
    std::vector<DrawItem> items;
    std::vector<const GlShader*> primed;
    std::unordered_map<const SkinnedMeshRenderer*, Baked> baked;
    const Material* lastMaterial = nullptr;
    uint64_t lastMaterialVersion = 0;
    const GlShader* lastShader = nullptr;
    bool lastText = false;
    Rgba ambient {0.35f, 0.37f, 0.42f, 1};
    FrameStats stats;
    FrameStats lastFrame;
    int screenWidth = 1;
    int screenHeight = 1;
    int64_t frame = 0;
    bool screenOpen = false;
    bool interfaceDrawn = false;
    bool installed = false;
};

} // namespace engine
