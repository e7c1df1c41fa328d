#include "platform/render/backend/SceneRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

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

const char* kSkyVS = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFS = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float t = smoothstep(-0.02, 0.45, dir.y);
    fragColor = vec4(mix(uHorizon, uTop, t), 1.0);
}
)";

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

struct MeshBuffers {
    std::weak_ptr<const Mesh> mesh;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    Vector3 centre{0};
    float radius = 0;
    int lastFrame = 0;
};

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
struct Group {
    MeshBuffers* buffers = nullptr;
    const Material* material = nullptr;
    std::vector<glm::mat4> instances;
};

struct ParticleInstance {
    glm::vec4 posSize;
    glm::vec4 color;
};

glm::mat4 Trs(const Transform& t) {
    glm::mat4 m = glm::translate(glm::mat4(1), t.localPosition());
    m *= glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

}  // namespace

struct SceneRenderer::Impl {
    GLuint meshProgram = 0, skyProgram = 0, particleProgram = 0;
    GLuint instanceBuffer = 0, particleVao = 0, cornerBuffer = 0, particleBuffer = 0,
           skyVao = 0;
    struct {
        GLint viewProj, camPos, color, emission, shininess, unlit, vertexColour, sunDir, sunColor,
            skyAmbient, groundAmbient, fogColor, fog;
    } mu{};
    struct {
        GLint viewProj, camRight, camUp;
    } pu{};
    struct {
        GLint invViewProj, top, horizon;
    } su{};

    std::unordered_map<uint64_t, MeshBuffers> meshes;
    std::unordered_map<GroupKey, Group, GroupKeyHash> groups;
    std::vector<ParticleInstance> particles;
    std::vector<glm::mat4> allInstances;
    Material fallback{"Default"};
    int frame = 0;
    glm::vec4 planes[6];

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
        gl.BindBuffer(GL_ARRAY_BUFFER, b.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Vertex)),
                      mesh->vertices.data(), GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, position)));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, normal)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                               reinterpret_cast<void*>(offsetof(Vertex, color)));
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)),
                      mesh->indices.data(), GL_STATIC_DRAW);
        gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (int i = 0; i < 4; ++i) {
            gl.EnableVertexAttribArray(3 + i);
            gl.VertexAttribDivisor(3 + i, 1);
        }
        gl.BindVertexArray(0);
        b.count = GLsizei(mesh->indices.size());
        // Bounding sphere for culling.
        Vector3 lo(1e30f), hi(-1e30f);
        for (const Vertex& v : mesh->vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        if (mesh->vertices.empty()) lo = hi = Vector3(0);
        b.centre = (lo + hi) * 0.5f;
        for (const Vertex& v : mesh->vertices)
            b.radius = std::max(b.radius, glm::length(v.position - b.centre));
        return &b;
    }

    void ReleaseStale() {
        const Api& gl = Get();
        for (auto it = meshes.begin(); it != meshes.end();) {
            MeshBuffers& b = it->second;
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
        const float s = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                  glm::length(glm::vec3(m[2]))});
        const float r = b.radius * s;
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }

    void Visit(GameObject& go, const glm::mat4& parent) {
        if (!go.activeSelf() || go.destroyed()) return;
        const glm::mat4 m = parent * Trs(go.transform());
        for (auto& c : go.components()) {
            if (!c->enabled) continue;
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
                if (!r->mesh || r->mesh->indices.empty()) continue;
                MeshBuffers* b = Buffers(r->mesh);
                if (!Visible(*b, m)) continue;
                const Material* mat = r->material ? r->material : &fallback;
                Group& g = groups[GroupKey{r->mesh->id, mat}];
                g.buffers = b;
                g.material = mat;
                g.instances.push_back(m);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) {
                const ParticleSettings& s = ps->settings;
                for (const Particle& p : ps->particles()) {
                    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1;
                    ParticleInstance inst;
                    inst.posSize = glm::vec4(p.position, s.size * (0.7f + 0.6f * t));
                    inst.color = s.color;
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
    if (!impl_->meshProgram) return;
    const Api& gl = Get();
    for (auto& [_, b] : impl_->meshes) {
        gl.DeleteVertexArrays(1, &b.vao);
        gl.DeleteBuffers(1, &b.vbo);
        gl.DeleteBuffers(1, &b.ibo);
    }
    GLuint buffers[] = {impl_->instanceBuffer, impl_->cornerBuffer, impl_->particleBuffer};
    gl.DeleteBuffers(3, buffers);
    GLuint vaos[] = {impl_->particleVao, impl_->skyVao};
    gl.DeleteVertexArrays(2, vaos);
    gl.DeleteProgram(impl_->meshProgram);
    gl.DeleteProgram(impl_->skyProgram);
    gl.DeleteProgram(impl_->particleProgram);
}

bool SceneRenderer::Init() {
    Impl& d = *impl_;
    const Api& gl = Get();
    d.meshProgram = BuildProgram(kMeshVS, kMeshFS, "mesh");
    d.skyProgram = BuildProgram(kSkyVS, kSkyFS, "sky");
    d.particleProgram = BuildProgram(kParticleVS, kParticleFS, "particles");
    if (!d.meshProgram || !d.skyProgram || !d.particleProgram) return false;
    auto U = [&](GLuint p, const char* n) { return gl.GetUniformLocation(p, n); };
    d.mu = {U(d.meshProgram, "uViewProj"),     U(d.meshProgram, "uCamPos"),
            U(d.meshProgram, "uColor"),        U(d.meshProgram, "uEmission"),
            U(d.meshProgram, "uShininess"),    U(d.meshProgram, "uUnlit"),
            U(d.meshProgram, "uVertexColour"),
            U(d.meshProgram, "uSunDir"),       U(d.meshProgram, "uSunColor"),
            U(d.meshProgram, "uSkyAmbient"),   U(d.meshProgram, "uGroundAmbient"),
            U(d.meshProgram, "uFogColor"),     U(d.meshProgram, "uFog")};
    d.pu = {U(d.particleProgram, "uViewProj"), U(d.particleProgram, "uCamRight"),
            U(d.particleProgram, "uCamUp")};
    d.su = {U(d.skyProgram, "uInvViewProj"), U(d.skyProgram, "uTop"),
            U(d.skyProgram, "uHorizon")};

    gl.GenBuffers(1, &d.instanceBuffer);
    gl.GenVertexArrays(1, &d.skyVao);

    gl.GenVertexArrays(1, &d.particleVao);
    gl.GenBuffers(1, &d.cornerBuffer);
    gl.GenBuffers(1, &d.particleBuffer);
    gl.BindVertexArray(d.particleVao);
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    gl.BindBuffer(GL_ARRAY_BUFFER, d.cornerBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.BindBuffer(GL_ARRAY_BUFFER, d.particleBuffer);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    gl.VertexAttribDivisor(1, 1);
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                           reinterpret_cast<void*>(sizeof(glm::vec4)));
    gl.VertexAttribDivisor(2, 1);
    gl.BindVertexArray(0);
    return true;
}

void SceneRenderer::Draw(World& world, int width, int height) {
    Impl& d = *impl_;
    const Api& gl = Get();
    stats_ = {};
    ++d.frame;
    Camera* cam = Camera::main();
    const Camera defaults;
    const Camera& c = cam ? *cam : defaults;

    gl.Viewport(0, 0, width, height);
    gl.ClearColor(c.background.r, c.background.g, c.background.b, 1);
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam || !d.meshProgram || width <= 0 || height <= 0) return;

    // Our frame is left-handed with +z forward, which is what a left-handed projection
    // expects, so the view matrix is the plain inverse of the camera's pose.
    const Transform& ct = cam->transform();
    const glm::vec3 camPos = ct.position();
    const glm::quat camRot = ct.rotation();
    const glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1), camPos) * glm::mat4_cast(camRot));
    const float aspect = float(width) / float(height);
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(std::clamp(c.fieldOfView, 1.0f, 170.0f)),
                                                 aspect, std::max(c.nearClip, 0.01f),
                                                 std::max(c.farClip, c.nearClip + 0.1f));
    const glm::mat4 vp = proj * view;
    for (int i = 0; i < 3; ++i) {
        const glm::vec4 row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
        const glm::vec4 row(vp[0][i], vp[1][i], vp[2][i], vp[3][i]);
        d.planes[i * 2] = row3 + row;
        d.planes[i * 2 + 1] = row3 - row;
    }
    for (glm::vec4& p : d.planes) p /= glm::length(glm::vec3(p));

    // Collect what is drawn.
    for (auto& [_, g] : d.groups) g.instances.clear();
    d.particles.clear();
    for (GameObject* go : world.Objects()) {
        if (go->transform().parent() || go->GetComponent<Canvas>()) continue;
        d.Visit(*go, glm::mat4(1));
    }

    // Sky: fog colour at the horizon, background colour overhead.
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.UseProgram(d.skyProgram);
    const glm::mat4 inv = glm::inverse(vp);
    gl.UniformMatrix4fv(d.su.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    gl.Uniform3f(d.su.top, c.background.r, c.background.g, c.background.b);
    gl.Uniform3f(d.su.horizon, c.fogColor.r, c.fogColor.g, c.fogColor.b);
    gl.BindVertexArray(d.skyVao);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;

    // Meshes: one instanced call per (mesh, material); opaque first, then see-through.
    std::vector<Group*> order;
    d.allInstances.clear();
    std::vector<size_t> offsets;
    for (auto& [_, g] : d.groups) {
        if (g.instances.empty()) continue;
        order.push_back(&g);
    }
    std::sort(order.begin(), order.end(), [](const Group* a, const Group* b) {
        const bool ta = a->material->color.a < 0.999f, tb = b->material->color.a < 0.999f;
        if (ta != tb) return tb;
        return a->buffers->vao < b->buffers->vao;
    });
    for (Group* g : order) {
        offsets.push_back(d.allInstances.size());
        d.allInstances.insert(d.allInstances.end(), g->instances.begin(), g->instances.end());
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, d.instanceBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.allInstances.size() * sizeof(glm::mat4)),
                  d.allInstances.data(), GL_STREAM_DRAW);

    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    // Meshes are wound so that (b - a) x (c - a) points out; in our frame that is clockwise
    // on screen.
    gl.FrontFace(GL_CW);
    gl.UseProgram(d.meshProgram);
    gl.UniformMatrix4fv(d.mu.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
    gl.Uniform3f(d.mu.camPos, camPos.x, camPos.y, camPos.z);
    const glm::vec3 sun = glm::normalize(glm::vec3(-0.35f, -0.8f, 0.45f));
    gl.Uniform3f(d.mu.sunDir, sun.x, sun.y, sun.z);
    gl.Uniform3f(d.mu.sunColor, 0.78f, 0.74f, 0.66f);
    gl.Uniform3f(d.mu.skyAmbient, 0.52f, 0.58f, 0.66f);
    gl.Uniform3f(d.mu.groundAmbient, 0.36f, 0.33f, 0.28f);
    gl.Uniform3f(d.mu.fogColor, c.fogColor.r, c.fogColor.g, c.fogColor.b);
    gl.Uniform2f(d.mu.fog, c.fogStart, c.fogEnd);
    bool blending = false;
    for (size_t i = 0; i < order.size(); ++i) {
        const Group& g = *order[i];
        const Material& m = *g.material;
        if (m.color.a < 0.999f && !blending) {
            blending = true;
            gl.Enable(GL_BLEND);
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl.DepthMask(GL_FALSE);
        }
        gl.Uniform4f(d.mu.color, m.color.r, m.color.g, m.color.b, m.color.a);
        gl.Uniform3f(d.mu.emission, m.emission.r, m.emission.g, m.emission.b);
        gl.Uniform1f(d.mu.shininess, m.shininess);
        gl.Uniform1f(d.mu.unlit, m.unlit ? 1.0f : 0.0f);
        gl.Uniform1f(d.mu.vertexColour, std::clamp(m.vertexColour, 0.0f, 1.0f));
        gl.BindVertexArray(g.buffers->vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, d.instanceBuffer);
        const size_t base = offsets[i] * sizeof(glm::mat4);
        for (int k = 0; k < 4; ++k)
            gl.VertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                   reinterpret_cast<void*>(base + k * sizeof(glm::vec4)));
        gl.DrawElementsInstanced(GL_TRIANGLES, g.buffers->count, GL_UNSIGNED_INT, nullptr,
                                 GLsizei(g.instances.size()));
        ++stats_.drawCalls;
        stats_.instances += int(g.instances.size());
    }

    // Particles: one call for every system.
    if (!d.particles.empty()) {
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.DepthMask(GL_FALSE);
        gl.Disable(GL_CULL_FACE);
        gl.UseProgram(d.particleProgram);
        gl.UniformMatrix4fv(d.pu.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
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
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    if (d.frame % 120 == 0) d.ReleaseStale();
}

}  // namespace vt::gl
