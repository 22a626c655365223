// The GL backend of Graphics: uploads meshes and textures on first use and submits what the
// render queue built for each camera: instanced mesh draws, and sprites, lines, particles and UI
// streamed through one dynamic vertex buffer.
#include <epoxy/gl.h>

#include <chrono>
#include <cstring>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Hash.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Lighting.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/gl/GlShaders.h"

namespace engine {

namespace {

constexpr int kParticleDiscSize = 64;

// GPU copy of one mesh, keyed in State by the mesh's id. `version` is the Mesh version last
// uploaded; MeshHandle uploads again when the two differ.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
};
// GPU side of one Texture, either an uploaded copy or a render target. A zero handle means the
// object was not created, and DeleteTarget relies on this to free both sorts.
struct GpuTexture {
    GLuint texture = 0;
    GLuint framebuffer = 0;  // render targets only
    GLuint depthBuffer = 0;  // render targets only
    std::uint64_t version = 0;
    int width = 0, height = 0;
};
// A linked program with its uniform locations. Mesh drawing sets the light and camera fields, flat
// drawing sets `matrix` and `texture`. A name the program lacks gives -1, and GL silently ignores
// writes to that location.
struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, mainTex = -1, lightDirection = -1, lightColor = -1, skyAmbient = -1,
          groundAmbient = -1, rimColor = -1, rimPower = -1, cameraPosition = -1, lit = -1,
          matrix = -1, texture = -1;
};
// The backend's state, reached through S(). Shutdown replaces it with a fresh State, so a new
// field needs a default that means "not created yet".
struct State {
    bool initialized = false;
    bool gles = false;
    Program mesh, flat;
    GLuint instanceBuffer = 0;
    GLuint flatVao = 0, flatVbo = 0, flatIbo = 0;
    GLuint whiteTexture = 0, circleTexture = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    // Offscreen target for screenshots and tests.
    GLuint offscreenFbo = 0, offscreenColor = 0, offscreenDepth = 0;
    int offscreenWidth = 0, offscreenHeight = 0;
    // Where the last frame went; ReadPixels reads back this rectangle.
    GLuint lastFramebuffer = 0;
    int lastX = 0, lastY = 0;  // lower left corner of the last frame's area, as GL counts
    int lastWidth = 0, lastHeight = 0;
    bool anyFrame = false;
    detail::UiSource uiSource;
    FrameStats stats;
    double programSetupMilliseconds = 0;
    // Per-frame scratch, kept to avoid allocating every frame.
    RenderQueue queue;
    std::vector<Camera*> cameras;
};

// Never destroyed: meshes and textures released during static destruction still find it.
// Adds the CPU time of its scope to the frame's build time (work that makes no GL calls).
struct BuildTimer {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Defined after S(), because it adds to the stats held there.
    ~BuildTimer();
};

State& S() {
    static State* s = new State();
    return *s;
}

BuildTimer::~BuildTimer() {
    S().stats.buildMilliseconds +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Returns 0, after logging, when compilation fails. GLSL wants the #version line first, so the
// header goes in as the first of two strings that GL joins, and `body` must not have a #version
// line of its own. ES fragment shaders have no default float precision, so the ES header sets one.
GLuint Compile(GLenum type, const char* body, bool gles) {
    const char* header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                              : "#version 330 core\n";
    const char* sources[2] = {header, body};
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error("renderer: shader does not compile: {}", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiles both stages, links them and looks up the uniforms. The program is usable only if this
// returns true.
bool Link(Program& p, const char* vs, const char* fs, bool gles) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, gles);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, gles);
    if (!v || !f) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // Deleting an attached shader just marks it; GL frees it together with the program, so the
    // shader handles need not be kept.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        Log::Error("renderer: shader program does not link: {}", log);
        return false;
    }
    p.viewProjection = glGetUniformLocation(p.id, "uViewProjection");
    p.mainTex = glGetUniformLocation(p.id, "uMainTex");
    p.lightDirection = glGetUniformLocation(p.id, "uLightDirection");
    p.lightColor = glGetUniformLocation(p.id, "uLightColor");
    p.skyAmbient = glGetUniformLocation(p.id, "uSkyAmbient");
    p.groundAmbient = glGetUniformLocation(p.id, "uGroundAmbient");
    p.rimColor = glGetUniformLocation(p.id, "uRimColor");
    p.rimPower = glGetUniformLocation(p.id, "uRimPower");
    p.cameraPosition = glGetUniformLocation(p.id, "uCameraPosition");
    p.lit = glGetUniformLocation(p.id, "uLit");
    p.matrix = glGetUniformLocation(p.id, "uMatrix");
    p.texture = glGetUniformLocation(p.id, "uTexture");
    return true;
}

// Creates a texture and leaves it bound to the active unit. A null `rgba` reserves storage with
// undefined contents, which MakeTarget uses for its colour image.
GLuint MakeTexture(int w, int h, const std::uint8_t* rgba, bool linear, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    // No mipmaps are made, so the minifying filter must be set: GL's default one expects them, and
    // the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

// Also serves uploaded textures, whose framebuffer and depthBuffer are 0. Resetting the entry
// keeps the freed names from being used or deleted again.
void DeleteTarget(GpuTexture& g) {
    if (g.texture) glDeleteTextures(1, &g.texture);
    if (g.framebuffer) glDeleteFramebuffers(1, &g.framebuffer);
    if (g.depthBuffer) glDeleteRenderbuffers(1, &g.depthBuffer);
    g = {};
}

// Colour texture + depth renderbuffer behind one framebuffer.
bool MakeTarget(int w, int h, GLuint& fbo, GLuint& color, GLuint& depth) {
    color = MakeTexture(w, h, nullptr, true, false);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) Log::Error("renderer: offscreen framebuffer of {}x{} is incomplete", w, h);
    return complete;
}

// Returns the GL texture to sample, creating or refreshing it first if needed. Null gives the
// white texture, so something without a texture keeps its own colour. Creating or refreshing
// changes the current texture binding.
GLuint TextureHandle(const Texture* texture) {
    State& s = S();
    if (!texture) return s.whiteTexture;
    GpuTexture& g = s.textures[texture->Id()];
    if (texture->IsRenderTarget()) {
        // A target is created once and gets no pixel upload; RenderCamera draws its image.
        if (!g.texture)
            MakeTarget(texture->Width(), texture->Height(), g.framebuffer, g.texture,
                       g.depthBuffer);
        return g.texture;
    }
    // A new entry has version 0 while a Texture starts at 1, so the first use uploads. Later,
    // Touch raises the version and causes a refresh here.
    if (!g.texture || g.version != texture->Version()) {
        // With an unchanged size the existing storage is overwritten. `filter` and `repeat` are
        // read when MakeTexture runs, so this path keeps the settings from then.
        if (g.texture && g.width == texture->Width() && g.height == texture->Height()) {
            glBindTexture(GL_TEXTURE_2D, g.texture);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            texture->Pixels().data());
        } else {
            if (g.texture) glDeleteTextures(1, &g.texture);
            g.texture = MakeTexture(texture->Width(), texture->Height(), texture->Pixels().data(),
                                    texture->filter == TextureFilter::Linear, texture->repeat);
        }
        g.width = texture->Width();
        g.height = texture->Height();
        g.version = texture->Version();
    }
    return g.texture;
}

// Points attributes 3 to 8 at six consecutive vec4s of a MeshInstance: for i = 2, attribute 5
// reads from byteOffset + 32. The mesh's vertex array must be bound before the call, as it records
// these pointers.
void BindInstanceAttributes(std::size_t byteOffset) {
    glBindBuffer(GL_ARRAY_BUFFER, S().instanceBuffer);
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<const void*>(byteOffset + i * sizeof(glm::vec4)));
        // Divisor 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(3 + i, 1);
    }
}

// Finds or creates the mesh's GPU copy and uploads it when the version differs. An upload leaves
// the mesh's vertex array bound, otherwise the binding is untouched, so the caller binds it
// itself.
GpuMesh& MeshHandle(const Mesh& mesh) {
    GpuMesh& g = S().meshes[mesh.Id()];
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    if (g.version != mesh.Version()) {
        // The vertex array is bound first because it records the index buffer binding and the
        // attribute pointers set below.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        g.indexCount = static_cast<GLsizei>(mesh.indices.size());
        g.version = mesh.Version();
    }
    return g;
}

// Selects the mesh program and sets the values that hold for a whole pass. Uniform calls act on
// the current program, so glUseProgram must come first. DrawInstances adds uLit, which depends on
// the material.
void UseMeshProgram(const glm::mat4& viewProjection, glm::vec3 eye) {
    const Program& p = S().mesh;
    const Lighting& l = Lighting::Current();
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(p.mainTex, 0);
    // The direction must not be zero: normalize would divide by a zero length and hand NaN to the
    // shader.
    const glm::vec3 light = glm::normalize(l.direction);
    glUniform3fv(p.lightDirection, 1, glm::value_ptr(light));
    glUniform3f(p.lightColor, l.color.r, l.color.g, l.color.b);
    glUniform3f(p.skyAmbient, l.skyAmbient.r, l.skyAmbient.g, l.skyAmbient.b);
    glUniform3f(p.groundAmbient, l.groundAmbient.r, l.groundAmbient.g, l.groundAmbient.b);
    glUniform3f(p.rimColor, l.rimColor.r, l.rimColor.g, l.rimColor.b);
    glUniform1f(p.rimPower, l.rimPower);
    glUniform3fv(p.cameraPosition, 1, glm::value_ptr(eye));
}

// Draws `count` instances of the mesh starting at instances[first].
void DrawInstances(const Mesh& mesh, const Material& material, std::size_t first,
                   std::size_t count) {
    State& s = S();
    GpuMesh& g = MeshHandle(mesh);
    if (g.indexCount == 0) return;
    glBindVertexArray(g.vao);
    // Core GL 3.3 and ES 3.0 have no draw call that takes a first instance, so the attribute
    // pointers move instead: first = 10 starts 10 * sizeof(MeshInstance) bytes into the buffer.
    BindInstanceAttributes(first * sizeof(MeshInstance));
    glUniform1i(s.mesh.lit, material.shader().Kind() == ShaderKind::Lit ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    // TextureHandle runs before the bind, so whatever it bound while uploading is replaced by the
    // texture wanted here.
    glBindTexture(GL_TEXTURE_2D, TextureHandle(material.mainTexture().get()));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++s.stats.drawCalls;
    s.stats.triangles += static_cast<std::int64_t>(mesh.TriangleCount() * count);
}

// Sends the current camera's instances in one go; batches then pick their range by `first` and
// `count`. It must run after GatherMeshes and before the mesh draws.
void UploadInstances() {
    const std::vector<MeshInstance>& instances = S().queue.instances();
    const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance));
    glBindBuffer(GL_ARRAY_BUFFER, S().instanceBuffer);
    // Orphan the old storage so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
}

// Runs before the transparent meshes, with depth writes on, so that the depth test hides
// transparent surfaces lying behind solid ones.
void DrawOpaque(const glm::mat4& viewProjection, glm::vec3 eye) {
    State& s = S();
    if (s.queue.opaque().empty()) return;
    UseMeshProgram(viewProjection, eye);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const MeshBatch& b : s.queue.opaque()) {
        DrawInstances(*b.mesh, *b.material, b.first, b.count);
        ++s.stats.batches;
    }
}

void DrawTransparentMeshes(const glm::mat4& viewProjection, glm::vec3 eye) {
    State& s = S();
    if (s.queue.transparent().empty()) return;
    UseMeshProgram(viewProjection, eye);
    glEnable(GL_BLEND);
    // Alpha has its own factors, src + dst * (1 - src), so that blending does not make an opaque
    // image see-through: 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25
    // + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    for (const MeshBatch& b : s.queue.transparent()) {
        if (!b.depthPrePass) {
            DrawInstances(*b.mesh, *b.material, b.first, b.count);
            continue;
        }
        // The first pass writes depth alone, the second draws colour where the depth matches, so
        // just the nearest surface is blended and the mesh's own far parts do not show through.
        // The second needs LEQUAL, because LESS would reject a surface at the depth it has just
        // written. Both passes count in the stats.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        DrawInstances(*b.mesh, *b.material, b.first, b.count);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        DrawInstances(*b.mesh, *b.material, b.first, b.count);
        glDepthFunc(GL_LESS);
    }
}

// Draws the queue's flat stream, then empties it.
void DrawFlat(const glm::mat4& matrix, bool depthTest) {
    State& s = S();
    RenderQueue& q = s.queue;
    if (q.flatIndices().empty()) return;
    glUseProgram(s.flat.id);
    glUniformMatrix4fv(s.flat.matrix, 1, GL_FALSE, glm::value_ptr(matrix));
    glUniform1i(s.flat.texture, 0);
    // The vertex array must be bound before the index buffer, since that binding is stored in it.
    // glBufferData below gives the same buffers new storage of the size needed, and the attribute
    // pointers set in Initialize stay valid.
    glBindVertexArray(s.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(q.flatVertices().size() * sizeof(FlatVertex)),
                 q.flatVertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.flatIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(q.flatIndices().size() * sizeof(std::uint32_t)),
                 q.flatIndices().data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended shapes may be hidden by meshes but leave no depth themselves, so a see-through quad
    // does not block one drawn after it.
    glDepthMask(GL_FALSE);
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // The on-screen UI matrix turns y downwards, which reverses the winding, so culling could drop
    // quads that should be seen.
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    for (const FlatBatch& b : q.flatBatches()) {
        if (b.indexCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, b.image == FlatImage::ParticleDisc ? s.circleTexture
                                                                        : TextureHandle(b.texture));
        // The offset is in bytes: firstIndex 6 starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(b.firstIndex * sizeof(std::uint32_t)));
        ++s.stats.drawCalls;
        s.stats.triangles += b.indexCount / 3;
    }
    // Puts back the state that other drawing expects. The depth mask matters for clearing too:
    // glClear leaves depth alone while depth writes are off, and a bordered frame clears before a
    // camera sets its state.
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // World shapes and UI share this stream, so it must be empty before DrawUi adds its own or the
    // world shapes would be drawn twice.
    q.ClearFlat();
}

// Runs for each camera with its view-projection matrix, then once per frame with a null camera and
// a matrix in pixels. Without a UI source it does nothing.
void DrawUi(const Camera* camera, int width, int height, const glm::mat4& matrix, bool depthTest) {
    State& s = S();
    if (!s.uiSource) return;
    {
        // The inner scope ends the timer before DrawFlat, which keeps GL submission out of the
        // build time.
        BuildTimer timer;
        s.queue.AddUi(s.uiSource(camera, width, height));
    }
    DrawFlat(matrix, depthTest);
}

// (x, y) is the viewport's lower left corner in the framebuffer, as GL counts.
void RenderCamera(Camera& camera, int x, int y, int width, int height, bool flipY) {
    State& s = S();
    glViewport(x, y, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask, so writes must be on before the clear below.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise seen from outside in world terms; the left-handed view
    // mirrors that on screen, so front faces are clockwise there. Rendering into a texture
    // stores the image top row first, like uploaded textures, so the UI samples it upright; that
    // flip mirrors once more.
    glFrontFace(flipY ? GL_CCW : GL_CW);
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    // Depth is cleared even when colour is kept, so a later camera draws over an earlier one's
    // picture whatever the distances.
    glClear((camera.clearColor ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);

    glm::mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    // Applied after projection, this negates y in clip space: a point at y = 0.5 lands at -0.5.
    if (flipY) viewProjection = glm::scale(glm::mat4(1), glm::vec3(1, -1, 1)) * viewProjection;

    {
        BuildTimer timer;
        s.queue.GatherMeshes(camera);
    }
    if (!s.queue.instances().empty()) UploadInstances();
    const glm::vec3 eye = camera.transform().Position();
    DrawOpaque(viewProjection, eye);
    DrawTransparentMeshes(viewProjection, eye);
    {
        BuildTimer timer;
        s.queue.GatherFlat(camera);
    }
    // Comes after the meshes, so sprites, lines and particles are tested against the depth those
    // left behind.
    DrawFlat(viewProjection, true);
    DrawUi(&camera, width, height, viewProjection, true);
    glFrontFace(GL_CCW);
}

// Draws into `area` of the framebuffer (its size is frameWidth x frameHeight); outside the area
// the frame is black.
void RenderFrame(GLuint framebuffer, int frameWidth, int frameHeight, Graphics::PixelRect area) {
    State& s = S();
    // Reset before the early return, so a skipped frame reports zeros instead of the previous
    // frame's numbers.
    s.stats = {};
    const int width = area.width, height = area.height;
    if (!s.initialized || width <= 0 || height <= 0) return;
    Screen::SetSize(width, height);

    // Sorting works on a copy in the scratch vector.
    s.cameras.assign(Camera::All().begin(), Camera::All().end());
    RenderQueue::SortByDepth(s.cameras);
    // Cameras with a target texture go first, so their images are finished when the screen pass
    // samples them.
    for (Camera* c : s.cameras) {
        if (!c->targetTexture) continue;
        TextureHandle(c->targetTexture.get());
        const GpuTexture& g = s.textures[c->targetTexture->Id()];
        // Bound after TextureHandle, because creating a target binds its framebuffer too. The
        // entry looked up above exists because TextureHandle has just made sure of it.
        glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
        RenderCamera(*c, 0, 0, c->targetTexture->Width(), c->targetTexture->Height(), true);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // For example, a 1080 high frame with area.y = 100 and height = 800 gives y = 1080 - 100 - 800
    // = 180.
    const int x = area.x, y = frameHeight - area.y - height;  // GL counts rows from the bottom
    const bool bordered = x != 0 || y != 0 || width != frameWidth || height != frameHeight;
    if (bordered) {
        // The black border is cleared before the scissor is switched on. The scissor, unlike the
        // viewport, limits glClear, and that is what keeps the camera clears below inside the
        // area.
        glViewport(0, 0, frameWidth, frameHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Cameras clear only their own area.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, width, height);
    }
    // Needed when no camera draws to the screen, since the UI below then has no RenderCamera call
    // to set the viewport for it.
    glViewport(x, y, width, height);
    bool cleared = false;
    for (Camera* c : s.cameras) {
        if (c->targetTexture) continue;
        RenderCamera(*c, x, y, width, height, false);
        cleared = true;
    }
    // Without a screen camera nothing has cleared the area, and the UI would be drawn over
    // leftovers of earlier frames.
    if (!cleared) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Bottom is `height` and top is 0, so (0, 0) is the upper left corner and one unit is one
    // pixel.
    const glm::mat4 ortho =
        glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
    // Drawn last and without a depth test, so it covers what the cameras drew.
    DrawUi(nullptr, width, height, ortho, false);
    // Left on, the scissor would clip the next frame's clears and its drawing into textures.
    if (bordered) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    s.lastFramebuffer = framebuffer;
    s.lastX = x;
    s.lastY = y;
    s.lastWidth = width;
    s.lastHeight = height;
    s.anyFrame = true;
}

}  // namespace

namespace detail {
// Frees the GPU copy of a mesh; an id that was not uploaded, or that Shutdown has already dropped,
// is ignored. GL is called only while initialized, and then the context must be current.
void ReleaseMesh(std::uint64_t meshId) {
    State& s = S();
    auto it = s.meshes.find(meshId);
    if (it == s.meshes.end()) return;
    if (s.initialized) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
    }
    s.meshes.erase(it);
}

// Called from ~Texture. A texture that was not drawn has no entry, so nothing happens for it; for
// a render target, the framebuffer and depth buffer go as well.
void ReleaseTexture(std::uint64_t textureId) {
    State& s = S();
    auto it = s.textures.find(textureId);
    if (it == s.textures.end()) return;
    if (s.initialized) DeleteTarget(it->second);
    s.textures.erase(it);
}

void SetUiSource(UiSource source) {
    S().uiSource = std::move(source);
}
}  // namespace detail

// Needs a current GL context. Calling it again after success changes nothing; on failure
// `initialized` stays false, and rendering calls then return without drawing.
bool Graphics::Initialize() {
    State& s = S();
    if (s.initialized) return true;
    s.gles = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    // epoxy gives the version as 10 * major + minor, so 3.3 is 33; the message splits it again
    // with / and %.
    if ((!s.gles && version < 33) || (s.gles && version < 30)) {
        Log::Error("renderer: needs OpenGL 3.3 or OpenGL ES 3.0, the context offers {}.{}",
                   version / 10, version % 10);
        return false;
    }
    const auto compileStart = std::chrono::steady_clock::now();
    if (!Link(s.mesh, gl::kMeshVertex, gl::kMeshFragment, s.gles) ||
        !Link(s.flat, gl::kFlatVertex, gl::kFlatFragment, s.gles))
        return false;
    s.programSetupMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - compileStart)
            .count();
    glGenBuffers(1, &s.instanceBuffer);

    glGenVertexArrays(1, &s.flatVao);
    glGenBuffers(1, &s.flatVbo);
    glGenBuffers(1, &s.flatIbo);
    // The vertex array remembers the index buffer and the attribute layout set here, so DrawFlat
    // just binds it and refills the buffers. The layout must match FlatVertex and the attribute
    // locations in the flat shader.
    glBindVertexArray(s.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.flatVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.flatIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(offsetof(FlatVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(offsetof(FlatVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(offsetof(FlatVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(offsetof(FlatVertex, greyscale)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Stands in where no texture is given: multiplying by white leaves the colour as it is.
    s.whiteTexture = MakeTexture(1, 1, white, false, false);
    // The size is passed to both calls and must agree, because GL reads 64 * 64 * 4 = 16384 bytes
    // from this vector.
    const std::vector<std::uint8_t> disc = RenderQueue::ParticleDiscImage(kParticleDiscSize);
    s.circleTexture = MakeTexture(kParticleDiscSize, kParticleDiscSize, disc.data(), true, false);
    // Set last, once the objects that rendering depends on exist.
    s.initialized = true;
    return true;
}

bool Graphics::IsInitialized() {
    return S().initialized;
}

// Frees the GL objects while the context is still current. Meshes and textures that live on may be
// released later: their entries are gone, so no GL call is made. After a new Initialize they are
// uploaded again on their next use.
void Graphics::Shutdown() {
    State& s = S();
    if (!s.initialized) return;
    for (auto& [id, g] : s.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [id, g] : s.textures) DeleteTarget(g);
    s.meshes.clear();
    s.textures.clear();
    glDeleteProgram(s.mesh.id);
    glDeleteProgram(s.flat.id);
    glDeleteBuffers(1, &s.instanceBuffer);
    glDeleteVertexArrays(1, &s.flatVao);
    glDeleteBuffers(1, &s.flatVbo);
    glDeleteBuffers(1, &s.flatIbo);
    glDeleteTextures(1, &s.whiteTexture);
    glDeleteTextures(1, &s.circleTexture);
    // The offscreen target is made on demand by RenderOffscreen, so it may not exist.
    if (s.offscreenFbo) {
        glDeleteFramebuffers(1, &s.offscreenFbo);
        glDeleteTextures(1, &s.offscreenColor);
        glDeleteRenderbuffers(1, &s.offscreenDepth);
    }
    // The UI source comes from outside through SetUiSource and Initialize does not set it, so it
    // is carried over the reset; otherwise the UI would be missing after a restart.
    detail::UiSource source = std::move(s.uiSource);
    s = State{};
    s.uiSource = std::move(source);
}

void Graphics::Render(int width, int height) {
    // Framebuffer 0 is the window's own; an area equal to the whole frame means no border.
    RenderFrame(0, width, height, {0, 0, width, height});
}

void Graphics::Render(int windowWidth, int windowHeight, PixelRect area) {
    RenderFrame(0, windowWidth, windowHeight, area);
}

void Graphics::RenderOffscreen(int width, int height) {
    State& s = S();
    if (!s.initialized || width <= 0 || height <= 0) return;
    // The target is kept between calls and rebuilt when the size changes, so repeated shots of one
    // size allocate nothing new here.
    if (s.offscreenWidth != width || s.offscreenHeight != height) {
        if (s.offscreenFbo) {
            glDeleteFramebuffers(1, &s.offscreenFbo);
            glDeleteTextures(1, &s.offscreenColor);
            glDeleteRenderbuffers(1, &s.offscreenDepth);
        }
        if (!MakeTarget(width, height, s.offscreenFbo, s.offscreenColor, s.offscreenDepth)) return;
        s.offscreenWidth = width;
        s.offscreenHeight = height;
    }
    RenderFrame(s.offscreenFbo, width, height, {0, 0, width, height});
}

// Returns the last frame's area as RGBA, top row first, or an empty vector with both sizes 0 when
// no frame has been drawn. A border around the area is not included.
std::vector<std::uint8_t> Graphics::ReadPixels(int& width, int& height) {
    State& s = S();
    width = height = 0;
    if (!s.initialized || !s.anyFrame) return {};
    width = s.lastWidth;
    height = s.lastHeight;
    const auto row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, s.lastFramebuffer);
    // Rows are packed without padding, to match the stride of width * 4 used below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(s.lastX, s.lastY, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one.
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in. With height 5, rows 0 and 4 and rows 1 and 3 change places,
    // and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    return pixels;
}

// Chains one hash through the four shader sources, so their order matters. The header that Compile
// puts in front is left out, which gives desktop GL and ES the same value, and no context is
// needed.
std::uint64_t Graphics::ProgramsFingerprint() {
    std::uint64_t hash = kFnv1aSeed;
    for (const char* source :
         {gl::kMeshVertex, gl::kMeshFragment, gl::kFlatVertex, gl::kFlatFragment})
        hash = Fnv1a(source, std::strlen(source), hash);
    return hash;
}

// Time taken to compile and link both programs; 0 before a successful Initialize and again after
// Shutdown.
double Graphics::ProgramSetupMilliseconds() {
    return S().programSetupMilliseconds;
}

// The reference points at live data that the next frame resets, so copy the stats to keep or
// compare them.
const FrameStats& Graphics::LastFrameStats() {
    return S().stats;
}

}  // namespace engine
