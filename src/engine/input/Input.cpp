/*
 * Turns injected mouse, touch and key events into per-frame state that game code can poll. The
 * Inject functions only queue; BeginFrame, run in the frame loop's input phase, clears last
 * frame's edges and applies events in order until one has to wait. Mouse and touch share one
 * primary pointer, button 0, which a single owner holds at a time. The queries read the resulting
 * state, so an injected event is not visible until the next BeginFrame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"

namespace engine {
namespace {

struct ButtonState {
    bool held = false;
    bool down = false;     // went down this frame
    bool up = false;       // went up this frame
    bool changed = false;  // changed state this frame (down or up)

    // Leaves held alone, as it lasts across frames; only the edges belong to a single frame.
    void NewFrame() { down = up = changed = false; }
    void Set(bool pressed) {
        held = pressed;
        (pressed ? down : up) = true;
        changed = true;
    }
};

struct KeyState {
    std::string name;
    ButtonState state;
};

enum class Kind {
    MouseDown,
    MouseUp,
    MouseMove,
    TouchDown,
    TouchUp,
    TouchMove,
    KeyDown,
    KeyUp,
    ReleaseAll
};

struct QueuedEvent {
    Kind kind;
    int button = 0;        // mouse button
    long long finger = 0;  // touch id
    glm::vec2 position{0};
    std::string key;
};

// Who holds the primary pointer down.
enum class Owner { None, Mouse, Touch };

// Ignores case for ASCII letters only, independent of the locale.
bool SameKeyName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

class InputModule {
public:
    static InputModule& Get() {
        static InputModule module;
        return module;
    }

    void Queue(QueuedEvent event) { queue_.push_back(std::move(event)); }

    // The edges must be cleared before the queue is applied, otherwise an event held back last
    // frame would still find its button changed and wait forever.
    void BeginFrame() {
        for (ButtonState& b : buttons_) b.NewFrame();
        for (KeyState& k : keys_) k.state.NewFrame();
        std::size_t applied = 0;
        for (; applied < queue_.size(); ++applied) {
            // Stops at the first event that must wait, so order is kept. A press and release
            // queued together show down in this frame and up in the next, and a move queued behind
            // the release waits with it.
            if (!TryApply(queue_[applied])) break;
        }
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));
    }

    // Drops waiting events as well, so nothing injected before a reset shows up after it.
    // Multi-touch returns to its default, on.
    void Reset() {
        queue_.clear();
        buttons_ = {};
        keys_.clear();
        touches_.clear();
        owner_ = Owner::None;
        primaryFinger_ = 0;
        position_ = glm::vec2(0);
        multiTouch_ = true;
    }

    const ButtonState& Button(int i) const { return buttons_[static_cast<std::size_t>(i)]; }
    // Null for a key that has had no event since the last reset; callers treat that as not
    // pressed.
    const ButtonState* Key(std::string_view name) const {
        for (const KeyState& k : keys_)
            if (SameKeyName(k.name, name)) return &k.state;
        return nullptr;
    }
    glm::vec2 Position() const { return position_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    bool multiTouch_ = true;

private:
    InputModule() {
        frame_ = FrameLoop::AddSystem(FramePhase::Input, [this] { BeginFrame(); });
        reset_ = FrameLoop::OnReset().Subscribe([this] { Reset(); });
    }

    ButtonState& Pointer() { return buttons_[0]; }

    // Finds or adds the entry. The reference points into keys_, so it holds only until another key
    // is added.
    KeyState& KeyEntry(std::string_view name) {
        for (KeyState& k : keys_)
            if (SameKeyName(k.name, name)) return k;
        keys_.push_back({std::string(name), {}});
        return keys_.back();
    }

    // Applies one event unless it would change something that already changed this frame;
    // then it waits, with everything behind it, for the next frame.
    bool TryApply(const QueuedEvent& e) {
        switch (e.kind) {
            case Kind::MouseDown:
            case Kind::MouseUp: {
                const bool down = e.kind == Kind::MouseDown;
                if (e.button != 0) {
                    ButtonState& b = buttons_[static_cast<std::size_t>(e.button)];
                    // A repeated press, or a release without a press, changes nothing and is used
                    // up rather than left to block the queue.
                    if (b.held == down) return true;
                    if (b.changed) return false;
                    b.Set(down);
                    position_ = e.position;
                    return true;
                }
                // A press counts only when nobody holds the pointer, and a release only when the
                // mouse does. A click made during a touch is therefore ignored on both halves and
                // cannot end the touch.
                const bool transition = down ? owner_ == Owner::None : owner_ == Owner::Mouse;
                if (!transition) return true;
                // Returning before owner_ is touched matters: the same event is tried again next
                // frame and must find the state as it was.
                if (Pointer().changed) return false;
                owner_ = down ? Owner::Mouse : Owner::None;
                Pointer().Set(down);
                position_ = e.position;
                return true;
            }
            case Kind::MouseMove:
                // While a finger holds the pointer, mouse movement must not pull the position away
                // from it.
                if (owner_ != Owner::Touch) position_ = e.position;
                return true;
            case Kind::TouchDown: {
                if (HasTouch(e.finger)) return true;
                const bool first = touches_.empty();
                if (!first && !multiTouch_) return true;  // extra fingers are not tracked
                // Only the first finger can take the pointer, and only if the mouse does not hold
                // it. Otherwise the finger is just counted. If the primary finger lifts while
                // others stay down, none of them takes over, nor does a new one until all are up.
                if (first && owner_ == Owner::None) {
                    if (Pointer().changed) return false;
                    owner_ = Owner::Touch;
                    primaryFinger_ = e.finger;
                    Pointer().Set(true);
                    position_ = e.position;
                }
                touches_.push_back(e.finger);
                return true;
            }
            case Kind::TouchUp: {
                // Also catches fingers that were not tracked because multi-touch was off when they
                // landed.
                if (!HasTouch(e.finger)) return true;
                // Only the primary finger's release moves the pointer; another finger just leaves
                // the count and never has to wait.
                const bool primary = owner_ == Owner::Touch && e.finger == primaryFinger_;
                if (primary) {
                    if (Pointer().changed) return false;
                    owner_ = Owner::None;
                    Pointer().Set(false);
                    position_ = e.position;
                }
                std::erase(touches_, e.finger);
                return true;
            }
            case Kind::TouchMove:
                if (owner_ == Owner::Touch && e.finger == primaryFinger_) position_ = e.position;
                return true;
            case Kind::KeyDown:
            case Kind::KeyUp: {
                const bool down = e.kind == Kind::KeyDown;
                KeyState& k = KeyEntry(e.key);
                // Key repeat ends here: further presses of a held key raise no new down edge.
                if (k.state.held == down) return true;
                if (k.state.changed) return false;
                k.state.Set(down);
                return true;
            }
            case Kind::ReleaseAll: {
                // A button or key pressed in this very frame cannot also go up in it, so the whole
                // release waits. One already released this frame is not held and blocks nothing.
                bool blocked = std::ranges::any_of(
                    buttons_, [](const ButtonState& b) { return b.held && b.changed; });
                for (const KeyState& k : keys_) blocked |= k.state.held && k.state.changed;
                if (blocked) return false;
                for (ButtonState& b : buttons_)
                    if (b.held) b.Set(false);
                for (KeyState& k : keys_)
                    if (k.state.held) k.state.Set(false);
                // With no owner and no tracked fingers, late releases of the same buttons or
                // touches are ignored.
                owner_ = Owner::None;
                touches_.clear();
                return true;
            }
        }
        return true;
    }

    bool HasTouch(long long finger) const {
        return std::ranges::find(touches_, finger) != touches_.end();
    }

    std::vector<QueuedEvent> queue_;
    // Button 0 is held exactly while owner_ is not None; the two must change together.
    std::array<ButtonState, 3> buttons_{};  // 0 is the primary pointer
    std::vector<KeyState> keys_;
    std::vector<long long> touches_;
    Owner owner_ = Owner::None;
    long long primaryFinger_ = 0;
    glm::vec2 position_{0};
    Subscription frame_;
    Subscription reset_;
};

InputModule& M() {
    return InputModule::Get();
}

// Guards the index into buttons_; for other numbers the mouse queries answer false.
bool ValidButton(int button) {
    return button >= 0 && button < 3;
}

QueuedEvent Make(Kind kind, glm::vec2 position = glm::vec2(0)) {
    QueuedEvent e{};
    e.kind = kind;
    e.position = position;
    return e;
}

}  // namespace

bool Input::GetPointerDown() {
    return M().Button(0).down;
}
bool Input::GetPointer() {
    return M().Button(0).held;
}
bool Input::GetPointerUp() {
    return M().Button(0).up;
}
glm::vec2 Input::PointerPosition() {
    return M().Position();
}

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && M().Button(button).down;
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && M().Button(button).held;
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && M().Button(button).up;
}

int Input::TouchCount() {
    return M().TouchCount();
}
bool Input::MultiTouchEnabled() {
    return M().multiTouch_;
}
void Input::SetMultiTouchEnabled(bool enabled) {
    M().multiTouch_ = enabled;
}

// Checks a name against the known keys without looking at input state. InjectKey does not consult
// it and accepts other non-empty names too.
bool Input::IsKeyName(std::string_view name) {
    static constexpr std::string_view kNamed[] = {
        "Escape",     "Space",    "Tab",       "Return",     "Backspace",   "Delete",
        "Insert",     "Home",     "End",       "PageUp",     "PageDown",    "Left",
        "Right",      "Up",       "Down",      "Left Shift", "Right Shift", "Left Ctrl",
        "Right Ctrl", "Left Alt", "Right Alt", "CapsLock",   "Keypad Enter"};
    // One-character names are settled here: ASCII letters and digits only.
    if (name.size() == 1)
        return (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z') ||
               (name[0] >= '0' && name[0] <= '9');
    for (int f = 1; f <= 12; ++f)
        if (SameKeyName(name, "F" + std::to_string(f))) return true;
    for (std::string_view known : kNamed)
        if (SameKeyName(name, known)) return true;
    return false;
}

bool Input::GetKeyDown(std::string_view name) {
    const ButtonState* k = M().Key(name);
    return k && k->down;
}
bool Input::GetKey(std::string_view name) {
    const ButtonState* k = M().Key(name);
    return k && k->held;
}
bool Input::GetKeyUp(std::string_view name) {
    const ButtonState* k = M().Key(name);
    return k && k->up;
}

// The pointer functions queue left-button mouse events, so they follow the mouse's ownership rules
// and are ignored while a finger holds the pointer.
void Input::InjectPointerDown(glm::vec2 position) {
    InjectMouseButton(MouseButton::Left, true, position);
}
void Input::InjectPointerMove(glm::vec2 position) {
    M().Queue(Make(Kind::MouseMove, position));
}
void Input::InjectPointerUp(glm::vec2 position) {
    InjectMouseButton(MouseButton::Left, false, position);
}
void Input::InjectMouseButton(MouseButton button, bool down, glm::vec2 position) {
    QueuedEvent e = Make(down ? Kind::MouseDown : Kind::MouseUp, position);
    e.button = static_cast<int>(button);
    M().Queue(std::move(e));
}
void Input::InjectTouch(long long fingerId, bool down, glm::vec2 position) {
    QueuedEvent e = Make(down ? Kind::TouchDown : Kind::TouchUp, position);
    e.finger = fingerId;
    M().Queue(std::move(e));
}
void Input::InjectTouchMove(long long fingerId, glm::vec2 position) {
    QueuedEvent e = Make(Kind::TouchMove, position);
    e.finger = fingerId;
    M().Queue(std::move(e));
}
void Input::InjectKey(std::string_view name, bool down) {
    if (name.empty()) return;
    QueuedEvent e = Make(down ? Kind::KeyDown : Kind::KeyUp);
    e.key = std::string(name);
    M().Queue(std::move(e));
}
void Input::InjectReleaseAll() {
    M().Queue(Make(Kind::ReleaseAll));
}

// Each call starts a new input frame, so a second call within one game frame would wipe edges that
// nobody has read yet.
void Input::BeginFrame() {
    M().BeginFrame();
}

}  // namespace engine
