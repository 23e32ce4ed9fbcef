/*
 * Covers the data side of rendering with no real drawing: meshes, materials, textures, render
 * targets, skinned meshes, lines, text and lights, first built in code and then from content
 * files. Loaders keep what they loaded and return the same object again, which the tests check by
 * comparing pointers; the fixture empties those caches afterwards. Setters that refuse bad input
 * log an error and leave the old data and version alone. The version number is how a change to a
 * mesh, material or texture is noticed, so many tests compare it before and after. Skinned adds a
 * small rig of two bones for the deformation tests.
 */
#include "TestRuntime.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

#include <glm/ext/matrix_transform.hpp>

using namespace engine;

namespace {

void ExpectNear(Vec3 expected, Vec3 actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The tolerance is one step of an 8-bit channel, because colours may pass through bytes: 0.5 is
// stored as 127 or 128 and comes back slightly off.
void ExpectNear(Rgba expected, Rgba actual, float tolerance = 1.0f / 255)
{
    EXPECT_NEAR(expected.r, actual.r, tolerance);
    EXPECT_NEAR(expected.g, actual.g, tolerance);
    EXPECT_NEAR(expected.b, actual.b, tolerance);
    EXPECT_NEAR(expected.a, actual.a, tolerance);
}

// Rows of 100 points, so point 250 is at (50, 2, 0). Only the number of points matters to most
// callers.
std::vector<Vec3> Grid(size_t count)
{
    std::vector<Vec3> points(count);
    for (size_t i = 0; i < count; ++i)
        points[i] = Vec3(float(i % 100), float(i / 100), 0);
    return points;
}

class RenderModel : public TestRuntime {
protected:
    RenderModel() { Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine/render"); }
    // Meshes, materials and textures are cached by path and some tests register components, so
    // everything is reset to keep one test's content out of the next.
    ~RenderModel() override
    {
        Camera::Reset();
        Light::Reset();
        Material::Reset();
        Texture::Reset();
        Mesh::Reset();
        ComponentRegistry::Reset();
    }

    // A 2 x 2 square in the xy plane with positions and triangles only. Tests rely on the missing
    // normals and colours, and on the triangles using vertex 3.
    static std::shared_ptr<Mesh> Quad()
    {
        auto mesh = std::make_shared<Mesh>("quad");
        mesh->SetPositions({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        return mesh;
    }
};

// ---- Mesh

TEST_F(RenderModel, MeshRefusesMoreThan65000VerticesAndKeepsItsData)
{
    Mesh mesh("big");
    // Exactly the maximum is still accepted; one more, below, is refused.
    ASSERT_TRUE(mesh.SetPositions(Grid(Mesh::MaxVertices)));
    const uint64_t version = mesh.Version();

    Log::Capture cap;
    EXPECT_FALSE(mesh.SetPositions(Grid(65001)));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "65001"));
    EXPECT_EQ(Mesh::MaxVertices, mesh.VertexCount());
    // A refused call must not move the version, or the unchanged mesh would look changed.
    EXPECT_EQ(version, mesh.Version());
}

TEST_F(RenderModel, MeshAttributesMustMatchTheVertexCount)
{
    auto mesh = Quad();
    Log::Capture cap;
    // One normal and five uvs for four vertices: a list that is too short and one that is too long
    // are both refused, each with its own error.
    EXPECT_FALSE(mesh->SetNormals({{0, 0, 1}}));
    EXPECT_FALSE(mesh->SetUvs(std::vector<Vec2>(5)));
    EXPECT_EQ(2, cap.Count(LogLevel::Error));
    EXPECT_TRUE(mesh->Normals().empty());

    ASSERT_TRUE(mesh->SetColors32(std::vector<Rgba8>(4, Rgba8 {10, 20, 30, 40})));
    // Shrinking below a vertex the triangles use is refused; growing pads the colours with white.
    EXPECT_FALSE(mesh->SetPositions(Grid(3)));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "triangles use vertex 3"));
    ASSERT_TRUE(mesh->SetPositions(Grid(6)));
    ASSERT_EQ(6u, mesh->Colors32().size());
    EXPECT_EQ((Rgba8 {10, 20, 30, 40}), mesh->Colors32()[3]);
    EXPECT_EQ((Rgba8 {255, 255, 255, 255}), mesh->Colors32()[5]);
    // An empty list is the one exception to the length rule: it removes the attribute.
    EXPECT_TRUE(mesh->SetColors32({}));
    EXPECT_FALSE(mesh->HasColors());
}

TEST_F(RenderModel, SubmeshesAreRunsOfOneIndexList)
{
    Mesh mesh;
    mesh.SetPositions(Grid(6));
    // Filling submesh 1 first creates an empty submesh 0 before it.
    ASSERT_TRUE(mesh.SetTriangles({3, 4, 5}, 1));
    EXPECT_EQ(2, mesh.SubmeshCount());
    EXPECT_TRUE(mesh.Triangles(0).empty());

    // Filling submesh 0 afterwards moves submesh 1 along the shared list.
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2, 2, 1, 0}, 0));
    EXPECT_EQ((std::vector<uint32_t> {0, 1, 2, 2, 1, 0, 3, 4, 5}), mesh.AllTriangles());
    EXPECT_EQ((std::vector<uint32_t> {3, 4, 5}), mesh.Triangles(1));
    // The start counts indices in the shared list, and the six of submesh 0 now come first.
    EXPECT_EQ(6u, mesh.GetSubmesh(1).start);
    EXPECT_EQ(3u, mesh.GetSubmesh(1).count);
    EXPECT_TRUE(mesh.Triangles(7).empty());

    Log::Capture cap;
    // Two indices are no whole triangle, and index 6 is past the last of six vertices. Both calls
    // leave the nine indices as they were.
    EXPECT_FALSE(mesh.SetTriangles({0, 1}, 0));
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 6}, 0));
    EXPECT_EQ(2, cap.Count(LogLevel::Error));
    EXPECT_EQ(9u, mesh.AllTriangles().size());

    // Lowering the count drops the last run from the shared list.
    mesh.SetSubmeshCount(1);
    EXPECT_EQ((std::vector<uint32_t> {0, 1, 2, 2, 1, 0}), mesh.AllTriangles());
}

TEST_F(RenderModel, BoundsAndNormalsFollowTheGeometry)
{
    auto mesh = Quad();
    ExpectNear(Vec3(0), mesh->Bounds().center);
    // Extents are half the size, so the 2 x 2 square gives 1 and 1.
    ExpectNear(Vec3(1, 1, 0), mesh->Bounds().extents);

    // Clockwise seen from -z, so the quad faces a camera looking along +z.
    const uint64_t before = mesh->Version();
    mesh->RecalculateNormals();
    EXPECT_GT(mesh->Version(), before);
    for (const Vec3& n : mesh->Normals())
        ExpectNear(Vec3(0, 0, -1), n);

    mesh->Clear();
    EXPECT_EQ(0u, mesh->VertexCount());
    EXPECT_EQ(0, mesh->SubmeshCount());
    EXPECT_EQ("quad", mesh->Name());
    // Clearing empties the geometry but still counts as a change, so the version moves on and does
    // not start again.
    EXPECT_GT(mesh->Version(), before);
}

TEST_F(RenderModel, MeshFilesLoadOnceAndReportTheirFaults)
{
    const auto quad = Mesh::Load("meshes/Quad");
    ASSERT_TRUE(quad);
    EXPECT_EQ("Quad", quad->Name());
    EXPECT_EQ(4u, quad->VertexCount());
    EXPECT_EQ(2, quad->SubmeshCount());
    // The file's second submesh keeps its own triangle, with indices that count from the start of
    // the vertex list.
    EXPECT_EQ((std::vector<uint32_t> {0, 2, 3}), quad->Triangles(1));
    ExpectNear(Rgba {0, 1, 0, 1}, quad->Colors()[1]);
    ExpectNear(Vec3(0, 0, -1), quad->Normals()[0]); // computed, the file has none
    EXPECT_EQ(quad, Mesh::Load("meshes/Quad"));

    Log::Capture cap;
    EXPECT_FALSE(Mesh::Load("meshes/Nothing"));
    EXPECT_FALSE(Mesh::Parse(R"({"positions": [0, 0]})", "odd"));
    EXPECT_FALSE(Mesh::Parse(R"({"positions": [0, 0, 0], "submeshes": [[0, 0, 1]]})", "bad index"));
    EXPECT_FALSE(Mesh::Parse(R"({"vertices": []})", "unknown"));
    // One error for each of the four calls: a file that is not there, two numbers where positions
    // need three, index 1 with a single vertex, and a key that is not known.
    EXPECT_EQ(4, cap.Count(LogLevel::Error));
    EXPECT_TRUE(cap.Contains("'vertices'"));
}

TEST_F(RenderModel, HostileMeshFilesAreRangeErrors)
{
    Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine");
    const struct {
        const char* path;
        const char* error;
    } cases[] {
        {"hostile/HugeBone", "bone index 10000000000"},
        {"hostile/WrappingTriangle", "index 4294967296 out of range for 3 vertices"},
        {"hostile/NumberName", "'name' must be a text"},
        {"hostile/HugePosition", "'positions' holds 1e+93, beyond the range of a float"},
    };
    for (const auto& c : cases) {
        Log::Capture capture;
        EXPECT_FALSE(Mesh::Load(c.path)) << c.path;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.error)) << c.path;
        // The eight characters cut off are "hostile/", since the message gives only the file's own
        // name.
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "Mesh '" + std::string(c.path).substr(8) + "'")) << c.path;
    }
    Log::Capture capture;
    EXPECT_FALSE(Mesh::Parse(R"({"positions": [0, 0, 0], "boneWeights": [-1, 1, 0, 0, 0, 0, 0, 0]})", "negative"));
    EXPECT_FALSE(Mesh::Parse(R"({"positions": [0, 0, 0], "boneWeights": [0.5, 1, 0, 0, 0, 0, 0, 0]})", "fraction"));
    // A bone index goes up to 65535, the largest 16-bit value. The two calls before it show that a
    // negative or broken number is refused, not cast to some other bone.
    EXPECT_TRUE(Mesh::Parse(R"({"positions": [0, 0, 0], "boneWeights": [65535, 1, 0, 0, 0, 0, 0, 0]})", "last bone"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

// ---- Material

TEST_F(RenderModel, MaterialPropertiesAreSetAndReadByName)
{
    Material m("AvatarShader", "avatar");
    m.SetColor("_Color", Rgba {1, 0.5f, 0, 1});
    m.SetFloat("_Opacity", 0.25f);
    m.SetVector("_SunPos", Vec4(1, 2, 3, 0));
    const auto texture = std::make_shared<Texture>(2, 2);
    m.SetTexture("_MainTex", texture);

    // Color() and MainTexture() are shortcuts for the properties "_Color" and "_MainTex".
    ExpectNear(Rgba {1, 0.5f, 0, 1}, m.Color());
    EXPECT_EQ(0.25f, m.GetFloat("_Opacity"));
    EXPECT_EQ(Vec4(1, 2, 3, 0), m.GetVector("_SunPos"));
    EXPECT_EQ(texture, m.MainTexture());
    // Colours and vectors are one kind of value.
    EXPECT_EQ(Vec4(1, 0.5f, 0, 1), m.GetVector("_Color"));
    ExpectNear(Rgba {1, 2, 3, 0}, m.GetColor("_SunPos"));
    // Absent names, and names of another kind, read as zero.
    EXPECT_TRUE(m.HasProperty("_Opacity"));
    EXPECT_FALSE(m.HasProperty("_Progress"));
    EXPECT_EQ(0.0f, m.GetFloat("_Progress"));
    // Asking for the wrong kind gives the zero of the kind asked for; nothing is converted.
    EXPECT_EQ(0.0f, m.GetFloat("_Color"));
    ExpectNear(Rgba {0, 0, 0, 0}, m.GetColor("_Opacity"));
    EXPECT_FALSE(m.GetTexture("_SunPos"));

    const uint64_t version = m.Version();
    m.SetFloat("_Opacity", 1);
    EXPECT_GT(m.Version(), version);
}

TEST_F(RenderModel, MaterialFilesLoadOnceWithTheirTextures)
{
    const auto globe = Material::Load("materials/Globe");
    EXPECT_EQ("Globe", globe->Name());
    EXPECT_EQ("Unlit/Transparent", globe->Shader());
    EXPECT_EQ(3000, globe->RenderQueue());
    ExpectNear(Rgba {1, 0.5f, 0.25f, 1}, globe->Color());
    ExpectNear(Rgba {1, 1, 0.9f, 0.5f}, globe->GetColor("_SunColor"));
    EXPECT_EQ(0.75f, globe->GetFloat("_Opacity"));
    EXPECT_EQ(Vec4(1, 2, 3, 0), globe->GetVector("_SunPos"));
    ASSERT_TRUE(globe->MainTexture());
    EXPECT_EQ(2, globe->MainTexture()->Width());
    // The second load returns the same material, so a change made through one pointer is seen by
    // everyone who loaded it.
    EXPECT_EQ(globe, Material::Load("materials/Globe"));
}

TEST_F(RenderModel, MaterialFaultsAreLoggedAndFallBack)
{
    Log::Capture cap;
    const auto missing = Material::Load("materials/Nothing");
    // The fallback is the shared default material and not null, so callers can use the result
    // without a check.
    EXPECT_EQ(Material::Default(), missing);
    EXPECT_EQ("Standard", missing->Shader());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "materials/Nothing"));

    cap.Clear();
    const auto broken = Material::Load("materials/Broken");
    // Faults cost one property each: the shader and "_Tint" are kept, the three bad entries are
    // left out and logged one by one.
    EXPECT_EQ("Vertex Color Only", broken->Shader());
    EXPECT_TRUE(broken->HasProperty("_Tint"));
    EXPECT_FALSE(broken->HasProperty("_Color"));
    EXPECT_FALSE(broken->HasProperty("_Opacity"));
    EXPECT_EQ(3, cap.Count(LogLevel::Error));
    EXPECT_TRUE(cap.Contains("'_Color'"));
    EXPECT_TRUE(cap.Contains("'_Opacity'"));
    EXPECT_TRUE(cap.Contains("'shininess'"));
}

TEST_F(RenderModel, RendererInstancesAreIndependentOfTheSharedMaterial)
{
    const auto shared = Material::Load("materials/Globe");
    auto& a = SceneObject::Create("A").AddComponent<MeshRenderer>();
    auto& b = SceneObject::Create("B").AddComponent<MeshRenderer>();
    // The same material fills both slots, to show that each slot gets an instance of its own.
    a.SetSharedMaterials({shared, shared});
    b.SetSharedMaterial(shared);

    // The first ask copies the shared material and puts the copy in slot 0. From then on the
    // shared getter returns the copy as well.
    const auto own = a.GetMaterial();
    ASSERT_TRUE(own);
    EXPECT_NE(shared, own);
    EXPECT_EQ("Globe (Instance)", own->Name());
    EXPECT_EQ(own, a.GetMaterial());
    EXPECT_EQ(own, a.SharedMaterial());
    ASSERT_EQ(2u, a.Materials().size());
    // Asking for all materials makes the instance for slot 1 too, and leaves the one in slot 0 as
    // it is.
    EXPECT_NE(own, a.Materials()[1]);

    own->SetColor(Rgba {0, 0, 1, 1});
    ExpectNear(Rgba {1, 0.5f, 0.25f, 1}, shared->Color());
    ExpectNear(Rgba {1, 0.5f, 0.25f, 1}, b.SharedMaterial()->Color());
    ExpectNear(Rgba {1, 0.5f, 0.25f, 1}, a.Materials()[1]->Color());
    // The copy has its own properties but points to the same texture.
    EXPECT_EQ(shared->MainTexture(), own->MainTexture());

    // A shared material set again is shared until the next ask.
    a.SetSharedMaterial(shared);
    EXPECT_EQ(shared, a.SharedMaterial());
    // Setting the shared material dropped the old instance, so this ask makes a new one.
    EXPECT_NE(own, a.GetMaterial());
}

// ---- Texture and image

TEST_F(RenderModel, BilinearSamplingBlendsNeighboursAndHonoursTheWrapMode)
{
    Texture t(2, 1);
    t.SetPixel(0, 0, Rgba {0, 0, 0, 1});
    t.SetPixel(1, 0, Rgba {1, 1, 1, 1});
    struct Case {
        float u;
        Texture::WrapMode wrap;
        float grey;
    };
    // With two pixels the centres are at u 0.25 and 0.75, and the sample position is u x 2 - 0.5.
    // At u 0 that is -0.5, halfway between pixel -1 and pixel 0: clamping turns -1 into 0 and
    // gives black, repeating turns it into pixel 1 and gives 0.5. At u 1.25 it is 2, which wraps
    // to pixel 0.
    const Case cases[] = {
        {0.25f, Texture::WrapMode::Clamp, 0},     // centre of pixel 0
        {0.75f, Texture::WrapMode::Clamp, 1},     // centre of pixel 1
        {0.5f, Texture::WrapMode::Clamp, 0.5f},   // between them
        {0.0f, Texture::WrapMode::Clamp, 0},      // edge clamps to pixel 0
        {0.0f, Texture::WrapMode::Repeat, 0.5f},  // edge blends with the far side
        {1.25f, Texture::WrapMode::Repeat, 0},    // wraps round to pixel 0
        {-0.25f, Texture::WrapMode::Repeat, 1},   // wraps round to pixel 1
    };
    for (const Case& c : cases) {
        t.SetWrap(c.wrap);
        EXPECT_NEAR(c.grey, t.GetPixelBilinear(c.u, 0.5f).r, 1e-3f) << "u " << c.u;
        EXPECT_NEAR(1, t.GetPixelBilinear(c.u, 0.5f).a, 1e-3f);
    }
    t.SetWrap(Texture::WrapMode::Repeat);
    // Both coordinates are outside the 2 x 1 picture. Repeating takes (-1, 5) to (1, 0), the white
    // pixel; clamping takes it to (0, 0), the black one.
    ExpectNear(Rgba {1, 1, 1, 1}, t.GetPixel(-1, 5));
    t.SetWrap(Texture::WrapMode::Clamp);
    ExpectNear(Rgba {0, 0, 0, 1}, t.GetPixel(-1, 5));
}

TEST_F(RenderModel, PixelsRoundTripThroughPngWithTheBottomRowFirst)
{
    // The fixture was written top row first: red, green over blue, white.
    const auto corners = Texture::Load("textures/corners");
    ASSERT_EQ(2, corners->Width());
    // Decoding turns the rows round, so (0, 0) is the lower left pixel, blue, and red is at y 1.
    ExpectNear(Rgba {0, 0, 1, 1}, corners->GetPixel(0, 0));
    ExpectNear(Rgba {1, 1, 1, 1}, corners->GetPixel(1, 0));
    ExpectNear(Rgba {1, 0, 0, 1}, corners->GetPixel(0, 1));
    ExpectNear(Rgba {0, 1, 0, 1}, corners->GetPixel(1, 1));
    EXPECT_EQ(corners, Texture::Load("textures/corners"));

    // Red changes with x, green with y and alpha is below 255, so a flipped row, a swapped axis or
    // colour lost through alpha would show in the comparison.
    Image image(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.Set(x, y, Rgba8 {uint8_t(x * 80), uint8_t(y * 200), 7, uint8_t(100 + x)});
    const auto decoded = Image::Decode(image.EncodePng());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(3, decoded->Width());
    EXPECT_EQ(image.Pixels(), decoded->Pixels());

    Texture copy(1, 1);
    // Loading also replaces the size: the 1 x 1 texture becomes 2 x 2.
    ASSERT_TRUE(copy.LoadImage(corners->EncodeToPng()));
    EXPECT_EQ(corners->GetPixels32(), copy.GetPixels32());
}

TEST_F(RenderModel, UndecodableOrMissingPicturesAreReported)
{
    Log::Capture cap;
    EXPECT_FALSE(Image::Decode("not a picture"));
    Texture t(1, 1, Rgba8 {1, 2, 3, 4});
    const uint64_t version = t.Version();
    EXPECT_FALSE(t.LoadImage("GIF89a broken"));
    // A picture that fails to decode leaves both the pixels and the version alone.
    EXPECT_EQ((Rgba8 {1, 2, 3, 4}), t.GetPixels32()[0]);
    EXPECT_EQ(version, t.Version());
    EXPECT_EQ(2, cap.Count(LogLevel::Error));

    cap.Clear();
    // Find is the quiet way to ask and returns null with nothing logged; Load warns and hands out
    // a magenta placeholder, so its caller has something to draw.
    EXPECT_FALSE(Texture::Find("images/nothing"));
    EXPECT_TRUE(cap.Lines().empty());
    const auto placeholder = Texture::Load("images/nothing");
    EXPECT_EQ("images/missing", placeholder->Name());
    ExpectNear(Rgba {1, 0, 1, 1}, placeholder->GetPixel(0, 0));
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "images/nothing"));
}

TEST_F(RenderModel, PixelWritesNeedOneValuePerPixelAndApplyBumpsTheVersion)
{
    Texture t(2, 2);
    Log::Capture cap;
    EXPECT_FALSE(t.SetPixels(std::vector<Rgba>(3)));
    EXPECT_EQ(1, cap.Count(LogLevel::Error));
    ASSERT_TRUE(t.SetPixels(std::vector<Rgba>(4, Rgba {0, 1, 0, 1})));
    ExpectNear(Rgba {0, 1, 0, 1}, t.GetPixels()[3]);

    const uint64_t version = t.Version();
    // The version is what tells that pixels changed, and Apply moves it on after a batch of
    // writes.
    t.Apply();
    EXPECT_GT(t.Version(), version);
    ASSERT_TRUE(t.Reinitialize(8, 4));
    EXPECT_EQ(32u, t.GetPixels32().size());
    // A new size discards the old contents and starts with transparent black.
    EXPECT_EQ((Rgba8 {0, 0, 0, 0}), t.GetPixels32()[0]);
}

TEST_F(RenderModel, ResizeScalesASourceRectangle)
{
    Image ramp(4, 2);
    for (int x = 0; x < 4; ++x) {
        ramp.Set(x, 0, Rgba8 {uint8_t(x * 60), 0, 0, 255});
        ramp.Set(x, 1, Rgba8 {uint8_t(x * 60), 255, 0, 255});
    }
    // Halving blends pixel pairs.
    const Image half = ramp.Resized(2, 1);
    ASSERT_EQ(2, half.Width());
    // Red runs 0, 60, 120, 180, so the pairs average to 30 and 150. Green averages 0 and 255 to
    // 127.5, hence the tolerance of 1.
    EXPECT_EQ(30, half.At(0, 0).r);
    EXPECT_EQ(150, half.At(1, 0).r);
    EXPECT_NEAR(128, half.At(0, 0).g, 1);

    // The right half of the bottom row, doubled; edges clamp inside the rectangle.
    const Image part = ramp.Resized(4, 1, Image::Region {2, 0, 2, 1});
    // Target pixel x samples the region at (x + 0.5) / 2 - 0.5, which gives -0.25, 0.25, 0.75 and
    // 1.25. The outer two clamp to 120 and 180 and never reach the 60 to the left of the region;
    // the inner two are 120 + 15 and 120 + 45.
    const uint8_t expected[] = {120, 135, 165, 180};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(expected[x], part.At(x, 0).r) << x;
    EXPECT_EQ(0, part.At(0, 0).g);

    const Image nearest = ramp.Resized(2, 2, false);
    // Without blending one source pixel is taken as it is: columns 1 and 3, with 60 and 180.
    EXPECT_EQ(60, nearest.At(0, 0).r);
    EXPECT_EQ(180, nearest.At(1, 1).r);

    Log::Capture cap;
    // A region outside the picture and a width of 0 both give an empty image and an error.
    EXPECT_TRUE(ramp.Resized(2, 2, Image::Region {9, 9, 2, 2}).Empty());
    EXPECT_TRUE(ramp.Resized(0, 2).Empty());
    EXPECT_EQ(2, cap.Count(LogLevel::Error));
}

// ---- Render texture and rendering on demand

TEST_F(RenderModel, RenderingClearsTheTargetAndReadsBack)
{
    auto& camera = SceneObject::Create("Capture").AddComponent<Camera>();
    const auto target = std::make_shared<RenderTexture>(4, 2);
    camera.SetTargetTexture(target);
    camera.SetClearFlags(Camera::ClearFlags::SolidColor);
    camera.SetBackgroundColor(Rgba {0, 0.5f, 1, 1});
    std::vector<std::string> order;
    camera.AddPreRender([&](Camera& c) {
        EXPECT_EQ(&camera, &c);
        order.push_back("pre");
    });
    // Takes the place of the real drawing, so the order of the calls can be recorded. The handler
    // captures locals of this test and must not be called after it ends.
    Camera::SetDrawHandler([&](Camera&) { order.push_back("draw"); });

    camera.Render();
    // Pre-render calls come first, so they can still change what is about to be drawn.
    EXPECT_EQ((std::vector<std::string> {"pre", "draw"}), order);
    EXPECT_EQ(1, camera.RenderCount());
    ExpectNear(Rgba {0, 0.5f, 1, 1}, target->GetPixel(3, 1));

    Texture icon(3, 3, Rgba8 {9, 9, 9, 9});
    // The block of 2 x 2 is placed at (2, 2) of a 3 x 3 picture, where only one pixel fits. The
    // rest is cut off and the call still succeeds.
    ASSERT_TRUE(target->ReadPixels(icon, Image::Region {2, 0, 2, 2}, 2, 2));
    ExpectNear(Rgba {0, 0.5f, 1, 1}, icon.GetPixel(2, 2));
    EXPECT_EQ((Rgba8 {9, 9, 9, 9}), icon.GetPixels32()[0]); // outside the copied corner

    Log::Capture cap;
    // At (5, 5) nothing would land in the picture, and that is an error.
    EXPECT_FALSE(target->ReadPixels(icon, Image::Region {0, 0, 2, 2}, 5, 5));
    EXPECT_EQ(1, cap.Count(LogLevel::Error));

    // Depth-only cameras leave what was there.
    target->Clear(Rgba {1, 0, 0, 1});
    camera.SetClearFlags(Camera::ClearFlags::Depth);
    camera.Render();
    ExpectNear(Rgba {1, 0, 0, 1}, target->GetPixel(0, 0));
}

TEST_F(RenderModel, AClearIsSkippedOnlyWhileNothingChangedTheTarget)
{
    RenderTexture target(4, 2);
    target.Clear(Rgba {0, 0, 1, 1});
    const uint64_t cleared = target.Version();
    target.Clear(Rgba {0, 0, 1, 1});
    EXPECT_EQ(target.Version(), cleared) << "the same clear again changes nothing, so nothing is uploaded";

    target.SetPixel(1, 1, Rgba {1, 1, 1, 1});
    // Writing pixels makes the remembered clear out of date. If it were still trusted, the same
    // clear below would be skipped and the white pixel would stay.
    target.Apply();
    target.Clear(Rgba {0, 0, 1, 1});
    ExpectNear(Rgba {0, 0, 1, 1}, target.GetPixel(1, 1));

    target.Clear(Rgba {0, 1, 0, 1});
    ExpectNear(Rgba {0, 1, 0, 1}, target.GetPixel(3, 0));
    // A clear to another colour does change the target, so the version has to rise.
    EXPECT_GT(target.Version(), cleared);
}

// ---- Skinned meshes

class Skinned : public RenderModel {
protected:
    // Model/ { Body (the renderer), metarig/Bone/arm }; vertex 0 follows Bone, vertex 1 the arm.
    Skinned()
        : model(SceneObject::Create("Model")), body(SceneObject::Create("Body", &model.GetNode())),
          rig(SceneObject::Create("metarig", &model.GetNode())), bone(SceneObject::Create("Bone", &rig.GetNode())),
          arm(SceneObject::Create("arm", &bone.GetNode()))
    {
        // Puts the arm one unit along x from the bone, which is the offset that its bind pose
        // below takes away again.
        arm.GetNode().SetLocalPosition(Vec3(1, 0, 0));
        mesh = std::make_shared<Mesh>("body");
        mesh->SetPositions({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}});
        mesh->SetTriangles({0, 2, 1});
        // toBone sets no bone index and so relies on the default being bone 0.
        Mesh::BoneWeight toBone, toArm;
        toBone.weight = {1, 0, 0, 0};
        toArm.bone = {1, 0, 0, 0};
        toArm.weight = {1, 0, 0, 0};
        mesh->SetBoneWeights({toBone, toArm, toBone});
        // Bind poses: the inverse of each bone's transform when the mesh was modelled.
        mesh->SetBindPoses({Mat4(1), glm::translate(Mat4(1), Vec3(-1, 0, 0))});
        renderer = &body.AddComponent<SkinnedMeshRenderer>();
        renderer->SetSharedMesh(mesh);
        // The order of this list is what the bone indices and the bind poses refer to: 0 is Bone
        // and 1 is arm. Paths are given from Model, the parent of the body.
        renderer->SetBones({renderer->FindBone("metarig/Bone"), renderer->FindBone("metarig/Bone/arm")});
    }

    // Members are initialised in the order declared here, and each object takes its parent from
    // one above it, so the order has to stay.
    SceneObject& model;
    SceneObject& body;
    SceneObject& rig;
    SceneObject& bone;
    SceneObject& arm;
    std::shared_ptr<Mesh> mesh;
    SkinnedMeshRenderer* renderer;
};

TEST_F(Skinned, VertexColourRewritesReachEverySharerAndBumpTheVersion)
{
    auto& twin = SceneObject::Create("Twin").AddComponent<SkinnedMeshRenderer>();
    twin.SetSharedMesh(mesh);
    const uint64_t version = mesh->Version();

    // The colour is written into the shared mesh itself, not into a copy for this renderer, so the
    // twin sees it too.
    ASSERT_TRUE(renderer->SetVertexColor(1, Rgba {0.8f, 0.6f, 0.4f, 1}));
    EXPECT_GT(mesh->Version(), version);
    ExpectNear(Rgba {0.8f, 0.6f, 0.4f, 1}, twin.SharedMesh()->Colors()[1]);
    ExpectNear(Rgba {1, 1, 1, 1}, twin.SharedMesh()->Colors()[0]); // a mesh without colours starts white
    // The mesh has vertices 0 to 2, so 3 is refused, and so is a renderer without a mesh.
    EXPECT_FALSE(renderer->SetVertexColor(3, Rgba {}));
    EXPECT_FALSE(SceneObject::Create("Bare").AddComponent<SkinnedMeshRenderer>().SetVertexColor(0, Rgba {}));
}

TEST_F(Skinned, BonesDeformTheMeshAndTheBounds)
{
    EXPECT_EQ(&arm.GetNode(), renderer->FindBone("metarig/Bone/arm"));
    EXPECT_FALSE(renderer->FindBone("metarig/Bone/leg"));

    // In the bind pose the baked mesh is the mesh.
    Mesh baked;
    ASSERT_TRUE(renderer->BakeMesh(baked));
    ExpectNear(Vec3(2, 0, 0), baked.Positions()[1]);

    // Turning the arm 90 degrees about z swings the vertex weighted to it from +x to +y.
    arm.GetNode().SetLocalRotation(math::Euler(0, 0, 90));
    ASSERT_TRUE(renderer->BakeMesh(baked));
    ExpectNear(Vec3(0, 0, 0), baked.Positions()[0]);
    // The bind pose takes (2, 0, 0) to (1, 0, 0) as seen from the arm, the turn makes it (0, 1,
    // 0), and the arm's place at (1, 0, 0) gives (1, 1, 0).
    ExpectNear(Vec3(1, 1, 0), baked.Positions()[1]);
    // Baking writes to the mesh passed in and leaves the shared one in its bind pose.
    EXPECT_EQ(mesh->Positions()[1], Vec3(2, 0, 0));

    // Baked positions are relative to the body while the bounds are in the world, so with the
    // model moved the points have to be transformed before they are compared.
    model.GetNode().SetPosition(Vec3(10, 0, 0));
    ASSERT_TRUE(renderer->BakeMesh(baked));
    const Bounds world = renderer->WorldBounds();
    for (const Vec3& p : baked.Positions())
        EXPECT_TRUE(world.Contains(body.GetNode().TransformPoint(p))) << p.x << "," << p.y;
}

TEST_F(Skinned, VisibilityToACameraNeedsDrawingLayerAndView)
{
    EXPECT_FALSE(renderer->IsVisible()); // no camera yet
    auto& eye = SceneObject::Create("Eye");
    eye.GetNode().SetPosition(Vec3(0, 0, -10));
    const auto& camera = eye.AddComponent<Camera>();
    EXPECT_TRUE(renderer->IsVisibleTo(camera));
    EXPECT_TRUE(renderer->IsVisible());

    renderer->SetDrawing(false);
    EXPECT_FALSE(renderer->IsVisibleTo(camera));
    renderer->SetDrawing(true);

    body.SetLayer(Layers::NameToLayer("UI3D"));
    // The camera now draws only the default layer, which no longer includes the body.
    eye.GetComponent<Camera>()->SetCullingMask(Layers::Mask({"Default"}));
    EXPECT_FALSE(renderer->IsVisibleTo(camera));
    body.SetLayer(0);

    // The camera is at z -10 and looks along +z, so z -20 is behind it.
    model.GetNode().SetPosition(Vec3(0, 0, -20)); // behind the camera
    EXPECT_FALSE(renderer->IsVisibleTo(camera));
}

TEST_F(RenderModel, SkinnedContentResolvesBonePathsFromTheModelRoot)
{
    // Component types have to be registered before content that names them is built.
    RegisterRenderComponents();
    Log::Capture cap;
    SceneObject* character = Resources::Instantiate("templates/Character");
    ASSERT_TRUE(character);
    EXPECT_EQ(1, cap.Count(LogLevel::Error));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "metarig/Bone/tail"));

    auto* body = character->GetNode().Find("Body")->Object().GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(body && body->SharedMesh());
    Node* arm = character->GetNode().Find("metarig/Bone/arm");
    EXPECT_EQ(character->GetNode().Find("metarig/Bone"), body->RootBone());
    // A bone that cannot be found keeps its slot as null. Leaving it out would shift the bones
    // after it away from the indices in the weights.
    EXPECT_EQ((std::vector<Node*> {body->RootBone(), arm, nullptr}), body->Bones());

    // The file's weights and bind poses bend the second vertex with the arm.
    arm->SetLocalRotation(math::Euler(0, 0, 90));
    Mesh baked;
    ASSERT_TRUE(body->BakeMesh(baked));
    ExpectNear(Vec3(1, 1, 0), baked.Positions()[1]);
    ExpectNear(Vec3(0, 1, 0), baked.Positions()[2]);
}

// ---- Lines, text, lights

TEST_F(RenderModel, LinePointsAppendOneAtATime)
{
    auto& line = SceneObject::Create("Trail").AddComponent<LineRenderer>();
    line.SetWidth(0.2f);
    line.AddPoint(Vec3(0, 0, 0));
    line.AddPoint(Vec3(4, 2, 0));
    EXPECT_EQ(2u, line.PositionCount());
    // Only existing points can be set; index 2 is one past the end, and AddPoint is the way to
    // grow.
    EXPECT_FALSE(line.SetPosition(2, Vec3(1)));
    line.AddPoint(Vec3(4, 2, -2));
    EXPECT_EQ(Vec3(4, 2, -2), line.Positions()[2]);

    const Bounds box = line.WorldBounds();
    // Half the width, 0.1, is added on every side of the points, in z as well.
    ExpectNear(Vec3(-0.1f, -0.1f, -2.1f), box.Min());
    ExpectNear(Vec3(4.1f, 2.1f, 0.1f), box.Max());

    line.GetNode().SetPosition(Vec3(10, 0, 0));
    line.SetUseWorldSpace(false);
    // Points now count from the node, so its offset of 10 is added: 4 + 0.1 + 10 is 14.1.
    ExpectNear(Vec3(14.1f, 2.1f, 0.1f), line.WorldBounds().Max());
    line.SetPositionCount(1);
    EXPECT_EQ(1u, line.PositionCount());
}

TEST_F(RenderModel, TextMeshMeasuresCharactersNotBytes)
{
    auto& text = SceneObject::Create("Label").AddComponent<TextMesh>();
    text.SetFontSize(20);
    text.SetCharacterSize(0.5f);
    text.SetText("Zürich\nRome");
    EXPECT_EQ(1.0f, text.LineHeight());
    // The longer line has six characters, though the ü takes two bytes in UTF-8. Each is half a
    // line height wide, so the width is 3, and two lines make the height 2.
    EXPECT_EQ(Vec2(3, 2), text.Size());

    struct Case {
        TextMesh::Anchor anchor;
        Vec3 min;
    };
    // The anchor names the point of the 3 x 2 box that sits at the origin: with the upper left
    // there, the box hangs down to y -2; with the lower right, it reaches back to x -3.
    const Case cases[] = {
        {TextMesh::Anchor::UpperLeft, {0, -2, 0}},
        {TextMesh::Anchor::MiddleCenter, {-1.5f, -1, 0}},
        {TextMesh::Anchor::LowerRight, {-3, 0, 0}},
    };
    for (const Case& c : cases) {
        text.SetAnchor(c.anchor);
        ExpectNear(c.min, text.LocalBounds().Min());
        ExpectNear(c.min + Vec3(3, 2, 0), text.LocalBounds().Max());
    }
}

TEST_F(RenderModel, LightsAreListedWhileShown)
{
    auto& sun = SceneObject::Create("Sun").AddComponent<Light>();
    auto& lamp = SceneObject::Create("Lamp").AddComponent<Light>();
    lamp.SetType(Light::Type::Point);
    EXPECT_EQ((std::vector<Light*> {&sun, &lamp}), Light::AllLights());

    sun.SetEnabled(false);
    // A disabled light leaves the list at once, and one whose object is destroyed is gone after
    // the step.
    EXPECT_EQ((std::vector<Light*> {&lamp}), Light::AllLights());
    SceneObject::Destroy(lamp.Object());
    Step();
    EXPECT_TRUE(Light::AllLights().empty());
}

// ---- Content

TEST_F(RenderModel, ComponentsAreBuiltFromContent)
{
    RegisterRenderComponents();
    Log::Capture cap;
    SceneObject* rig = Resources::Instantiate("templates/Rig");
    ASSERT_TRUE(rig);
    EXPECT_EQ(0, cap.Count(LogLevel::Error)) << (cap.Lines().empty() ? "" : cap.Lines().front().text);

    const Camera* camera = Camera::Main();
    ASSERT_TRUE(camera);
    EXPECT_EQ("Eye", camera->Object().Name());
    EXPECT_EQ(40, camera->FieldOfView());
    EXPECT_EQ(0.5f, camera->NearClip());
    EXPECT_EQ(50, camera->FarClip());
    EXPECT_EQ(2, camera->Depth());
    EXPECT_EQ(Layers::Mask({"Default", "UI3D"}), camera->CullingMask());
    EXPECT_EQ(Camera::ClearFlags::SolidColor, camera->GetClearFlags());
    ASSERT_TRUE(camera->TargetTexture());
    // The aspect comes from the target texture named in the content, not from the screen.
    EXPECT_EQ(2.0f, camera->Aspect());

    const auto lights = Light::AllLights();
    ASSERT_EQ(1u, lights.size());
    EXPECT_EQ(1.5f, lights[0]->Intensity());
    ExpectNear(Rgba {1, 0.9f, 0.8f, 1}, lights[0]->Color());

    const auto* board = rig->GetNode().Find("Board")->Object().GetComponent<MeshRenderer>();
    ASSERT_TRUE(board && board->SharedMesh());
    EXPECT_EQ(4u, board->SharedMesh()->VertexCount());
    ASSERT_EQ(2u, board->SharedMaterials().size());
    // Content gets its materials through the same cache, so this is the very object that Load
    // returns.
    EXPECT_EQ(Material::Load("materials/Globe"), board->SharedMaterials()[1]);
    EXPECT_EQ(3, board->SortingOrder());
    EXPECT_TRUE(board->IsVisibleTo(*camera));

    const auto* label = rig->GetNode().Find("Label")->Object().GetComponent<TextMesh>();
    ASSERT_TRUE(label);
    EXPECT_EQ("Paris", label->Text());
    EXPECT_EQ(TextMesh::Anchor::MiddleCenter, label->GetAnchor());
    // Five characters in a box 0.5 wide and 0.2 high, centred on the origin, start at -0.25 and
    // -0.1.
    ExpectNear(Vec3(-0.25f, -0.1f, 0), label->LocalBounds().Min());
}

TEST_F(RenderModel, ExampleMaterialLoadsCleanly)
{
    // Leaves the fixtures for the program's own content folder.
    Resources::SetContentRoot(GLOBETRAIL_CONTENT_DIR);
    Log::Capture cap;
    const auto example = Material::Load("engine-examples/materials/Example");
    EXPECT_EQ("ExampleRibbon", example->Name());
    EXPECT_EQ(1.0f, example->GetFloat("_Opacity"));
    // Warnings count as well as errors: the log has to be empty.
    EXPECT_TRUE(cap.Lines().empty());
}

} // namespace
