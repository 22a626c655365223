/*
 * Plays keyframed clips on the transforms below an object, mixing states, fades and additive
 * overlays. A controller is boiled down to one layout that its animators share, in which each
 * distinct track path has a binding index; slots, rest values, offsets and pose sums all use that
 * index. Once a frame the system steps the animators: times advance and passed events are
 * gathered, weighted samples are summed and written, overlay offsets go on top, and the events are
 * delivered last. The pose sums and the event list are scratch shared by every animator, so they
 * mean something only within one animator's step.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Time.h"

namespace engine {

// What every animator of one controller derives from it. Shared by them all, so a frame of an
// army reads one copy (kept in the cache) instead of one per unit.
struct Animator::Layout {
    // Keeps the clips alive: the raw clip pointers below and the event names queued during a step
    // point into this controller.
    std::shared_ptr<const AnimatorController> controller;
    std::vector<std::string> paths;    // by binding: the distinct track paths of every clip
    std::vector<int> parameterIds;     // by parameter
    // -1 covers both a state without a blend and a blend whose parameter the controller lacks;
    // Motion reads the latter as 0.
    std::vector<int> blendParameters;  // by state: the parameter its blend reads, or -1
    struct ClipTracks {
        const AnimationClip* clip;
        std::size_t first;  // its tracks' bindings start here in trackBindings
    };
    std::vector<ClipTracks> clips;           // every clip of the controller
    // Clips with tracks {Body, Arm} and {Arm} give the paths Body, Arm and the bindings 0, 1, 1.
    // The second clip's first is 2, and its track k is found at first + k.
    std::vector<std::size_t> trackBindings;  // by clip track: the binding of its path

    explicit Layout(std::shared_ptr<const AnimatorController> c);
    // The parameter with this id, or -1.
    int ParameterOf(int id) const {
        for (std::size_t i = 0; i < parameterIds.size(); ++i)
            if (parameterIds[i] == id) return static_cast<int>(i);
        return -1;
    }
    // Where the clip's tracks keep their bindings in trackBindings (kNone: not a clip of the
    // controller).
    std::size_t TracksOf(const AnimationClip& clip) const {
        // Clips are told apart by address, so two equal copies of a clip count as two.
        for (const ClipTracks& known : clips)
            if (known.clip == &clip) return known.first;
        return kNone;
    }
    static constexpr std::size_t kNone = ~std::size_t{0};
};

Animator::Layout::Layout(std::shared_ptr<const AnimatorController> c) : controller(std::move(c)) {
    for (const AnimatorParameter& p : controller->parameters)
        parameterIds.push_back(StringToHash(p.name));
    // The parameter ids must be complete before this loop, because ParameterOf searches them.
    for (const AnimatorState& s : controller->states)
        blendParameters.push_back(s.blend.empty() ? -1
                                                  : ParameterOf(StringToHash(s.blendParameter)));
    const auto addClip = [this](const std::shared_ptr<const AnimationClip>& clip) {
        if (!clip) return;
        // A clip used by several states or overlays is entered once; its bindings depend only on
        // its track paths.
        for (const ClipTracks& known : clips)
            if (known.clip == clip.get()) return;
        clips.push_back({clip.get(), trackBindings.size()});
        for (const TransformTrack& track : clip->tracks) {
            const auto at = std::find(paths.begin(), paths.end(), track.path);
            // For a new path, at is the end, so the distance equals the index that the push_back
            // below is about to give it.
            trackBindings.push_back(static_cast<std::size_t>(at - paths.begin()));
            if (at == paths.end()) paths.push_back(track.path);
        }
    };
    for (const AnimatorState& s : controller->states) {
        addClip(s.clip);
        for (const BlendPoint& b : s.blend) addClip(b.clip);
    }
    // Overlay clips share the binding indices of the states, so an overlay finds what the pose
    // wrote to the same transform.
    for (const AnimatorOverlay& o : controller->overlays) addClip(o.clip);
}

// Weighted sums for one binding. Each channel has its own weight because a clip may key only some
// of them. The rotation starts at zero, not at identity, so that it adds nothing to the sum.
struct Animator::Accumulator {
    glm::vec3 position{0};
    glm::quat rotation{0, 0, 0, 0};
    glm::vec3 scale{0};
    float positionWeight = 0, rotationWeight = 0, scaleWeight = 0;
};

// Advances every enabled animator once per frame in the Animation phase.
class AnimationSystem {
public:
    static AnimationSystem& Get() {
        // Never destroyed: animators outliving static destruction at exit still find it.
        static AnimationSystem& system = *new AnimationSystem;
        return system;
    }
    void Add(Animator& a) { animators_.push_back(&a); }
    void Remove(Animator& a) {
        auto it = std::find(animators_.begin(), animators_.end(), &a);
        // An animator may be gone from the list already, since a reset clears it without telling
        // the animators.
        if (it == animators_.end()) return;
        // Erasing during a step would shift the later entries under Step's index, and one animator
        // would miss its frame.
        if (stepping_) {
            *it = nullptr;  // compacted after the step
            holes_ = true;
        } else {
            animators_.erase(it);
        }
    }
    // The layout of a controller, made once while any animator plays it.
    std::shared_ptr<const Animator::Layout> LayoutOf(
        std::shared_ptr<const AnimatorController> controller) {
        // The list holds weak pointers, so a layout dies with its last animator. With the expired
        // ones gone, each lock() below yields a layout.
        std::erase_if(layouts_, [](const auto& known) { return known.expired(); });
        for (const auto& known : layouts_)
            if (auto layout = known.lock(); layout->controller == controller) return layout;
        auto layout = std::make_shared<const Animator::Layout>(std::move(controller));
        layouts_.push_back(layout);
        // Sized with the largest controller, so no frame grows them.
        poses_.resize(std::max(poses_.size(), layout->paths.size()));
        return layout;
    }
    // A frame's scratch, shared by every animator: the blend of one animator's states, and the
    // events its step passed (one animator steps at a time, and nothing steps it from within).
    Animator::Accumulator* Poses() { return poses_.data(); }
    std::vector<const std::string*>& Pending() { return pending_; }

private:
    AnimationSystem() {
        phase_ = FrameLoop::AddSystem(FramePhase::Animation, [this] { Step(); });
        reset_ = FrameLoop::OnReset().Subscribe([this] { animators_.clear(); });
        pending_.reserve(8);  // events of one frame, so the first ones allocate nothing mid-play
    }
    void Step() {
        const float dt = Time::DeltaTime();
        // From here until the loop ends, Remove leaves null entries instead of erasing.
        stepping_ = true;
        // Animators enabled by an event handler start next frame.
        const std::size_t count = animators_.size();
        // An army's animators and what they point to lie all over the heap and outgrow the
        // cache: while one plays, the objects of the next ones, then their tables, then the
        // transforms the next one writes are asked for, each step once the last has arrived.
        for (std::size_t i = 0; i < count; ++i) {
            // With i at 0 this asks for the object of animator 4, the tables of animator 2 and the
            // transforms of animator 1. Each stage reads pointers that the stage before it brought
            // in.
            if (i + 4 < count && animators_[i + 4]) Prefetch(&animators_[i + 4]->layout_, 128);
            if (i + 2 < count && animators_[i + 2]) FetchTables(*animators_[i + 2]);
            if (i + 1 < count && animators_[i + 1])
                for (const Animator::Slot& slot : animators_[i + 1]->slots_)
                    if (slot.target) Prefetch(slot.target, sizeof(Transform));
            // Null when an event handler removed this animator earlier in the same step.
            if (Animator* a = animators_[i]) a->Advance(dt);
        }
        stepping_ = false;
        if (holes_) std::erase(animators_, nullptr);
        holes_ = false;
    }
    [[gnu::always_inline]] static void FetchTables(const Animator& a) {
        Prefetch(a.slots_.data(), a.slots_.size() * sizeof(Animator::Slot));
        Prefetch(a.parameters_.data(), a.parameters_.size() * sizeof(float));
        // Without applied offsets RemoveOffsets returns before it reads the table, so fetching it
        // would only push out other data.
        if (a.offsetsApplied_)
            Prefetch(a.offsets_.data(), a.offsets_.size() * sizeof(Animator::Offset));
    }
    std::vector<Animator*> animators_;
    std::vector<std::weak_ptr<const Animator::Layout>> layouts_;
    std::vector<Animator::Accumulator> poses_;
    std::vector<const std::string*> pending_;
    bool stepping_ = false;
    bool holes_ = false;
    Subscription phase_;
    Subscription reset_;
};

namespace {

// Floor for the lengths that time is divided by, so a clip of length 0 still gives a finite
// normalized time.
constexpr float kMinLength = 1.0f / 600.0f;
// Passes per step beyond which events are not repeated (a step of minutes on a short loop).
constexpr int kMaxPassesPerStep = 64;

float Ease(float t, Interpolation interpolation) {
    // Smooth keeps 0 and 1 in place and has zero slope at both; 0.25 becomes 0.0625 * 2.5 =
    // 0.15625.
    return interpolation == Interpolation::Smooth ? t * t * (3 - 2 * t) : t;
}

// Finds the keys around a time: the value lies between keys i and i + 1 at fraction t. A t of 0
// means key i alone, which may be the last one, so callers must not read i + 1 then. Times outside
// the keys hold the first or last key; false means there are no keys.
template <class Key>
bool Segment(const std::vector<Key>& keys, float time, Interpolation interpolation, std::size_t& i,
             float& t) {
    if (keys.empty()) return false;
    if (keys.size() == 1 || time <= keys.front().time) {
        i = 0;
        t = 0;
        return true;
    }
    if (time >= keys.back().time) {
        i = keys.size() - 1;
        t = 0;
        return true;
    }
    // The returns above leave only times strictly between the first and last key, so the result is
    // neither begin nor end. Keys at 0, 1 and 3 with time 2 give index 2, so i = 1 and, when
    // linear, t = (2 - 1) / 2 = 0.5.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float v, const Key& k) { return v < k.time; });
    i = static_cast<std::size_t>(it - keys.begin()) - 1;
    const float span = keys[i + 1].time - keys[i].time;
    t = span > 0 ? Ease((time - keys[i].time) / span, interpolation) : 0;
    return true;
}

bool SampleVector(const std::vector<VectorKey>& keys, float time, Interpolation interp,
                  glm::vec3& out) {
    std::size_t i;
    float t;
    if (!Segment(keys, time, interp, i, t)) return false;
    // The test on t also guards the access to i + 1, which does not exist when i is the last key.
    out = t > 0 ? glm::mix(keys[i].value, keys[i + 1].value, t) : keys[i].value;
    return true;
}

bool SampleRotation(const std::vector<RotationKey>& keys, float time, Interpolation interp,
                    glm::quat& out) {
    std::size_t i;
    float t;
    if (!Segment(keys, time, interp, i, t)) return false;
    out = t > 0 ? glm::slerp(keys[i].value, keys[i + 1].value, t) : keys[i].value;
    return true;
}

// Event handlers: every receiver on the object, else on its nearest ancestor that has any.
void Deliver(GameObject& object, std::string_view function) {
    for (Transform* t = &object.transform(); t; t = t->Parent()) {
        GameObject& go = t->gameObject();
        bool any = false;
        // Goes by index and asks for the size each round, because a handler may change the
        // component list while it is being walked.
        for (std::size_t i = 0; i < go.Components().size(); ++i) {
            auto* r = dynamic_cast<IAnimationEventReceiver*>(go.Components()[i].get());
            if (!r) continue;
            any = true;
            r->OnAnimationEvent(function);
        }
        // The nearest object with a receiver takes the event; its ancestors do not hear it.
        if (any) return;
    }
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

Animator::~Animator() {
    // The system holds a raw pointer, so an animator destroyed while still enabled must take
    // itself off the list.
    if (registered_) AnimationSystem::Get().Remove(*this);
}

void Animator::OnEnable() {
    registered_ = true;
    AnimationSystem::Get().Add(*this);
}

void Animator::OnDisable() {
    registered_ = false;
    AnimationSystem::Get().Remove(*this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Must come before the slots are cleared, since the offsets are taken off through the old
    // targets.
    RemoveOffsets(nullptr);  // nothing written by a state: every offset comes off
    offsets_.clear();
    overlay_ = -1;
    layout_ = controller ? AnimationSystem::Get().LayoutOf(std::move(controller)) : nullptr;
    parameters_.clear();
    bindings_.clear();
    slots_.clear();
    current_ = {};
    previous_ = {};
    fading_ = false;
    // Without a controller the animator stays empty: Advance returns at once and lookups give -1,
    // 0 or an empty name.
    if (!layout_) return;
    const AnimatorController& c = *layout_->controller;
    for (const AnimatorParameter& p : c.parameters) parameters_.push_back(p.defaultValue);
    // Every binding is made now, its transform looked for when a clip first writes it.
    slots_.resize(layout_->paths.size());
    bindings_.resize(layout_->paths.size());
    // Stays empty for a controller without overlays, which is why Bind checks the size before
    // touching an offset.
    if (!c.overlays.empty()) offsets_.resize(layout_->paths.size());
    // Starts the first state at time 0, marked fresh so that events at exactly 0 fire.
    if (!c.states.empty()) current_ = {0, 0, true};
}

const AnimatorController* Animator::Controller() const {
    return layout_ ? layout_->controller.get() : nullptr;
}

int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    // The unsigned cast keeps bytes above 127 from being sign-extended into the hash. Ids use all
    // 32 bits and may be negative, unlike the index that FindParameter returns.
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return static_cast<int>(h);
}

int Animator::FindState(std::string_view name) const {
    if (!layout_) return -1;
    const std::vector<AnimatorState>& states = layout_->controller->states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::FindParameter(int id) const {
    return layout_ ? layout_->ParameterOf(id) : -1;
}

void Animator::Play(std::string_view state) {
    const int index = FindState(state);
    if (index < 0) {
        Log::Warning("Animator on '{}': no state '{}'", gameObject().Name(), state);
        return;
    }
    // A hard cut: a running fade is dropped, and playing the current state again restarts it. A
    // running overlay carries on.
    current_ = {index, 0, true};
    previous_ = {};
    fading_ = false;
}

void Animator::CrossFade(std::string_view state, float seconds) {
    const int index = FindState(state);
    if (index < 0) {
        Log::Warning("Animator on '{}': no state '{}'", gameObject().Name(), state);
        return;
    }
    // Written this way round so that NaN is caught too. A fade that starts therefore has a
    // positive duration, which TransitionWeight divides by.
    if (!(seconds > 0)) {
        Play(state);
        return;
    }
    // A fade already running loses its outgoing state: the incoming one fades out now.
    previous_ = current_;
    // The outgoing state keeps its time in previous_, and Advance goes on moving it, so it does
    // not freeze while it fades.
    current_ = {index, 0, true};
    fading_ = true;
    fadeTime_ = 0;
    fadeDuration_ = seconds;
}

void Animator::PlayOverlay(std::string_view overlay) {
    if (layout_)
        for (std::size_t i = 0; i < layout_->controller->overlays.size(); ++i)
            if (layout_->controller->overlays[i].name == overlay &&
                layout_->controller->overlays[i].clip) {
                // Replaces a running overlay. The offsets that one left on the transforms come off
                // in the next ApplyOverlay.
                overlay_ = static_cast<int>(i);
                overlayTime_ = 0;
                return;
            }
    Log::Warning("Animator on '{}': no overlay '{}'", gameObject().Name(), overlay);
}

void Animator::SetFloat(std::string_view name, float value) {
    const int index = FindParameter(StringToHash(name));
    if (index >= 0) {
        parameters_[index] = value;
        return;
    }
    const int id = StringToHash(name);
    // One warning per unknown id, or a call made every frame would flood the log. The list is
    // shared with the overload that takes an id.
    if (std::find(warnedIds_.begin(), warnedIds_.end(), id) != warnedIds_.end()) return;
    warnedIds_.push_back(id);
    Log::Warning("Animator on '{}': no parameter '{}'", gameObject().Name(), name);
}

void Animator::SetFloat(int id, float value) {
    const int index = FindParameter(id);
    if (index >= 0) {
        parameters_[index] = value;
        return;
    }
    if (std::find(warnedIds_.begin(), warnedIds_.end(), id) != warnedIds_.end()) return;
    warnedIds_.push_back(id);
    Log::Warning("Animator on '{}': no parameter with id {}", gameObject().Name(), id);
}

float Animator::GetFloat(std::string_view name) const {
    return GetFloat(StringToHash(name));
}

float Animator::GetFloat(int id) const {
    const int index = FindParameter(id);
    // An unknown parameter reads as 0 without a warning, unlike in SetFloat.
    return index >= 0 ? parameters_[index] : 0.0f;
}

const std::string& Animator::CurrentStateName() const {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string none;
    return current_.state >= 0 ? layout_->controller->states[current_.state].name : none;
}

bool Animator::IsCurrentState(std::string_view name) const {
    return current_.state >= 0 && layout_->controller->states[current_.state].name == name;
}

float Animator::NormalizedTime() const {
    return NormalizedTimeOf(current_);
}
float Animator::TransitionWeight() const {
    // The weight of the incoming state: 0.05 s into a 0.2 s fade it is 0.25, and the outgoing
    // state gets the other 0.75.
    return fading_ ? std::clamp(fadeTime_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
}
bool Animator::IsPlaying() const {
    // Normalized time is not wrapped, so a looping state also stops counting as playing after its
    // first pass, unless it is fading in.
    return current_.state >= 0 && (NormalizedTime() <= 1 || fading_);
}

// Picks the clips a state plays now, at most two, with their weights, and returns how many it
// filled in. Entries past that count are left unset. Blend points must be sorted by rising
// threshold.
int Animator::Motion(int state, const AnimationClip* (&clips)[2], float (&weights)[2]) const {
    const AnimatorState& s = layout_->controller->states[state];
    if (s.blend.empty()) {
        if (!s.clip) return 0;
        clips[0] = s.clip.get();
        weights[0] = 1;
        return 1;
    }
    const int param = layout_->blendParameters[static_cast<std::size_t>(state)];
    const float v = param >= 0 ? parameters_[param] : 0.0f;
    const auto& b = s.blend;
    // Values at or below the first threshold hold the first clip; the negated test sends NaN there
    // as well.
    if (!(v > b.front().threshold) || b.size() == 1) {
        clips[0] = b.front().clip.get();
        weights[0] = 1;
        return clips[0] ? 1 : 0;
    }
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        if (v > b[i + 1].threshold) continue;
        const float span = b[i + 1].threshold - b[i].threshold;
        // The value is above b[i] here, as the front test or the previous round made sure. With
        // thresholds 0, 1 and 3 and a value of 2, i is 1 and t = 1 / 2, so both clips weigh 0.5.
        // At exactly 3, t is 1 and only the upper clip plays.
        const float t = span > 0 ? (v - b[i].threshold) / span : 1.0f;
        int n = 0;
        if (b[i].clip && t < 1) {
            clips[n] = b[i].clip.get();
            weights[n++] = 1 - t;
        }
        if (b[i + 1].clip && t > 0) {
            clips[n] = b[i + 1].clip.get();
            weights[n++] = t;
        }
        return n;
    }
    // Above the last threshold the last clip holds.
    clips[0] = b.back().clip.get();
    weights[0] = 1;
    return clips[0] ? 1 : 0;
}

float Animator::MotionLength(int state) const {
    const AnimationClip* clips[2];
    float weights[2];
    const int n = Motion(state, clips, weights);
    float length = 0;
    // A blend lasts the weighted mean of its clips, so that they pass start and end together: 1.0
    // s at 0.25 and 0.6 s at 0.75 give 0.7 s.
    for (int i = 0; i < n; ++i) length += std::max(clips[i]->length, kMinLength) * weights[i];
    // Also covers a state with no clip to play, whose sum is 0.
    return std::max(length, kMinLength);
}

float Animator::NormalizedTimeOf(const Playback& p) const {
    // Counts passes instead of wrapping: 2.5 is halfway through the third. The length follows the
    // blend parameter, so changing that parameter moves this value even when no time passes.
    return p.state >= 0 ? p.time / MotionLength(p.state) : 0.0f;
}

// Moves one state's time and queues the events it passed. The window excludes its start and
// includes its end, so an event on the border of two steps fires once; only a fresh state includes
// its start.
void Animator::AdvancePlayback(Playback& p, float dt) {
    const AnimatorState& state = layout_->controller->states[p.state];
    const float from = NormalizedTimeOf(p);
    p.time += dt * state.speed;
    const float to = NormalizedTimeOf(p);
    const bool includeStart = p.fresh;
    p.fresh = false;
    if (!(to >= from)) return;  // played backwards or broken: no events
    const AnimationClip* clips[2];
    float weights[2];
    const int n = Motion(p.state, clips, weights);
    // Both clips of a blend fire their events, whatever their weights.
    for (int c = 0; c < n; ++c) {
        const AnimationClip& clip = *clips[c];
        if (clip.events.empty()) continue;
        const float first = std::floor(from);
        // A step from 0.9 to 1.2 on a loop gives passes = 1. An event at 0.1 is tried at 0.1,
        // which is too early, and at 1.1, which fires.
        const int passes =
            clip.loop ? std::min(static_cast<int>(std::floor(to) - first), kMaxPassesPerStep) : 0;
        for (int k = 0; k <= passes; ++k) {
            // A clip that does not loop keeps base 0, so its events cannot fire again once time
            // has gone past them.
            const float base = clip.loop ? first + static_cast<float>(k) : 0.0f;
            for (const AnimationEvent& e : clip.events) {
                const float at = base + e.normalizedTime;
                if ((at > from || (includeStart && at == from)) && at <= to)
                    AnimationSystem::Get().Pending().push_back(&e.function);
            }
        }
    }
}

void Animator::Advance(float dt) {
    // Negative and NaN steps are refused; a step of 0 still writes the pose.
    if (!layout_ || current_.state < 0 || !(dt >= 0)) return;
    const float step = dt * speed_;
    std::vector<const std::string*>& pending = AnimationSystem::Get().Pending();
    pending.clear();
    // Must precede any use of a slot's target, which may have been destroyed since the last frame.
    CheckLiveness();
    if (fading_) {
        AdvancePlayback(previous_, step);
        // The fade runs on the animator's speed but not on the speed of either state.
        fadeTime_ += step;
    }
    AdvancePlayback(current_, step);
    if (overlay_ >= 0) overlayTime_ += step;
    // Asked for anew each frame, because LayoutOf may move the buffer when a larger controller
    // arrives.
    Accumulator* poses = AnimationSystem::Get().Poses();
    ApplyPose(poses);
    // Has to follow ApplyPose: it adds to the pose just written and reads the weights to see which
    // channels were written.
    ApplyOverlay(poses);
    // Ended only after the pose is written, so the last frame of a fade shows the incoming state
    // at full weight.
    if (fading_ && fadeTime_ >= fadeDuration_) {
        fading_ = false;
        previous_ = {};
    }
    const AnimatorState& state = layout_->controller->states[current_.state];
    // Leaves a finished state by itself, but not during a fade. This frame has already shown the
    // end pose, so the exit begins to show with the next step.
    if (!fading_ && !state.exitTo.empty() && NormalizedTime() >= 1) {
        const AnimationClip* clips[2];
        float weights[2];
        const int n = Motion(current_.state, clips, weights);
        if (n > 0 && !clips[0]->loop) CrossFade(state.exitTo, state.exitFade);
    }
    if (pending.empty()) return;
    // Delivered last, so handlers see this frame's pose and may cross-fade freely. Handlers may
    // replace the controller: keep this one alive until its events are delivered.
    const std::shared_ptr<const Layout> keep = layout_;
    // Checked before each event: a handler that disables the animator or its object stops the
    // remaining ones.
    for (std::size_t i = 0; i < pending.size() && IsActiveAndEnabled(); ++i)
        Deliver(gameObject(), *pending[i]);
    pending.clear();
}

// Makes a binding usable and tells whether it has a target. Callers use it only when the slot is
// not live.
bool Animator::Bind(std::size_t binding) {
    Slot& slot = slots_[binding];
    Binding& b = bindings_[binding];
    if (!slot.searched) {
        slot.searched = true;
        slot.target = FindTarget(layout_->paths[binding]);
        b.object = slot.target ? &slot.target->gameObject() : nullptr;
        if (slot.target) {
            // Read before a clip first writes this transform, so that RestPose can return to it. A
            // later Rebind keeps these values.
            b.restPosition = slot.target->LocalPosition();
            b.restRotation = slot.target->LocalRotation();
            b.restScale = slot.target->LocalScale();
        }
    } else if (!b.object) {  // destroyed since: look again
        Rebind(binding);
        // The replacement object did not receive the old overlay offset, so taking it off later
        // would displace it.
        if (binding < offsets_.size()) offsets_[binding] = {};
    }
    slot.live = static_cast<bool>(b.object);
    return slot.target != nullptr;
}

Transform* Animator::FindTarget(std::string_view path) const {
    return path.empty() ? &transform() : transform().Find(path);
}

void Animator::Rebind(std::size_t binding) {
    Binding& b = bindings_[binding];
    Slot& slot = slots_[binding];
    slot.target = FindTarget(layout_->paths[binding]);
    b.object = slot.target ? &slot.target->gameObject() : nullptr;
    slot.live = static_cast<bool>(b.object);
}

void Animator::CheckLiveness() {
    // While this value is unchanged the cached live flags hold, and the handles need not be asked
    // one by one.
    if (livenessSeen_ == Object::LivenessChanges()) return;
    livenessSeen_ = Object::LivenessChanges();
    for (std::size_t i = 0; i < bindings_.size(); ++i)
        slots_[i].live = static_cast<bool>(bindings_[i].object);
}

void Animator::RestPose(std::string_view state) {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        Slot& slot = slots_[i];
        // Without a search no rest values were recorded, and there is nothing to undo.
        if (!slot.searched) continue;  // never written
        if (!b.object) Rebind(i);      // destroyed since, or no longer known: look again
        if (!slot.target) continue;
        slot.target->SetLocalPosition(b.restPosition);
        slot.target->SetLocalRotation(b.restRotation);
        slot.target->SetLocalScale(b.restScale);
    }
    // Cleared without subtracting, because the rest values above have overwritten the offsets
    // along with the pose.
    for (Offset& o : offsets_) o = {};
    offsetsApplied_ = false;
    overlay_ = -1;
    Play(state);
}

void Animator::AddPose(const Playback& p, float weight, Accumulator* poses) {
    if (p.state < 0 || weight <= 0) return;
    const AnimationClip* clips[2];
    float weights[2];
    const int n = Motion(p.state, clips, weights);
    const float normalized = NormalizedTimeOf(p);
    for (int c = 0; c < n; ++c) {
        const AnimationClip& clip = *clips[c];
        // Fade weight times blend weight: a state at 0.25 whose clip weighs 0.5 adds 0.125.
        const float w = weight * weights[c];
        const float phase =
            clip.loop ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0f, 1.0f);
        // The phase is shared and each clip scales it by its own length, which keeps blended clips
        // of different lengths in step.
        const float time = phase * clip.length;
        const std::size_t tracks = layout_->TracksOf(clip);
        if (tracks == Layout::kNone) continue;
        for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
            const TransformTrack& track = clip.tracks[k];
            const std::size_t b = layout_->trackBindings[tracks + k];
            if (!slots_[b].live && !Bind(b)) continue;
            Accumulator& acc = poses[b];
            glm::vec3 v;
            glm::quat q;
            if (SampleVector(track.position, time, track.interpolation, v)) {
                acc.position += v * w;
                acc.positionWeight += w;
            }
            if (SampleRotation(track.rotation, time, track.interpolation, q)) {
                // q and -q are the same rotation, but summed with opposite signs they would
                // cancel. The first sample meets a zero sum, gives a dot of 0 and is kept as it
                // is.
                if (glm::dot(acc.rotation, q) < 0) q = -q;  // blend along the short way
                acc.rotation += q * w;
                acc.rotationWeight += w;
            }
            if (SampleVector(track.scale, time, track.interpolation, v)) {
                acc.scale += v * w;
                acc.scaleWeight += w;
            }
        }
    }
}

void Animator::ApplyPose(Accumulator* poses) {
    // The buffer still holds the sums of the animator that stepped before this one.
    std::fill(poses, poses + slots_.size(), Accumulator{});
    const float w = TransitionWeight();
    if (fading_) AddPose(previous_, 1 - w, poses);
    AddPose(current_, w, poses);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Accumulator& a = poses[i];
        Transform* t = slots_[i].live ? slots_[i].target : nullptr;
        if (!t) continue;
        // Dividing by the gathered weight keeps a channel whole when only some clips key it: a
        // lone value of 2 at weight 0.25 sums to 0.5 and comes out as 2. Channels with no weight
        // are left untouched.
        if (a.positionWeight > 0) t->SetLocalPosition(a.position / a.positionWeight);
        // Opposing rotations can sum to almost nothing, which has no direction to normalize; the
        // transform then keeps the rotation it has.
        if (a.rotationWeight > 0 && glm::length(a.rotation) > 1e-6f)
            t->SetLocalRotation(glm::normalize(a.rotation));
        if (a.scaleWeight > 0) t->SetLocalScale(a.scale / a.scaleWeight);
    }
}

// Takes the last overlay offsets off again. A channel the pose wrote this frame has already lost
// its offset, so subtracting there would remove it twice; with null poses no channel counts as
// written.
void Animator::RemoveOffsets(const Accumulator* poses) {
    if (!offsetsApplied_) return;
    offsetsApplied_ = false;
    // Needed here as well, because SetController calls this outside Advance.
    CheckLiveness();
    for (std::size_t i = 0; i < offsets_.size() && i < slots_.size(); ++i) {
        Offset& o = offsets_[i];
        const Slot& slot = slots_[i];
        Transform* t = slot.live ? slot.target : nullptr;
        const bool wrotePosition = poses && poses[i].positionWeight > 0;
        const bool wroteRotation = poses && poses[i].rotationWeight > 0;
        if (t && !wrotePosition && o.position != glm::vec3(0))
            t->SetLocalPosition(t->LocalPosition() - o.position);
        // The offset was multiplied on the right, so its inverse goes on the right too: (R * q) *
        // inverse(q) = R.
        if (t && !wroteRotation && o.rotation != glm::quat(1, 0, 0, 0))
            t->SetLocalRotation(glm::normalize(t->LocalRotation() * glm::inverse(o.rotation)));
        o = {};
    }
}

void Animator::ApplyOverlay(const Accumulator* poses) {
    // Runs even when no overlay plays, which is how the last pose of a finished one comes off.
    RemoveOffsets(poses);
    if (overlay_ < 0) return;
    const AnimationClip& clip = *layout_->controller->overlays[overlay_].clip;
    const float length = std::max(clip.length, kMinLength);
    // An overlay plays once and stops at its end, even if its clip is marked as looping.
    const float time = std::min(overlayTime_, length);
    const std::size_t tracks = layout_->TracksOf(clip);
    for (std::size_t k = 0; tracks != Layout::kNone && k < clip.tracks.size(); ++k) {
        const TransformTrack& track = clip.tracks[k];
        const std::size_t b = layout_->trackBindings[tracks + k];
        if (!slots_[b].live && !Bind(b)) continue;
        Transform& t = *slots_[b].target;
        Offset& o = offsets_[b];
        glm::vec3 v;
        glm::quat q;
        // Overlay keys are differences from the pose, not absolute values: a position of 0 or an
        // identity rotation changes nothing.
        if (SampleVector(track.position, time, track.interpolation, v)) {
            t.SetLocalPosition(t.LocalPosition() + v);
            o.position += v;
        }
        if (SampleRotation(track.rotation, time, track.interpolation, q)) {
            t.SetLocalRotation(glm::normalize(t.LocalRotation() * q));
            // Accumulated in the order applied to the transform, so two tracks on the same path
            // can be undone with one inverse.
            o.rotation = o.rotation * q;
        }
        offsetsApplied_ = true;
    }
    if (overlayTime_ >= length) overlay_ = -1;  // its last pose stays until the next frame
}

}  // namespace engine
