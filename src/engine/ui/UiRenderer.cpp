/*
 * Turns the UI's graphics into vertices, indices and batches for the render backend. Install
 * registers BuildLists, which without a camera fills one list from the screen-space canvases and
 * with a camera fills another from the world-space canvases its mask admits. For each canvas the
 * layout is updated first, then ForEachGraphic walks its objects, parents before children, and
 * Emit passes images and texts to the shared Builder. Order in the list is drawing order. The
 * lists are reused, so a result holds only until the next call.
 */
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

namespace engine::detail {

namespace {

// Appends to the list set by BuildLists. For each element, greyscale and Begin come before its
// vertices and triangles, since Vert copies the one and Tri counts into the batch opened by the
// other.
struct Builder {
    UiDrawList* list = nullptr;
    glm::mat4 toDrawSpace{1};  // element world -> drawn position (identity on screen)
    std::vector<Font::Line> lines;

    // 1 while the element being built is drawn in grey (a disabled icon), per vertex, so grey
    // and coloured pictures share a batch.
    float greyscale = 0;

    // Only the last batch is compared, because joining an earlier one would change the drawing
    // order: textures A, B, A make three batches.
    void Begin(const Texture* texture) {
        auto& b = list->batches;
        if (!b.empty() && b.back().texture == texture) return;
        b.push_back({texture, static_cast<std::uint32_t>(list->indices.size()), 0});
    }
    std::uint32_t Vert(const glm::mat4& m, glm::vec2 p, glm::vec2 uv, const glm::vec4& color) {
        list->vertices.push_back({glm::vec3(m * glm::vec4(p, 0, 1)), uv, color, greyscale});
        return static_cast<std::uint32_t>(list->vertices.size() - 1);
    }
    // Needs an open batch: the count goes to the last one, which Begin started at the current end
    // of the indices.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        list->indices.insert(list->indices.end(), {a, b, c});
        list->batches.back().indexCount += 3;
    }
    // An axis-aligned quad in element-local space.
    void Quad(const glm::mat4& m, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
              const glm::vec4& color) {
        // Four corners in turn round the quad, shared by two triangles along the diagonal from a
        // to c: 4 vertices and 6 indices.
        const std::uint32_t a = Vert(m, min, uvMin, color);
        const std::uint32_t b = Vert(m, {max.x, min.y}, {uvMax.x, uvMin.y}, color);
        const std::uint32_t c = Vert(m, max, uvMax, color);
        const std::uint32_t d = Vert(m, {min.x, max.y}, {uvMin.x, uvMax.y}, color);
        Tri(a, b, c);
        Tri(a, c, d);
    }

    // An image without area or opacity returns before Begin, so it does not split its neighbours'
    // batch.
    void AddImage(const Image& image, float alpha) {
        const RectTransform& rt = image.rectTransform();
        Rect r = rt.rect();
        if (r.width <= 0 || r.height <= 0) return;
        glm::vec4 color = image.color();
        // The tint comes from a button on the same object, and multiplying it in lets it change
        // the alpha as well.
        if (const auto* button = image.GetComponent<Button>()) color *= button->CurrentTint();
        color.a *= alpha;
        if (color.a <= 0) return;
        const glm::mat4 m = toDrawSpace * rt.transform().LocalToWorld();
        // Without a sprite, the white one of the UI atlas: the image joins its neighbours' batch.
        const Sprite* sprite = image.sprite() ? image.sprite().get() : Sprites::White().get();
        const Texture* texture = sprite->texture.get();
        greyscale = image.material() && image.material()->shader().Kind() == ShaderKind::UIGreyscale
                        ? 1
                        : 0;
        Begin(texture);

        glm::vec2 uvMin{0}, uvMax{1};
        if (texture) {
            // Worked out at each build because the atlas can grow in height, which changes v for
            // the same pixel rectangle. In a 1024 wide texture, x 256 and width 128 give u from
            // 0.25 to 0.375.
            const glm::vec2 ts{texture->Width(), texture->Height()};
            uvMin = glm::vec2(sprite->rect.x, sprite->rect.y) / ts;
            uvMax =
                glm::vec2(sprite->rect.x + sprite->rect.z, sprite->rect.y + sprite->rect.w) / ts;
        }
        // A plain colour has no shape to keep: it fills its rectangle even when asked to keep
        // the (square) white sprite's aspect.
        if (image.preserveAspect && image.sprite() && sprite->rect.w > 0) {
            // The longer side is cut and the picture centred: a square sprite in a 200 x 100
            // rectangle becomes 100 wide and moves right by 50.
            const float aspect = sprite->rect.z / sprite->rect.w;
            if (r.width / r.height > aspect) {
                const float w = r.height * aspect;
                r.x += (r.width - w) * 0.5f;
                r.width = w;
            } else {
                const float h = r.width / aspect;
                r.y += (r.height - h) * 0.5f;
                r.height = h;
            }
        }
        glm::vec2 min = r.Min(), max = r.Max();

        // Position and texture coordinates are cut by the same fraction, so the picture is
        // uncovered rather than squeezed: a fill of 0.25 on a width of 200 shows the first 50
        // units with the first quarter of the picture.
        if (image.type == Image::Type::Filled) {
            const float f = image.fillAmount();
            if (f <= 0) return;
            const bool fromEnd = image.fillOrigin == Image::FillOrigin::End;
            switch (image.fillMethod) {
                case Image::FillMethod::Horizontal:
                    if (fromEnd) {
                        min.x = max.x - (max.x - min.x) * f;
                        uvMin.x = uvMax.x - (uvMax.x - uvMin.x) * f;
                    } else {
                        max.x = min.x + (max.x - min.x) * f;
                        uvMax.x = uvMin.x + (uvMax.x - uvMin.x) * f;
                    }
                    break;
                case Image::FillMethod::Vertical:
                    // Start fills from the bottom up, like a gauge.
                    if (fromEnd) {
                        max.y = min.y + (max.y - min.y) * f;
                        uvMax.y = uvMin.y + (uvMax.y - uvMin.y) * f;
                    } else {
                        min.y = max.y - (max.y - min.y) * f;
                        uvMin.y = uvMax.y - (uvMax.y - uvMin.y) * f;
                    }
                    break;
                // Builds its own triangles, so it returns instead of reaching the quad below.
                case Image::FillMethod::Radial360:
                    AddRadial(m, min, max, uvMin, uvMax, f, color);
                    return;
            }
            Quad(m, min, max, uvMin, uvMax, color);
            return;
        }
        // A sliced image whose sprite has no border falls through to the plain quad.
        if (image.type == Image::Type::Sliced && sprite && texture && sprite->HasBorder()) {
            AddSliced(m, min, max, uvMin, uvMax, *sprite, color);
            return;
        }
        Quad(m, min, max, uvMin, uvMax, color);
    }

    // Cuts the rectangle into three by three parts: corners keep the border's size, edges stretch
    // along one axis and the middle along both.
    void AddSliced(const glm::mat4& m, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                   glm::vec2 uvMax, const Sprite& s, const glm::vec4& color) {
        const glm::vec2 ts{s.texture->Width(), s.texture->Height()};
        // Border pixels become UI units here: 24 pixels at 2 pixels per unit are 12 units.
        glm::vec4 b = s.border / s.pixelsPerUnit;  // left, top, right, bottom in UI units
        // Borders shrink together when the rectangle is smaller than both of them.
        const float sx = std::min(1.0f, (max.x - min.x) / std::max(b.x + b.z, 1e-4f));
        const float sy = std::min(1.0f, (max.y - min.y) / std::max(b.y + b.w, 1e-4f));
        // In a rectangle 30 wide, borders of 24 and 24 are scaled by 30 / 48 = 0.625 to 15 each,
        // which leaves no middle. The small floor in the divisor above covers sprites with no
        // border on that axis.
        b.x *= sx, b.z *= sx, b.y *= sy, b.w *= sy;
        const float xs[4] = {min.x, min.x + b.x, max.x - b.z, max.x};
        const float ys[4] = {min.y, min.y + b.y, max.y - b.w, max.y};
        // Uses the unshrunk border in pixels, so a corner drawn smaller still shows its whole
        // picture.
        const float us[4] = {uvMin.x, uvMin.x + s.border.x / ts.x, uvMax.x - s.border.z / ts.x,
                             uvMax.x};
        const float vs[4] = {uvMin.y, uvMin.y + s.border.y / ts.y, uvMax.y - s.border.w / ts.y,
                             uvMax.y};
        // Parts without width or height are left out, such as the middle column once the borders
        // meet.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                if (xs[x + 1] > xs[x] && ys[y + 1] > ys[y])
                    Quad(m, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]},
                         {us[x + 1], vs[y + 1]}, color);
    }

    // Clockwise from the top, as seen on screen (y down).
    void AddRadial(const glm::mat4& m, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin,
                   glm::vec2 uvMax, float fill, const glm::vec4& color) {
        const glm::vec2 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
        auto point = [&](float angle) {
            const glm::vec2 d{std::sin(angle), -std::cos(angle)};
            const float tx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : 1e30f;
            const float ty = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : 1e30f;
            return c + d * std::min(tx, ty);
        };
        auto uvOf = [&](glm::vec2 p) { return uvMin + (p - min) / (max - min) * (uvMax - uvMin); };
        const float end = fill * glm::two_pi<float>();
        // At most six are used: the start, four corners and the end.
        float angles[8];
        int n = 0;
        angles[n++] = 0;
        // Corner angles (top-right, bottom-right, bottom-left, top-left) keep the edges straight.
        const float cornerA = std::atan2(h.x, h.y);
        // For a square these are 45, 135, 225 and 315 degrees. They rise, so the list built below
        // is in order without sorting.
        const float corners[4] = {cornerA, glm::pi<float>() - cornerA, glm::pi<float>() + cornerA,
                                  glm::two_pi<float>() - cornerA};
        // Corners the sweep has not reached are left out: half a square uses 0, 45, 135 and 180
        // degrees, which makes three triangles.
        for (float a : corners)
            if (a < end) angles[n++] = a;
        angles[n++] = end;
        const std::uint32_t center = Vert(m, c, uvOf(c), color);
        // A fan round one shared centre vertex; neighbouring triangles each add their own copy of
        // the rim point between them.
        for (int i = 0; i + 1 < n; ++i) {
            const glm::vec2 p0 = point(angles[i]), p1 = point(angles[i + 1]);
            Tri(center, Vert(m, p0, uvOf(p0), color), Vert(m, p1, uvOf(p1), color));
        }
    }

    void AddText(const Text& text, float alpha) {
        if (text.text().empty()) return;
        const Font* font = Font::Get(text.bold);
        if (!font) return;
        glm::vec4 color = text.color();
        color.a *= alpha;
        if (color.a <= 0) return;
        const RectTransform& rt = text.rectTransform();
        const Rect r = rt.rect();
        const glm::mat4 m = toDrawSpace * rt.transform().LocalToWorld();
        // The returned size may be below fontSize for a label shrunk to fit, so line height,
        // ascent and glyphs must use it and not fontSize. `lines` keeps its storage from text to
        // text.
        const float size = text.LayOut(*font, lines);
        const float lineHeight = font->LineHeight(size) * text.lineSpacing;
        const float total = lineHeight * static_cast<float>(lines.size());
        float y = r.y;
        // A text of total height 60 in a rectangle of 100 starts 20 down. A text taller than its
        // rectangle gets a negative shift and sticks out equally above and below.
        if (text.verticalAlignment == Text::VAlign::Middle) y += (r.height - total) * 0.5f;
        if (text.verticalAlignment == Text::VAlign::Bottom) y += r.height - total;
        // A grey image drawn earlier leaves this at 1, which would turn the text grey.
        greyscale = 0;
        Begin(font->atlas().get());
        const std::string_view s = text.text();
        for (const Font::Line& line : lines) {
            float x = r.x;
            if (text.alignment == Text::HAlign::Center) x += (r.width - line.width) * 0.5f;
            if (text.alignment == Text::HAlign::Right) x += r.width - line.width;
            const float baseline = y + font->Ascent(size);
            // The loop has no step of its own: NextCodePoint moves i past the bytes of the
            // character it returns.
            for (std::size_t i = line.begin; i < line.end;) {
                Font::Glyph g;
                if (font->GetGlyph(Font::NextCodePoint(s, i), size, x, g))
                    Quad(m, {g.min.x, baseline + g.min.y}, {g.max.x, baseline + g.max.y}, g.uvMin,
                         g.uvMax, color);
            }
            y += lineHeight;
        }
    }
};

// Alpha and blocks are passed by value, so what a group changes holds for its own object and those
// below it, not for its siblings.
void Walk(const GameObject& object, const Canvas& root, float alpha, bool blocks,
          const std::function<void(const UiRenderer::Visit&)>& f) {
    // Ends the whole branch, children included.
    if (!object.ActiveInHierarchy()) return;
    if (const auto* g = object.GetComponent<CanvasGroup>(); g && g->Enabled()) {
        // Nested groups multiply: 0.5 inside 0.5 draws at 0.25, or at 0.5 when the inner one
        // ignores its parents.
        alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
        blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
    }
    // The object's own graphics come before its children's, so children are drawn over their
    // parent.
    for (const auto& c : object.Components())
        if (auto* graphic = dynamic_cast<Graphic*>(c.get()); graphic && graphic->Enabled())
            f({*graphic, alpha, blocks});
    for (Transform* child : object.transform().Children()) {
        const GameObject& go = child->gameObject();
        // A nested canvas is walked with itself as the root; entering it here as well would visit
        // its graphics twice.
        if (const Canvas* nested = go.GetComponent<Canvas>(); nested && nested != &root) continue;
        Walk(go, root, alpha, blocks, f);
    }
}

// Kept between calls so the vectors retain their storage. `out` points at the two lists beside it,
// so this object must stay where it is.
struct Lists {
    UiDrawList screen, world;
    std::vector<UiDrawList*> out;
    std::vector<std::pair<float, Canvas*>> worldCanvases;
    Builder builder;
};
Lists& L() {
    // Allocated once and not destroyed, so the pointers handed out stay valid until the program
    // ends.
    static Lists* l = new Lists();
    return *l;
}

// Graphics that are neither an image nor a text add nothing.
void Emit(Builder& b, const Canvas& canvas) {
    UiRenderer::ForEachGraphic(canvas, [&](const UiRenderer::Visit& v) {
        if (auto* image = dynamic_cast<Image*>(&v.graphic))
            b.AddImage(*image, v.alpha);
        else if (auto* text = dynamic_cast<Text*>(&v.graphic))
            b.AddText(*text, v.alpha);
    });
}

const std::vector<UiDrawList*>& BuildLists(const Camera* camera, int width, int height) {
    Lists& l = L();
    l.out.clear();
    Builder& b = l.builder;
    if (!camera) {
        l.screen.Clear();
        b.list = &l.screen;
        b.toDrawSpace = glm::mat4(1);
        for (Canvas* canvas : Canvas::ScreenSpaceAll()) {
            // Must come before Emit, which reads the rectangles that the layout sets.
            canvas->UpdateLayout(width, height);
            Emit(b, *canvas);
        }
        if (!l.screen.indices.empty()) l.out.push_back(&l.screen);
        return l.out;
    }
    l.world.Clear();
    l.world.worldSpace = true;
    l.worldCanvases.clear();
    const glm::vec3 eye = camera->transform().Position();
    for (Canvas* canvas : Canvas::All()) {
        if (canvas->renderMode() != Canvas::RenderMode::WorldSpace) continue;
        if (!camera->cullingMask.Contains(canvas->gameObject().Layer())) continue;
        // The squared distance sorts in the same order as the distance and saves the square root.
        const glm::vec3 d = canvas->transform().Position() - eye;
        l.worldCanvases.emplace_back(glm::dot(d, d), canvas);
    }
    // Far to near, so nearer bars blend over farther ones.
    std::sort(l.worldCanvases.begin(), l.worldCanvases.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    b.list = &l.world;
    for (auto& [distance, canvas] : l.worldCanvases) {
        canvas->UpdateLayout(width, height);
        const glm::mat4& toWorld = canvas->transform().LocalToWorld();
        // Read from right to left: world to canvas space, flip y, back to world. Layout has y
        // running down while the world has it running up, so without the flip the canvas would
        // appear upside down; canvas-local y 10 becomes -10.
        b.toDrawSpace =
            toWorld * glm::scale(glm::mat4(1), glm::vec3(1, -1, 1)) * glm::inverse(toWorld);
        Emit(b, *canvas);
    }
    // An empty list is not handed over, so the result may hold no list at all.
    if (!l.world.indices.empty()) l.out.push_back(&l.world);
    return l.out;
}

}  // namespace

// Further calls do nothing, so several places may call it.
void UiRenderer::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetUiSource(&BuildLists);
}

// Starts from full opacity with raycasts blocked, which the groups then reduce or replace. A
// disabled or inactive canvas visits nothing.
void UiRenderer::ForEachGraphic(const Canvas& canvas, const std::function<void(const Visit&)>& f) {
    if (!canvas.IsActiveAndEnabled()) return;
    Walk(canvas.gameObject(), canvas, 1, true, f);
}

}  // namespace engine::detail
