/*
 * Draws a world's meshes, sky and particles in two steps that share one Impl. Collect walks the
 * objects as the main camera sees them, culls meshes, picks detail levels and sorts what is left
 * into groups of equal mesh and material; Draw sends that gathered frame to GL. AppendKey writes
 * out the bytes of what Draw would use, so a caller can compare frames before drawing one. Init
 * has to succeed first, and Collect has to come before AppendKey or Draw, since both read the
 * camera it stores.
 */
#include "platform/render/backend/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/backend/GlApi.h"
#include "platform/ui/Ui.h"

namespace vt::gl {

namespace {

// The vertex stage runs on the application's thread in software rasterisers, the fragment
// stage on all cores: keep vertices lean and light in the fragment stage.
const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec3 vNormal;
out vec4 vColor;
out vec3 vToCam;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vNormal = mat3(model) * aNormal;
    vColor = aColor;
    vToCam = uCamPos - world.xyz;
    gl_Position = uViewProj * world;
}
)";

// Lights each pixel. Ambient light slides from the ground's colour to the sky's with the normal's
// height: n.y of -1 gives all ground, 0 an even mix, 1 all sky. Fog grows with the distance from
// the eye: with uFog at (50, 150), a point 100 away is half fogged. The 1e-3 keeps the division
// defined when start and end are equal. Unlit surfaces skip the lighting but still get emission
// and fog.
const char* kMeshFS = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vToCam;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uShininess;
uniform float uUnlit;
uniform float uVertexColour;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    vec4 base = mix(vec4(1.0), vColor, uVertexColour) * uColor;
    vec3 n = normalize(vNormal);
    float dist = length(vToCam);
    vec3 lit;
    if (uUnlit > 0.5) {
        lit = base.rgb;
    } else {
        float diffuse = max(dot(n, -uSunDir), 0.0);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        lit = base.rgb * (uSunColor * diffuse + ambient);
        if (uShininess > 0.0) {
            vec3 h = normalize(-uSunDir + vToCam / max(dist, 1e-4));
            lit += uSunColor * pow(max(dot(n, h), 0.0), uShininess) * 0.6;
        }
    }
    lit += uEmission;
    float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), base.a);
}
)";

// Flat-shaded meshes (every face one normal and one colour) share their corners between
// faces: each face reads its normal and colour from its last corner, and is lit there, once.
// That cuts the vertex work (which software rasterisers do on one thread) to a fraction.
const char* kFlatVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uShininess;
uniform float uUnlit;
uniform float uVertexColour;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec2 uFog;
flat out vec4 vLit;
out float vFog;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(model) * aNormal);
    vec3 toCam = uCamPos - world.xyz;
    float dist = length(toCam);
    vec4 base = mix(vec4(1.0), aColor, uVertexColour) * uColor;
    vec3 lit = base.rgb;
    if (uUnlit < 0.5) {
        float diffuse = max(dot(n, -uSunDir), 0.0);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        lit = base.rgb * (uSunColor * diffuse + ambient);
        if (uShininess > 0.0) {
            vec3 h = normalize(-uSunDir + toCam / max(dist, 1e-4));
            lit += uSunColor * pow(max(dot(n, h), 0.0), uShininess) * 0.6;
        }
    }
    vLit = vec4(lit + uEmission, base.a);
    vFog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Fog is mixed in here because the lit colour is constant over a face while the distance is not: a
// large face can be clear at its near end and fogged at its far end.
const char* kFlatFS = R"(
flat in vec4 vLit;
in float vFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(vLit.rgb, uFogColor, vFog), vLit.a);
}
)";

// The sky is drawn after the opaque scene at the far plane, so only uncovered pixels pay.
// Below the horizon it is the horizon colour throughout: the clear gives that colour and the
// sky is drawn only over the rows above (see SkyRows).
constexpr float kSkyFloor = -0.02f;  // direction.y at and below which the sky is the horizon colour
// Makes one triangle out of gl_VertexID, with no vertex buffer: ids 0, 1 and 2 give (-1,-1),
// (3,-1) and (-1,3), which covers the whole screen. Setting z equal to w puts it on the far plane,
// where it passes the less-or-equal depth test against cleared pixels and fails behind meshes. The
// view direction is the far point minus the near point under each corner.
const char* kSkyVS = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The interpolated direction is not of unit length, so it is normalised for each pixel before its
// height is used. The blend is even at a height of 0.215, halfway between the two edges, and from
// 0.45 up the colour is uTop alone.
const char* kSkyFS = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    float t = smoothstep(-0.02, 0.45, normalize(vDir).y);  // -0.02: kSkyFloor
    fragColor = vec4(mix(uHorizon, uTop, t), 1.0);
}
)";

// Spans a square along the camera's right and up axes in world space, so that it faces the viewer.
// The corners lie at plus and minus 0.5, which makes aPosSize.w the full edge length.
const char* kParticleVS = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 p = aPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * aPosSize.w;
    vUv = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kParticleFS = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vUv) * 2.0;
    float a = vColor.a * clamp(1.0 - r, 0.0, 1.0) * 1.6;
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, min(a, 1.0));
}
)";

// The GL objects made from one mesh, with its bounding sphere in the mesh's own space. count is
// the number of indices uploaded, and flat tells which of the two mesh programs fits the vertex
// data.
struct MeshBuffers {
    // Weak, so that cached buffers do not keep a mesh alive; ReleaseStale looks here to see
    // whether its owners are gone.
    std::weak_ptr<const Mesh> mesh;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool flat = false;
    Vector3 centre{0};
    float radius = 0;
    int lastFrame = 0;
};

// Materials are told apart by address, so two with equal values still make two groups. A coarser
// detail level goes in under its own mesh id and is grouped apart from the full mesh.
struct GroupKey {
    uint64_t mesh;
    const Material* material;
    bool operator==(const GroupKey&) const = default;
};
struct GroupKeyHash {
    size_t operator()(const GroupKey& k) const {
        return std::hash<uint64_t>()(k.mesh) ^ (std::hash<const void*>()(k.material) * 31);
    }
};
// Groups stay in the map between frames and are merely emptied, which keeps the vectors' memory.
// buffers is good only while instances is not empty: ReleaseStale may free what an unused group
// still points to.
struct Group {
    MeshBuffers* buffers = nullptr;
    const Material* material = nullptr;
    std::vector<glm::mat4> instances;
};

// Uploaded byte for byte. The attribute pointers set in Init rely on this layout: position and
// size first, colour 16 bytes in, 32 bytes a particle.
struct ParticleInstance {
    glm::vec4 posSize;
    glm::vec4 color;
};

// True when the three corners of each triangle have exactly equal normals and colours; the
// slightest difference sends the mesh to the smooth program. Indices have to lie within the
// vertices, as here and in ShareCorners they are used unchecked.
bool IsFlat(const Mesh& m) {
    if (m.indices.size() % 3) return false;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        for (int k = 1; k < 3; ++k) {
            const Vertex& b = m.vertices[m.indices[i + k]];
            if (a.normal != b.normal || a.color != b.color) return false;
        }
    }
    return true;
}

struct PositionHash {
    size_t operator()(const Vector3& p) const {
        uint32_t h[3];
        std::memcpy(h, &p, sizeof h);
        return (size_t(h[0]) * 73856093u) ^ (size_t(h[1]) * 19349663u) ^ (size_t(h[2]) * 83492791u);
    }
};

// Rewrites a flat mesh so that faces share corners, every face keeping its normal and colour
// on its last corner (the one flat attributes come from). Winding is kept by rotating a
// face's corners, never swapping them.
void ShareCorners(const Mesh& in, std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) {
    // Output vertices by position; a position gets several when faces of different looks end
    // there. A quad given as triangles P0 P1 P2 and P0 P2 P3 comes out with four vertices: the
    // first face puts its look on P2, and the second finds it there and is turned to P3 P0 P2.
    std::unordered_map<Vector3, std::vector<uint32_t>, PositionHash> at;
    std::vector<bool> owned;  // the corner carries some face's attributes
    vertices.clear();
    indices.clear();
    auto add = [&](const Vertex& v, bool own) {
        vertices.push_back(v);
        owned.push_back(own);
        at[v.position].push_back(uint32_t(vertices.size() - 1));
        return uint32_t(vertices.size() - 1);
    };
    for (size_t t = 0; t + 2 < in.indices.size(); t += 3) {
        const Vertex* c[3] = {&in.vertices[in.indices[t]], &in.vertices[in.indices[t + 1]],
                              &in.vertices[in.indices[t + 2]]};
        const Vector3 n = c[0]->normal;
        const Vector4 col = c[0]->color;
        int rot = -1;
        uint32_t last = 0;
        // A corner already carrying this face's look, else one carrying nothing yet.
        for (int pass = 0; pass < 2 && rot < 0; ++pass)
            for (int r = 0; r < 3 && rot < 0; ++r) {
                // Turning a face by r puts corner (r + 2) % 3 last. With r = 1 the order is 1, 2,
                // 0, which goes round the same way as 0, 1, 2.
                auto it = at.find(c[(r + 2) % 3]->position);
                if (it == at.end()) continue;
                for (uint32_t v : it->second) {
                    const bool match =
                        pass == 0 ? owned[v] && vertices[v].normal == n && vertices[v].color == col
                                  : !owned[v];
                    if (!match) continue;
                    // An unowned vertex has so far served faces as a first or second corner, where
                    // just its position counts, so its normal and colour can be overwritten
                    // without changing those faces.
                    if (pass == 1) {
                        vertices[v].normal = n;
                        vertices[v].color = col;
                        owned[v] = true;
                    }
                    rot = r;
                    last = v;
                    break;
                }
            }
        // All three corners are new or already carry other looks. The last corner is then added
        // once more, at a position that may already have vertices, and the face stays unturned.
        // Its normal and colour are the face's own, since the mesh has passed IsFlat.
        if (rot < 0) {
            rot = 0;
            last = add(*c[2], true);
        }
        uint32_t ids[3];
        for (int k = 0; k < 2; ++k) {
            const Vertex& v = *c[(rot + k) % 3];
            auto it = at.find(v.position);
            // Whichever vertex sits at this position will do, whatever look it carries, because
            // flat shading ignores the normal and colour of a face's first two corners.
            ids[k] = it != at.end() ? it->second.front() : add(v, false);
        }
        ids[2] = last;
        indices.insert(indices.end(), {ids[0], ids[1], ids[2]});
    }
}

// The number of rows from the bottom of the picture in which the sky is the horizon colour
// at every pixel. Where a view direction's height (normalised) is at most kSkyFloor is a
// convex cone, and so is its trace on the screen: a rectangle lies in it when its four
// corners do, and the rows that qualify run up from the bottom without a gap.
int SkyRows(const glm::mat4& invViewProj, int width, int height) {
    const glm::dmat4 inv(invViewProj);
    auto below = [&](int x, int y) {  // the corner of pixels at (x, y), window coordinates
        const glm::dvec2 p(2.0 * x / width - 1, 2.0 * y / height - 1);
        const glm::dvec4 a = inv * glm::dvec4(p, -1, 1), b = inv * glm::dvec4(p, 1, 1);
        const glm::dvec3 dir = glm::dvec3(b) / b.w - glm::dvec3(a) / a.w;
        const double len = glm::length(dir);
        // A margin for the shader's single-precision arithmetic.
        return len > 0 && dir.y / len <= double(kSkyFloor) - 1e-3;
    };
    // Tests the two upper corners of a rectangle that stands on the picture's bottom edge. Its
    // lower corners are the ones fits(0) tests, so that check has to pass before the other results
    // mean anything.
    auto fits = [&](int rows) { return below(0, rows) && below(width, rows); };
    if (!fits(0)) return 0;
    int lo = 0, hi = height;  // fits(lo); the answer is below hi unless all rows fit
    if (fits(hi)) return height;
    // Halving is enough because the rows that qualify have no gap: a picture 1080 rows high takes
    // at most eleven steps. lo is a row count that passed, so stopping there never leaves out a
    // row in which the sky's colour changes.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

// The local pose as drawn: blended between the last two fixed steps where it moved in them.
glm::mat4 Trs(const Transform& t, const DrawBlend& blend) {
    // Scale is applied first, then rotation, then translation. Position and rotation are the
    // blended ones, while the scale is taken as it stands.
    glm::mat4 m = glm::translate(glm::mat4(1), t.drawnLocalPosition(blend));
    m *= glm::mat4_cast(t.drawnLocalRotation(blend));
    return glm::scale(m, t.localScale());
}

}  // namespace

// One set of uniform locations for both mesh shader pairs, which use the same uniform names, so
// Draw can switch between them through a pointer.
struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, camPos = -1, color = -1, emission = -1, shininess = -1, unlit = -1,
          vertexColour = -1, sunDir = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1,
          fogColor = -1, fog = -1;
    bool Build(const char* vs, const char* fs, const char* what) {
        id = BuildProgram(vs, fs, what);
        if (!id) return false;
        const Api& gl = Get();
        auto U = [&](const char* n) { return gl.GetUniformLocation(id, n); };
        viewProj = U("uViewProj");
        camPos = U("uCamPos");
        color = U("uColor");
        emission = U("uEmission");
        shininess = U("uShininess");
        unlit = U("uUnlit");
        vertexColour = U("uVertexColour");
        sunDir = U("uSunDir");
        sunColor = U("uSunColor");
        skyAmbient = U("uSkyAmbient");
        groundAmbient = U("uGroundAmbient");
        fogColor = U("uFogColor");
        fog = U("uFog");
        return true;
    }
    // What stays the same for the whole frame.
    void SetFrame(const glm::mat4& vp, glm::vec3 camPos, const Camera& c) const {
        const Api& gl = Get();
        // Uniforms are written to the program in use and stay with it. That is why this has to
        // come first, why both programs need their own SetFrame, and why Draw may switch between
        // them later without sending these values again.
        gl.UseProgram(id);
        gl.UniformMatrix4fv(viewProj, 1, GL_FALSE, glm::value_ptr(vp));
        gl.Uniform3f(this->camPos, camPos.x, camPos.y, camPos.z);
        // The direction in which the light travels, so it points down; the shaders negate it to
        // get the direction towards the sun.
        const glm::vec3 sun = glm::normalize(glm::vec3(-0.35f, -0.8f, 0.45f));
        gl.Uniform3f(sunDir, sun.x, sun.y, sun.z);
        gl.Uniform3f(sunColor, 0.78f, 0.74f, 0.66f);
        gl.Uniform3f(skyAmbient, 0.52f, 0.58f, 0.66f);
        gl.Uniform3f(groundAmbient, 0.36f, 0.33f, 0.28f);
        gl.Uniform3f(fogColor, c.fogColor.r, c.fogColor.g, c.fogColor.b);
        gl.Uniform2f(fog, c.fogStart, c.fogEnd);
    }
    // Writes to whichever program is in use, so the caller has to have made this one current.
    void SetMaterial(const Material& m) const {
        const Api& gl = Get();
        gl.Uniform4f(color, m.color.r, m.color.g, m.color.b, m.color.a);
        gl.Uniform3f(emission, m.emission.r, m.emission.g, m.emission.b);
        gl.Uniform1f(shininess, m.shininess);
        gl.Uniform1f(unlit, m.unlit ? 1.0f : 0.0f);
        // The shaders use this as a mix weight between white and the vertex colour; outside 0 to 1
        // the mix would overshoot both.
        gl.Uniform1f(vertexColour, std::clamp(m.vertexColour, 0.0f, 1.0f));
    }
};

struct SceneRenderer::Impl {
    MeshProgram smooth, flat;
    GLuint skyProgram = 0, particleProgram = 0;
    GLuint instanceBuffer = 0, particleVao = 0, cornerBuffer = 0, particleBuffer = 0, skyVao = 0;
    struct {
        GLint viewProj, camRight, camUp;
    } pu{};
    struct {
        GLint invViewProj, top, horizon;
    } su{};

    // Pointers to the entries are kept in groups while more meshes are added. An unordered_map
    // leaves its elements in place when it grows, so these stay good until the entry is erased.
    std::unordered_map<uint64_t, MeshBuffers> meshes;
    std::unordered_map<GroupKey, Group, GroupKeyHash> groups;
    std::vector<ParticleInstance> particles;
    // The matrices of all groups in draw order, end to end, so that a single upload serves the
    // frame.
    std::vector<glm::mat4> allInstances;
    Material fallback{"Default"};
    int frame = 0;
    // Normals point into the view and have length 1, so a point's dot product with a plane is its
    // distance inside it.
    glm::vec4 planes[6];
    glm::vec3 camPos{0};
    DrawBlend blend;

    // The frame that Collect gathered and Draw draws.
    const Camera defaults{};
    const Camera* cam = nullptr;
    bool drawn = false;
    int width = 0, height = 0, rowFirst = 0, rowEnd = 0;
    glm::mat4 vp{1};
    glm::quat camRot{1, 0, 0, 0};
    // order and offsets run in step: offsets[i] is the index in allInstances of the first matrix
    // of order[i].
    std::vector<Group*> order;
    std::vector<size_t> offsets;

    // Finds the buffers for a mesh, uploading them on the first request for its id. Later calls
    // return what was uploaded then, so changes made to the mesh under the same id do not show.
    // Asking also marks the entry as used in this frame, which holds off ReleaseStale.
    MeshBuffers* Buffers(const std::shared_ptr<const Mesh>& mesh) {
        auto [it, fresh] = meshes.try_emplace(mesh->id);
        MeshBuffers& b = it->second;
        b.lastFrame = frame;
        if (!fresh) return &b;
        const Api& gl = Get();
        b.mesh = mesh;
        gl.GenVertexArrays(1, &b.vao);
        gl.GenBuffers(1, &b.vbo);
        gl.GenBuffers(1, &b.ibo);
        gl.BindVertexArray(b.vao);
        b.flat = IsFlat(*mesh);
        std::vector<Vertex> shared;
        std::vector<uint32_t> sharedIndices;
        if (b.flat) ShareCorners(*mesh, shared, sharedIndices);
        const std::vector<Vertex>& vertices = b.flat ? shared : mesh->vertices;
        const std::vector<uint32_t>& indices = b.flat ? sharedIndices : mesh->indices;
        gl.BindBuffer(GL_ARRAY_BUFFER, b.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)),
                      vertices.data(), GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, position)));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, normal)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, color)));
        // The index buffer's binding is recorded in the vertex array, so it has to be made while
        // b.vao is bound. The array buffer is different: each VertexAttribPointer call records the
        // one bound at that moment.
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                      indices.data(), GL_STATIC_DRAW);
        gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // The four columns of the model matrix, which advance once per instance. Their pointers
        // are left to Draw, because the place of a group's matrices changes from frame to frame.
        for (int i = 0; i < 4; ++i) {
            gl.EnableVertexAttribArray(3 + i);
            gl.VertexAttribDivisor(3 + i, 1);
        }
        gl.BindVertexArray(0);
        b.count = GLsizei(indices.size());
        // Bounding sphere for culling.
        Vector3 lo(1e30f), hi(-1e30f);
        for (const Vertex& v : mesh->vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        if (mesh->vertices.empty()) lo = hi = Vector3(0);
        // The middle of the bounding box, with the radius reaching to the farthest vertex.
        // Vertices at x = 0 and x = 2 give a centre at 1 and a radius of 1.
        b.centre = (lo + hi) * 0.5f;
        for (const Vertex& v : mesh->vertices)
            b.radius = std::max(b.radius, glm::length(v.position - b.centre));
        return &b;
    }

    void ReleaseStale() {
        const Api& gl = Get();
        for (auto it = meshes.begin(); it != meshes.end();) {
            MeshBuffers& b = it->second;
            // Both must hold: the mesh is gone, and it was not asked for in the last two frames.
            // In the check at frame 120, an entry last used in frame 117 is freed, while one from
            // frame 118 waits for the check at frame 240.
            if (b.mesh.expired() && frame - b.lastFrame > 2) {
                gl.DeleteVertexArrays(1, &b.vao);
                gl.DeleteBuffers(1, &b.vbo);
                gl.DeleteBuffers(1, &b.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool Visible(const MeshBuffers& b, const glm::mat4& m) const {
        const glm::vec3 c = glm::vec3(m * glm::vec4(b.centre, 1));
        // The largest of the three axis scales, so that uneven scaling does not make the sphere
        // too small along its longest axis. A radius of 2 under a scale of (1, 3, 1) becomes 6;
        // with its centre 5 outside a plane the mesh is kept, at 7 outside it is culled.
        const float s = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                  glm::length(glm::vec3(m[2]))});
        const float r = b.radius * s;
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }

    void Visit(GameObject& go, const glm::mat4& parent) {
        // Stopping here leaves out the children as well, so an inactive parent hides everything
        // below it.
        if (!go.activeSelf() || go.destroyed()) return;
        const glm::mat4 m = parent * Trs(go.transform(), blend);
        for (auto& c : go.components()) {
            if (!c->enabled) continue;
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
                if (!r->mesh || r->mesh->indices.empty()) continue;
                // Far copies use the mesh's coarser levels.
                const Mesh* mesh = r->mesh.get();
                // Points to the shared pointer itself and not to the mesh, since Buffers needs
                // that to take its weak reference.
                const std::shared_ptr<const Mesh>* chosen = &r->mesh;
                const float dist2 = glm::dot(glm::vec3(m[3]) - camPos, glm::vec3(m[3]) - camPos);
                // Each level holds the distance beyond which it gives way to the next. With 30 on
                // the full mesh and 80 on its first coarser level, an object 50 away stops at that
                // level. Both sides are squared to spare a square root, and the distance is
                // measured to the object's origin.
                while (mesh->lod && !mesh->lod->indices.empty() &&
                       dist2 > mesh->lodDistance * mesh->lodDistance) {
                    chosen = &mesh->lod;
                    mesh = mesh->lod.get();
                }
                // This comes before the visibility test because the bounding sphere is stored with
                // the buffers. Meshes outside the view are therefore uploaded too, and count as
                // used.
                MeshBuffers* b = Buffers(*chosen);
                if (!Visible(*b, m)) continue;
                const Material* mat = r->material ? r->material : &fallback;
                Group& g = groups[GroupKey{mesh->id, mat}];
                // Set again for each instance, as a group left over from an earlier frame may
                // still hold a pointer to buffers freed since.
                g.buffers = b;
                g.material = mat;
                g.instances.push_back(m);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) {
                const ParticleSettings& s = ps->settings;
                // The object's matrix is not applied: particle positions are taken as world
                // coordinates. Particles are not culled here either.
                for (const Particle& p : ps->particles()) {
                    // The share of its life that has passed. A lifetime of zero or less counts as
                    // fully aged, which makes the alpha below 0.
                    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1;
                    ParticleInstance inst;
                    // Grows from 0.7 to 1.3 times the set size over the particle's life.
                    inst.posSize = glm::vec4(p.position, s.size * (0.7f + 0.6f * t));
                    inst.color = s.color;
                    // Fades quickly at first and then slowly to nothing: the factor is 1 at birth,
                    // 0.225 + 0.05 = 0.275 at half life, and 0 at the end.
                    inst.color.a *= (1 - t) * (1 - t) * 0.9f + 0.1f * (1 - t);
                    particles.push_back(inst);
                }
            }
        }
        for (Transform* child : go.transform().children()) Visit(child->gameObject(), m);
    }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}

SceneRenderer::~SceneRenderer() {
    // The id is still 0 when Init was not run, and then no GL function is touched. Otherwise the
    // context the objects were made in has to be current here.
    if (!impl_->smooth.id) return;
    const Api& gl = Get();
    for (auto& [_, b] : impl_->meshes) {
        gl.DeleteVertexArrays(1, &b.vao);
        gl.DeleteBuffers(1, &b.vbo);
        gl.DeleteBuffers(1, &b.ibo);
    }
    // Names still at 0 may be in these lists, as GL ignores them when deleting.
    GLuint buffers[] = {impl_->instanceBuffer, impl_->cornerBuffer, impl_->particleBuffer};
    gl.DeleteBuffers(3, buffers);
    GLuint vaos[] = {impl_->particleVao, impl_->skyVao};
    gl.DeleteVertexArrays(2, vaos);
    gl.DeleteProgram(impl_->smooth.id);
    gl.DeleteProgram(impl_->flat.id);
    gl.DeleteProgram(impl_->skyProgram);
    gl.DeleteProgram(impl_->particleProgram);
}

bool SceneRenderer::Init() {
    Impl& d = *impl_;
    const Api& gl = Get();
    const bool meshes =
        d.smooth.Build(kMeshVS, kMeshFS, "mesh") && d.flat.Build(kFlatVS, kFlatFS, "flat mesh");
    // These two are built even when a mesh program has failed, so that their own errors reach the
    // log in the same run.
    d.skyProgram = BuildProgram(kSkyVS, kSkyFS, "sky");
    d.particleProgram = BuildProgram(kParticleVS, kParticleFS, "particles");
    if (!meshes || !d.skyProgram || !d.particleProgram) return false;
    auto U = [&](GLuint p, const char* n) { return gl.GetUniformLocation(p, n); };
    d.pu = {U(d.particleProgram, "uViewProj"), U(d.particleProgram, "uCamRight"),
            U(d.particleProgram, "uCamUp")};
    d.su = {U(d.skyProgram, "uInvViewProj"), U(d.skyProgram, "uTop"), U(d.skyProgram, "uHorizon")};

    gl.GenBuffers(1, &d.instanceBuffer);
    // Stays without attributes, but a core profile does not draw unless some vertex array is
    // bound.
    gl.GenVertexArrays(1, &d.skyVao);

    gl.GenVertexArrays(1, &d.particleVao);
    gl.GenBuffers(1, &d.cornerBuffer);
    gl.GenBuffers(1, &d.particleBuffer);
    gl.BindVertexArray(d.particleVao);
    // In triangle strip order: lower left, lower right, upper left, upper right.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    gl.BindBuffer(GL_ARRAY_BUFFER, d.cornerBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.BindBuffer(GL_ARRAY_BUFFER, d.particleBuffer);
    gl.EnableVertexAttribArray(1);
    // A divisor of 1 moves this attribute and the colour on once per particle, while the corners
    // at location 0 advance with each vertex of the square.
    gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    gl.VertexAttribDivisor(1, 1);
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                           reinterpret_cast<void*>(sizeof(glm::vec4)));
    gl.VertexAttribDivisor(2, 1);
    gl.BindVertexArray(0);
    return true;
}

void SceneRenderer::Collect(World& world, int width, int height, int rowFirst, int rowEnd) {
    Impl& d = *impl_;
    ++d.frame;
    if (d.frame % 120 == 0) d.ReleaseStale();
    Camera* cam = Camera::main();
    // With no main camera the defaults stand in, because AppendKey and Draw read the background
    // colour even when there is no scene to draw.
    d.cam = cam ? cam : &d.defaults;
    d.width = width;
    d.height = height;
    d.drawn = cam && d.smooth.id && width > 0 && height > 0;
    d.rowFirst = rowFirst = std::clamp(rowFirst, 0, height);
    // Clamped against the first row as already clamped, so the band cannot have a negative height.
    // Rows 800 to 900 of a picture 720 high become 720 to 720, an empty band, and the scene is
    // left out.
    d.rowEnd = rowEnd = std::clamp(rowEnd, rowFirst, height);
    for (auto& [_, g] : d.groups) g.instances.clear();
    d.particles.clear();
    d.order.clear();
    d.offsets.clear();
    d.allInstances.clear();
    // The lists were emptied above, so nothing of the previous frame is left for Draw or AppendKey
    // to pick up.
    if (!d.drawn || rowEnd == rowFirst) return;
    const Camera& c = *cam;

    // Our frame is left-handed with +z forward, which is what a left-handed projection
    // expects, so the view matrix is the plain inverse of the camera's pose.
    d.blend = world.drawBlend();
    const Transform& ct = cam->transform();
    const glm::vec3 camPos = ct.DrawnPosition(d.blend);
    const glm::quat camRot = ct.DrawnRotation(d.blend);
    const glm::mat4 view =
        glm::inverse(glm::translate(glm::mat4(1), camPos) * glm::mat4_cast(camRot));
    const float aspect = float(width) / float(height);
    // NO stands for a depth range of -1 to 1, which is GL's own. The limits keep the matrix
    // usable: a field of view of 180 degrees or a near plane at 0 would give infinite or useless
    // terms.
    const glm::mat4 proj =
        glm::perspectiveLH_NO(glm::radians(std::clamp(c.fieldOfView, 1.0f, 170.0f)), aspect,
                              std::max(c.nearClip, 0.01f), std::max(c.farClip, c.nearClip + 0.1f));
    const glm::mat4 vp = d.vp = proj * view;
    d.camRot = camRot;
    // A point is in view when each of its clip coordinates x, y and z lies between -w and w. Each
    // pass turns that into two planes, w + x >= 0 and w - x >= 0 for the first. glm stores
    // columns, so a row is gathered from four of them.
    for (int i = 0; i < 3; ++i) {
        const glm::vec4 row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
        const glm::vec4 row(vp[0][i], vp[1][i], vp[2][i], vp[3][i]);
        d.planes[i * 2] = row3 + row;
        d.planes[i * 2 + 1] = row3 - row;
    }
    // Divides by the normal's length so that plane distances come out in world units; Visible
    // compares them with a radius.
    for (glm::vec4& p : d.planes) p /= glm::length(glm::vec3(p));

    // Collect what is drawn.
    d.camPos = camPos;
    // Visit reads the planes, the blend and camPos, so all three have to be set by now.
    for (GameObject* go : world.Objects()) {
        // Children are reached through their parents; starting from them too would draw them
        // twice. A root with a Canvas is left out along with everything under it.
        if (go->transform().parent() || go->GetComponent<Canvas>()) continue;
        d.Visit(*go, glm::mat4(1));
    }

    // Meshes: one instanced call per (mesh, material); opaque first, then see-through.
    // Opaque groups go small meshes first and each group near to far, so that the big ground
    // tiles and far copies lose the depth test early instead of being shaded and covered.
    std::vector<Group*>& order = d.order;
    for (auto& [_, g] : d.groups) {
        if (g.instances.empty()) continue;
        order.push_back(&g);
        auto dist = [&](const glm::mat4& m) {
            return glm::dot(glm::vec3(m[3]) - camPos, glm::vec3(m[3]) - camPos);
        };
        // The same limit is used in the sort below and in Draw, and the three have to agree: Draw
        // switches to blending once and does not go back.
        const bool see = g.material->color.a < 0.999f;
        std::sort(g.instances.begin(), g.instances.end(),
                  [&](const glm::mat4& x, const glm::mat4& y) {
                      // See-through instances go far to near, so that nearer ones blend over those
                      // behind them.
                      return see ? dist(x) > dist(y) : dist(x) < dist(y);
                  });
    }
    std::sort(order.begin(), order.end(), [](const Group* a, const Group* b) {
        const bool ta = a->material->color.a < 0.999f, tb = b->material->color.a < 0.999f;
        if (ta != tb) return tb;
        if (a->buffers->radius != b->buffers->radius)
            return a->buffers->radius < b->buffers->radius;
        // Settles the order of different meshes with equal radii, which would otherwise hang on
        // the hash map's own order.
        return a->buffers->vao < b->buffers->vao;
    });
    for (Group* g : order) {
        // Taken before the group's matrices are added: groups of 3 and 2 instances get the offsets
        // 0 and 3.
        d.offsets.push_back(d.allInstances.size());
        d.allInstances.insert(d.allInstances.end(), g->instances.begin(), g->instances.end());
    }
}

namespace {
template <typename T>
void AppendBytes(std::string& key, const T& value) {
    // Copies raw memory, so it suits plain values without padding or pointers; padding bytes could
    // make equal values look different.
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}
template <typename T>
void AppendBytes(std::string& key, const std::vector<T>& values) {
    // The count goes in first, so that the end of one list cannot be mistaken for the start of the
    // next.
    AppendBytes(key, values.size());
    key.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}
}  // namespace

// Adds to the key and does not clear it. Whatever Draw comes to depend on has to be added here as
// well, or two different pictures could get the same key.
void SceneRenderer::AppendKey(std::string& key) const {
    const Impl& d = *impl_;
    const Camera& c = *d.cam;
    AppendBytes(key, std::array<int, 5>{d.drawn, d.width, d.height, d.rowFirst, d.rowEnd});
    AppendBytes(key, std::array<Vector3, 2>{c.fogColor, c.background});
    // Without a scene Draw stops after the clear, and the colours already written describe that
    // picture.
    if (!d.drawn || d.rowEnd == d.rowFirst) return;
    AppendBytes(key, std::array<float, 2>{c.fogStart, c.fogEnd});
    AppendBytes(key, d.vp);
    AppendBytes(key, d.camPos);
    AppendBytes(key, d.camRot);
    for (const Group* g : d.order) {
        const Material& m = *g->material;
        // The vertex array's name stands for the geometry, which is not uploaded again while its
        // entry lives. Material values are written out instead of the address, so editing a
        // material in place changes the key.
        AppendBytes(key, std::array<GLuint, 2>{g->buffers->vao, GLuint(g->buffers->count)});
        AppendBytes(key, m.color);
        AppendBytes(key, m.emission);
        AppendBytes(key, std::array<float, 3>{m.shininess, m.unlit ? 1.0f : 0.0f, m.vertexColour});
        // Tells how the matrices appended below are shared out among the groups.
        AppendBytes(key, g->instances.size());
    }
    AppendBytes(key, d.allInstances);
    AppendBytes(key, d.particles);
}

void SceneRenderer::Draw() {
    Impl& d = *impl_;
    const Api& gl = Get();
    stats_ = {};
    const Camera& c = *d.cam;
    const int width = d.width, height = d.height, rowFirst = d.rowFirst, rowEnd = d.rowEnd;

    gl.Viewport(0, 0, width, height);
    // With a scene, what the clear leaves uncovered is the sky below the horizon.
    const Vector3 clear = d.drawn ? c.fogColor : c.background;
    gl.ClearColor(clear.r, clear.g, clear.b, 1);
    // A clear obeys the depth mask; with depth writes off, the old depths would stay.
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!d.drawn || rowEnd == rowFirst) return;
    // Only the rows that show are rasterised; GL counts rows from the bottom.
    const bool band = rowFirst > 0 || rowEnd < height;
    auto clipToBand = [&] {
        if (!band) {
            gl.Disable(GL_SCISSOR_TEST);
            return;
        }
        gl.Enable(GL_SCISSOR_TEST);
        // Turns rows counted from the top into GL's: for a height of 1080 and rows 100 to 400, the
        // box starts at 680 and is 300 high.
        gl.Scissor(0, height - rowEnd, width, rowEnd - rowFirst);
    };
    // Set after the clear, which is therefore not held to the band.
    clipToBand();
    const glm::mat4& vp = d.vp;
    const glm::vec3 camPos = d.camPos;
    const glm::quat camRot = d.camRot;
    const std::vector<Group*>& order = d.order;
    const std::vector<size_t>& offsets = d.offsets;

    gl.BindBuffer(GL_ARRAY_BUFFER, d.instanceBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.allInstances.size() * sizeof(glm::mat4)),
                  d.allInstances.data(), GL_STREAM_DRAW);

    gl.Disable(GL_BLEND);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    // Meshes are wound so that (b - a) x (c - a) points out; in our frame that is clockwise
    // on screen.
    gl.FrontFace(GL_CW);
    // The second call leaves the smooth program in use, but current starts as null, so the first
    // group still selects its own.
    d.flat.SetFrame(vp, camPos, c);
    d.smooth.SetFrame(vp, camPos, c);
    const MeshProgram* current = nullptr;
    bool blending = false, skyDrawn = false;
    auto drawSky = [&] {
        // Sky: fog colour at the horizon, background colour overhead; only where nothing
        // opaque was drawn.
        skyDrawn = true;
        const glm::mat4 inv = glm::inverse(vp);
        // Most of a riding view is ground below the horizon: those rows are left out, so that
        // they are not depth-tested again for nothing.
        const int skip = std::max(SkyRows(inv, width, height), height - rowEnd);
        if (skip >= height - rowFirst) return;
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(0, skip, width, height - rowFirst - skip);
        // The sky's triangle runs counter-clockwise on screen, which counts as a back face here
        // and would be culled.
        gl.Disable(GL_CULL_FACE);
        gl.DepthMask(GL_FALSE);
        gl.UseProgram(d.skyProgram);
        gl.UniformMatrix4fv(d.su.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
        gl.Uniform3f(d.su.top, c.background.r, c.background.g, c.background.b);
        gl.Uniform3f(d.su.horizon, c.fogColor.r, c.fogColor.g, c.fogColor.b);
        gl.BindVertexArray(d.skyVao);
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        clipToBand();
        gl.Enable(GL_CULL_FACE);
        // The sky's program is now in use, so the next group has to select its own again.
        current = nullptr;
    };
    for (size_t i = 0; i < order.size(); ++i) {
        const Group& g = *order[i];
        const Material& m = *g.material;
        // Reached once, at the first see-through group. The sky has to be down before it, or the
        // group would blend with the clear colour and the sky would then be painted over it, as
        // see-through groups leave no depth.
        if (m.color.a < 0.999f && !blending) {
            drawSky();
            blending = true;
            gl.Enable(GL_BLEND);
            // Alpha gets its own factors so that an opaque picture stays opaque: 0.5 over 1 gives
            // 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                 GL_ONE_MINUS_SRC_ALPHA);
            gl.DepthMask(GL_FALSE);
        }
        const MeshProgram* program = g.buffers->flat ? &d.flat : &d.smooth;
        if (program != current) {
            current = program;
            gl.UseProgram(program->id);
        }
        program->SetMaterial(m);
        gl.BindVertexArray(g.buffers->vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, d.instanceBuffer);
        // The draw call has no argument for a first instance, so the attribute pointers are moved
        // instead. An offset of 3 matrices is 192 bytes, and the four columns start at 192, 208,
        // 224 and 240.
        const size_t base = offsets[i] * sizeof(glm::mat4);
        for (int k = 0; k < 4; ++k)
            gl.VertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                   reinterpret_cast<void*>(base + k * sizeof(glm::vec4)));
        gl.DrawElementsInstanced(GL_TRIANGLES, g.buffers->count, GL_UNSIGNED_INT, nullptr,
                                 GLsizei(g.instances.size()));
        ++stats_.drawCalls;
        stats_.instances += int(g.instances.size());
    }
    // With no see-through group the sky is still due, and it has to come before the particles,
    // which blend over it.
    if (!skyDrawn) drawSky();

    // Particles: one call for every system.
    if (!d.particles.empty()) {
        // Set in full here, since blending is still off when no see-through group was drawn. The
        // depth test stays on, so meshes hide the particles behind them, while the particles write
        // no depth and do not cut into one another.
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.DepthMask(GL_FALSE);
        gl.Disable(GL_CULL_FACE);
        gl.UseProgram(d.particleProgram);
        gl.UniformMatrix4fv(d.pu.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
        // The camera's own right and up directions in world space, along which the vertex shader
        // spreads each square.
        const glm::vec3 right = camRot * glm::vec3(1, 0, 0), up = camRot * glm::vec3(0, 1, 0);
        gl.Uniform3f(d.pu.camRight, right.x, right.y, right.z);
        gl.Uniform3f(d.pu.camUp, up.x, up.y, up.z);
        gl.BindVertexArray(d.particleVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, d.particleBuffer);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.particles.size() * sizeof(ParticleInstance)),
                      d.particles.data(), GL_STREAM_DRAW);
        gl.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(d.particles.size()));
        ++stats_.drawCalls;
        stats_.particles = int(d.particles.size());
    }
    gl.BindVertexArray(0);
    // Puts back what the sky, the see-through groups and the particles changed. A scissor box left
    // on would also confine the next frame's clear to the band.
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_SCISSOR_TEST);
}

}  // namespace vt::gl
