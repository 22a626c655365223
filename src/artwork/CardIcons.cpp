#include "artwork/CardIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "designdata/GameDesignLoader.h"
#include "designdata/GameDesignSO.h"
#include "engine/core/GameObject.h"
#include "engine/core/Hash.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/File.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiAtlas.h"
#include "units/UnitGraphics.h"
#include "units/UnitNumber.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Transform;
using glm::vec3;

// Drawn at twice the icon's size and averaged down, for smooth edges.
constexpr int kSupersample = 2;
constexpr int kRenderSize = kCardIconSize * kSupersample;
// Only the icon camera sees this layer, far from the battlefield.
constexpr int kIconLayer = 31;
constexpr vec3 kStagePosition{0, -5000, 0};
// The fighter turns its weapon hand towards the viewer, so the weapon shows across its front;
// the viewer looks down on it slightly, from the side the game's light comes from.
constexpr float kYawDegrees = 120;
constexpr float kElevationDegrees = 14;
constexpr float kFieldOfView = 22;
// Room left around the figure, as a share of its larger half extent, and how far above the
// picture's centre the figure stands (the card's price label covers the picture's foot).
constexpr float kMargin = 0.16f;
constexpr float kRaise = 0.06f;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

Rgba Over(Rgba top, Rgba below) {
    const float k = 1 - top.a;
    return {top.r + below.r * k, top.g + below.g * k, top.b + below.b * k, top.a + below.a * k};
}

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

void SetLayerBelow(GameObject& object, int layer) {
    object.SetLayer(layer);
    for (Transform* child : object.transform().Children())
        SetLayerBelow(child->gameObject(), layer);
}

// Moves the level-0 look of the group's first unit (its body and weapon, no accessories) under
// `figure`. The group itself stays asleep under its inactive holder, so no unit joins the match.
bool PoseLevelZeroBody(GameObject& group, Transform& figure) {
    GameObject* firstArrangement = &group;
    if (UnitNumber* number = group.GetComponent<UnitNumber>())
        firstArrangement = number->Arrangement(0);
    UnitGraphics* graphics = firstArrangement->GetComponentInChildren<UnitGraphics>(true);
    if (!graphics) return false;
    graphics->OnSetLevel(0);
    const std::vector<Transform*> parts = graphics->transform().Children();
    bool any = false;
    for (Transform* part : parts) {
        if (!part->gameObject().ActiveSelf()) continue;
        part->SetParent(&figure, false);
        SetLayerBelow(part->gameObject(), kIconLayer);
        any = true;
    }
    return any;
}

// Extents of the figure's vertices along the camera's axes.
struct ViewBox {
    vec3 min{std::numeric_limits<float>::max()};
    vec3 max{std::numeric_limits<float>::lowest()};
};

ViewBox MeasureFigure(const GameObject& figure, vec3 right, vec3 up, vec3 forward) {
    ViewBox box;
    std::vector<engine::MeshRenderer*> renderers;
    figure.GetComponentsInChildren(renderers);
    for (const engine::MeshRenderer* renderer : renderers) {
        if (!renderer->mesh()) continue;
        const glm::mat4& toWorld = renderer->transform().LocalToWorld();
        for (const engine::Vertex& v : renderer->mesh()->vertices) {
            const vec3 w = vec3(toWorld * glm::vec4(v.position, 1));
            const vec3 p{glm::dot(w, right), glm::dot(w, up), glm::dot(w, forward)};
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
    }
    return box;
}

// Frames the figure so its larger extent fills the picture, less the margin.
void AimCamera(engine::Camera& camera, const GameObject& figure) {
    const float elevation = glm::radians(kElevationDegrees);
    const vec3 forward{0, -std::sin(elevation), std::cos(elevation)};
    const vec3 right = glm::normalize(glm::cross(vec3(0, 1, 0), forward));
    const vec3 up = glm::cross(forward, right);
    const ViewBox box = MeasureFigure(figure, right, up, forward);
    const vec3 mid = (box.min + box.max) * 0.5f;
    const vec3 half = (box.max - box.min) * 0.5f;
    const float extent = std::max(half.x, half.y) * (1 + kMargin);
    const vec3 centre = right * mid.x + up * (mid.y - extent * kRaise) + forward * mid.z;
    const float distance = extent / std::tan(glm::radians(kFieldOfView) * 0.5f) + half.z;
    camera.fieldOfView = kFieldOfView;
    camera.nearClipPlane = std::max(0.05f, distance - half.z * 2);
    camera.farClipPlane = distance + half.z * 2 + 1;
    camera.transform().SetPosition(centre - forward * distance);
    camera.transform().LookAt(centre, up);
}

// The ground shadow: the ellipse a disc under the feet makes on the picture, in render pixels.
struct Ellipse {
    glm::vec2 centre{0};
    glm::vec2 radii{0};
};

Ellipse FootShadow(const engine::Camera& camera, vec3 feet, float radius) {
    glm::vec2 lo{std::numeric_limits<float>::max()};
    glm::vec2 hi{std::numeric_limits<float>::lowest()};
    constexpr int kSteps = 16;
    for (int i = 0; i < kSteps; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / kSteps;
        const vec3 p = camera.WorldToScreenPoint(feet + vec3(std::cos(a), 0, std::sin(a)) * radius);
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Backdrop, shadow and the averaged-down figure, as straight-alpha RGBA8.
std::vector<std::uint8_t> Compose(const std::vector<std::uint8_t>& render, const Ellipse& shadow) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(kCardIconSize) * kCardIconSize * 4);
    const float centre = kCardIconSize * 0.5f;
    for (int y = 0; y < kCardIconSize; ++y) {
        for (int x = 0; x < kCardIconSize; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // A pale sky-blue disc, lighter in the middle, fading out at its rim.
            const float d = std::hypot(px - centre, py - centre) / centre;
            const float discAlpha = 0.85f * (1 - Smooth(0.80f, 0.98f, d));
            const float light = 1 - 0.18f * d;
            Rgba pixel{0.80f * light * discAlpha, 0.89f * light * discAlpha, 1.0f * discAlpha,
                       discAlpha};

            const glm::vec2 s = (glm::vec2(px, py) * float(kSupersample) - shadow.centre) /
                                glm::max(shadow.radii, glm::vec2(1));
            const float shadowAlpha = 0.35f * (1 - Smooth(0.4f, 1.0f, glm::length(s)));
            pixel =
                Over({0.05f * shadowAlpha, 0.07f * shadowAlpha, 0.15f * shadowAlpha, shadowAlpha},
                     pixel);

            Rgba figure;
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const std::size_t i =
                        (static_cast<std::size_t>(y * kSupersample + sy) * kRenderSize +
                         static_cast<std::size_t>(x * kSupersample + sx)) *
                        4;
                    const float a = render[i + 3] / 255.0f;
                    figure.r += render[i] / 255.0f * a;
                    figure.g += render[i + 1] / 255.0f * a;
                    figure.b += render[i + 2] / 255.0f * a;
                    figure.a += a;
                }
            constexpr float kSamples = kSupersample * kSupersample;
            pixel = Over({figure.r / kSamples, figure.g / kSamples, figure.b / kSamples,
                          figure.a / kSamples},
                         pixel);

            std::uint8_t* o = out.data() + (static_cast<std::size_t>(y) * kCardIconSize + x) * 4;
            const float a = std::clamp(pixel.a, 0.0f, 1.0f);
            const auto channel = [a](float premultiplied) {
                const float straight = a > 0 ? premultiplied / a : 0;
                return static_cast<std::uint8_t>(
                    std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
            };
            o[0] = channel(pixel.r);
            o[1] = channel(pixel.g);
            o[2] = channel(pixel.b);
            o[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
    }
    return out;
}

// Draws the posed figure offscreen and composes its picture (empty when the frame could not be
// read back).
std::vector<std::uint8_t> Draw(engine::Camera& camera) {
    const int screenWidth = engine::Screen::Width(), screenHeight = engine::Screen::Height();
    int width = 0, height = 0;
    std::vector<std::uint8_t> render;
    {
#if defined(__SANITIZE_ADDRESS__)
        // This may be the process's first frame: the GL driver compiles and keeps its own
        // variants of the programs, which the leak report must not show.
        __lsan::ScopedDisabler driver;
#endif
        engine::Graphics::RenderOffscreen(kRenderSize, kRenderSize);
        render = engine::Graphics::ReadPixels(width, height);
    }
    // Measured while the screen still has the picture's size, which the camera projects to.
    const Ellipse shadow = FootShadow(camera, kStagePosition, 0.55f);
    engine::Screen::SetSize(screenWidth, screenHeight);
    if (width != kRenderSize || height != kRenderSize) return {};
    return Compose(render, shadow);
}

// The pictures kept from an earlier start-up, by card id.
struct KeptIcon {
    std::uint64_t key = 0;  // hash of what it was drawn from
    std::vector<std::uint8_t> pixels;
};
using KeptIcons = std::map<std::string, KeptIcon>;

// Bump when Compose's backdrop or shadow changes: the kept pictures are then drawn again.
constexpr std::uint64_t kBackdropStyle = 1;
constexpr char kCacheMagic[8] = {'B', 'F', 'I', 'C', 'O', 'N', 'S', '1'};
constexpr std::size_t kIconBytes = static_cast<std::size_t>(kCardIconSize) * kCardIconSize * 4;
// More cards than this in a cache file means the file is damaged.
constexpr std::uint32_t kMostCachedIcons = 1024;

std::filesystem::path& CacheFolder() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path CacheFile() {
    return CacheFolder() / "cardIcons.cache";
}

// Colours, matrices and vertices are plain runs of floats, hashed as their bytes.
template <class T>
std::uint64_t HashValue(const T& value, std::uint64_t hash) {
    return engine::Fnv1a(&value, sizeof value, hash);
}
static_assert(sizeof(engine::Vertex) == 8 * sizeof(float), "a vertex has no padding to hash");

// Everything the picture is drawn from: the renderers of the posed figure (mesh, colours, place),
// the camera, the light, the renderer's programs and the backdrop's style.
std::uint64_t FigureKey(const GameObject& figure, const engine::Camera& camera) {
    std::uint64_t hash = HashValue(kBackdropStyle, engine::kFnv1aSeed);
    hash = HashValue(engine::Graphics::ProgramsFingerprint(), hash);
    std::vector<engine::MeshRenderer*> renderers;
    figure.GetComponentsInChildren(renderers);
    for (const engine::MeshRenderer* r : renderers) {
        const engine::Material* material = r->sharedMaterial().get();
        if (!r->mesh() || !material || !r->visible) continue;
        const engine::Mesh& mesh = *r->mesh();
        hash = engine::Fnv1a(mesh.vertices.data(), mesh.vertices.size() * sizeof(engine::Vertex),
                             hash);
        hash =
            engine::Fnv1a(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t), hash);
        const engine::MaterialPropertyBlock& block = r->propertyBlock();
        hash = HashValue(static_cast<int>(material->shader().Kind()), hash);
        hash = HashValue(material->transparent, hash);
        hash = HashValue(block.GetColor(engine::Shader::BaseColorId(), material->color()), hash);
        for (int id : {engine::Shader::FlashId(), engine::Shader::OpacityId()})
            hash = HashValue(block.GetFloat(id, material->GetFloat(id)), hash);
        if (const engine::Texture* t = material->mainTexture().get())
            hash = engine::Fnv1a(t->Pixels().data(), t->Pixels().size(), hash);
        hash = HashValue(r->transform().LocalToWorld(), hash);
    }
    hash = HashValue(camera.transform().LocalToWorld(), hash);
    for (float f : {camera.fieldOfView, camera.nearClipPlane, camera.farClipPlane})
        hash = HashValue(f, hash);
    const engine::Lighting& light = engine::Lighting::Current();
    for (float f : {light.direction.x, light.direction.y, light.direction.z, light.rimPower})
        hash = HashValue(f, hash);
    for (engine::Color c : {light.color, light.skyAmbient, light.groundAmbient, light.rimColor})
        hash = HashValue(c, hash);
    return hash;
}

// The file: the magic, the number of pictures, then per picture its card id (length and bytes),
// its key, a hash of its pixels and the pixels (kCardIconSize square, RGBA8), numbers in the
// machine's byte order. Any fault reads as no kept picture at all, with the reason.
class CacheReader {
public:
    explicit CacheReader(const std::string& bytes) : bytes_(bytes) {}

    std::optional<KeptIcons> Read(std::string& problem) {
        if (bytes_.size() < sizeof kCacheMagic ||
            std::memcmp(bytes_.data(), kCacheMagic, sizeof kCacheMagic) != 0) {
            problem = "not a card icon cache";
            return std::nullopt;
        }
        at_ = sizeof kCacheMagic;
        std::uint32_t count = 0;
        if (!Take(count) || count > kMostCachedIcons) return Damaged(problem);
        KeptIcons icons;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t idLength = 0;
            std::uint64_t checksum = 0;
            KeptIcon icon;
            if (!Take(idLength) || idLength > 256 || bytes_.size() - at_ < idLength)
                return Damaged(problem);
            std::string id = bytes_.substr(at_, idLength);
            at_ += idLength;
            if (!Take(icon.key) || !Take(checksum) || bytes_.size() - at_ < kIconBytes)
                return Damaged(problem);
            icon.pixels.assign(bytes_.begin() + static_cast<long>(at_),
                               bytes_.begin() + static_cast<long>(at_ + kIconBytes));
            at_ += kIconBytes;
            if (engine::Fnv1a(icon.pixels.data(), icon.pixels.size()) != checksum)
                return Damaged(problem);
            icons[std::move(id)] = std::move(icon);
        }
        if (at_ != bytes_.size()) return Damaged(problem);
        return icons;
    }

private:
    template <class T>
    bool Take(T& value) {
        if (bytes_.size() - at_ < sizeof value) return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    static std::optional<KeptIcons> Damaged(std::string& problem) {
        problem = "damaged";
        return std::nullopt;
    }

    const std::string& bytes_;
    std::size_t at_ = 0;
};

std::string WriteCache(const KeptIcons& icons) {
    std::string out(kCacheMagic, sizeof kCacheMagic);
    auto put = [&out](const auto& value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    put(static_cast<std::uint32_t>(icons.size()));
    for (const auto& [id, icon] : icons) {
        put(static_cast<std::uint32_t>(id.size()));
        out += id;
        put(icon.key);
        put(engine::Fnv1a(icon.pixels.data(), icon.pixels.size()));
        out.append(reinterpret_cast<const char*>(icon.pixels.data()), icon.pixels.size());
    }
    return out;
}

// The kept pictures, or none (with one line when a file was there but could not be used).
KeptIcons ReadKeptIcons() {
    if (CacheFolder().empty()) return {};
    std::string error;
    bool missing = false;
    const std::optional<std::string> bytes = engine::File::ReadAll(CacheFile(), &error, &missing);
    if (!bytes) {
        if (!missing) engine::Log::Warning("{}; drawing the card icons again", error);
        return {};
    }
    std::string problem;
    std::optional<KeptIcons> icons = CacheReader(*bytes).Read(problem);
    if (!icons) {
        engine::Log::Warning("{}: {}; drawing the card icons again", CacheFile().string(), problem);
        return {};
    }
    return std::move(*icons);
}

void KeepIcons(const KeptIcons& icons) {
    if (CacheFolder().empty()) return;
    engine::FileResult result = engine::File::CreateDirectories(CacheFolder());
    if (result) result = engine::File::WriteAtomic(CacheFile(), WriteCache(icons));
    if (!result) engine::Log::Warning("card icons are not kept: {}", result.error);
}

// The portrait of the card's fighter, or none when the card's template builds no unit body (one
// warning line): the kept picture when it was drawn from what the card looks like now, else
// drawn offscreen (`drawn` set). Either way its picture goes into `now`.
std::shared_ptr<engine::Sprite> Portrait(const UnitSO& card, const KeptIcons& kept, KeptIcons& now,
                                         bool& drawn) {
    if (!card.template_) return nullptr;

    GameObject* stage = GameObject::Create("CardIconStage");
    stage->transform().SetPosition(kStagePosition);
    GameObject* holder = GameObject::Create("SleepingGroup", &stage->transform());
    holder->SetActive(false);
    GameObject* group = engine::Instantiate(card.template_, &holder->transform());
    GameObject* figure = GameObject::Create("Figure", &stage->transform());
    figure->transform().SetLocalEulerAngles({0, kYawDegrees, 0});

    std::shared_ptr<engine::Sprite> sprite;
    if (PoseLevelZeroBody(*group, figure->transform())) {
        GameObject* eye = GameObject::Create("CardIconCamera", &stage->transform());
        eye->SetLayer(kIconLayer);
        engine::Camera& camera = eye->AddComponent<engine::Camera>();
        camera.backgroundColor = {0, 0, 0, 0};
        camera.cullingMask = engine::LayerMask::Of({kIconLayer});
        AimCamera(camera, *figure);

        const std::uint64_t key = FigureKey(*figure, camera);
        KeptIcon icon;
        if (const auto it = kept.find(card.id); it != kept.end() && it->second.key == key) {
            icon = it->second;
        } else {
            icon = {key, Draw(camera)};
            drawn = true;
        }
        if (icon.pixels.size() == kIconBytes) {
            auto texture =
                std::make_shared<engine::Texture>(kCardIconSize, kCardIconSize, icon.pixels);
            sprite = engine::Sprite::FromTexture(std::move(texture), glm::vec4(0),
                                                 "portrait_" + card.id);
            engine::UiAtlas::Pack(*sprite);  // batches with the card face around it
            now[card.id] = std::move(icon);
        }
    } else {
        engine::Log::Warning(
            "card {}: its template {} builds no unit body; the card keeps its emblem", card.id,
            card.template_.Name());
    }
    stage->SetActive(false);
    engine::Destroy(stage);
    return sprite;
}

}  // namespace

void SetCardIconCacheFolder(std::filesystem::path folder) {
    CacheFolder() = std::move(folder);
}

void UseUnitPortraitsAsCardIcons(GameDesignContent& content) {
    if (!engine::Graphics::IsInitialized()) return;
    const KeptIcons kept = ReadKeptIcons();
    KeptIcons now;
    bool drawn = false;
    for (const std::unique_ptr<UnitSO>& card : content.cards)
        if (std::shared_ptr<engine::Sprite> portrait = Portrait(*card, kept, now, drawn))
            card->icon = std::move(portrait);
    if (drawn && !kept.empty())
        engine::Log::Warning("{}: drawn from other content; card icons drawn again",
                             CacheFile().string());
    if (drawn || now.size() != kept.size()) KeepIcons(now);
}

}  // namespace game
