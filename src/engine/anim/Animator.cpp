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
        if (it == animators_.end()) return;
        if (stepping_) {
            *it = nullptr;  // compacted after the step
            holes_ = true;
        } else {
            animators_.erase(it);
        }
    }

private:
    AnimationSystem() {
        phase_ = FrameLoop::AddSystem(FramePhase::Animation, [this] { Step(); });
        reset_ = FrameLoop::OnReset().Subscribe([this] { animators_.clear(); });
    }
    void Step() {
        const float dt = Time::DeltaTime();
        stepping_ = true;
        // Animators enabled by an event handler start next frame.
        const std::size_t count = animators_.size();
        // An army's animators and what they point to lie all over the heap and outgrow the
        // cache: while one plays, the objects of the next ones, then their tables, then the
        // transforms the next one writes are asked for, each step once the last has arrived.
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 4 < count) Prefetch(animators_[i + 4], sizeof(Animator));
            if (i + 2 < count && animators_[i + 2]) FetchTables(*animators_[i + 2]);
            if (i + 1 < count && animators_[i + 1])
                for (const Animator::Slot& slot : animators_[i + 1]->slots_)
                    if (slot.target) Prefetch(slot.target, sizeof(Transform));
            if (Animator* a = animators_[i]) a->Advance(dt);
        }
        stepping_ = false;
        if (holes_) std::erase(animators_, nullptr);
        holes_ = false;
    }
    [[gnu::always_inline]] static void FetchTables(const Animator& a) {
        Prefetch(a.slots_.data(), a.slots_.size() * sizeof(Animator::Slot));
        Prefetch(a.trackBindings_.data(), a.trackBindings_.size() * sizeof(int));
        Prefetch(a.clipTracks_.data(), a.clipTracks_.size() * sizeof(Animator::ClipTracks));
        Prefetch(a.parameters_.data(), a.parameters_.size() * sizeof(float));
        Prefetch(a.blendParameters_.data(), a.blendParameters_.size() * sizeof(int));
        if (a.offsetsApplied_)
            Prefetch(a.offsets_.data(), a.offsets_.size() * sizeof(Animator::Offset));
    }
    std::vector<Animator*> animators_;
    bool stepping_ = false;
    bool holes_ = false;
    Subscription phase_;
    Subscription reset_;
};

namespace {

constexpr float kMinLength = 1.0f / 600.0f;
// Passes per step beyond which events are not repeated (a step of minutes on a short loop).
constexpr int kMaxPassesPerStep = 64;

float Ease(float t, Interpolation interpolation) {
    return interpolation == Interpolation::Smooth ? t * t * (3 - 2 * t) : t;
}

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
        for (std::size_t i = 0; i < go.Components().size(); ++i) {
            auto* r = dynamic_cast<IAnimationEventReceiver*>(go.Components()[i].get());
            if (!r) continue;
            any = true;
            r->OnAnimationEvent(function);
        }
        if (any) return;
    }
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

Animator::~Animator() {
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
    for (Slot& slot : slots_) slot.pose = {};  // nothing written by a state: every offset comes off
    RemoveOffsets();
    offsets_.clear();
    overlay_ = -1;
    controller_ = std::move(controller);
    parameters_.clear();
    parameterIds_.clear();
    blendParameters_.clear();
    bindings_.clear();
    slots_.clear();
    clipTracks_.clear();
    trackBindings_.clear();
    current_ = {};
    previous_ = {};
    fading_ = false;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters) {
        parameters_.push_back(p.defaultValue);
        parameterIds_.push_back(StringToHash(p.name));
    }
    for (const AnimatorState& s : controller_->states)
        blendParameters_.push_back(s.blend.empty() ? -1
                                                   : FindParameter(StringToHash(s.blendParameter)));
    const auto addClip = [this](const std::shared_ptr<const AnimationClip>& clip) {
        if (!clip) return;
        for (const ClipTracks& known : clipTracks_)
            if (known.clip == clip.get()) return;
        clipTracks_.push_back({clip.get(), trackBindings_.size()});
        trackBindings_.resize(trackBindings_.size() + clip->tracks.size(), -1);
    };
    for (const AnimatorState& s : controller_->states) {
        addClip(s.clip);
        for (const BlendPoint& b : s.blend) addClip(b.clip);
    }
    for (const AnimatorOverlay& o : controller_->overlays) addClip(o.clip);
    if (!controller_->states.empty()) current_ = {0, 0, true};
    pending_.reserve(8);  // events of one frame, so the first ones allocate nothing mid-play
}

int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return static_cast<int>(h);
}

int Animator::FindState(std::string_view name) const {
    if (!controller_) return -1;
    for (std::size_t i = 0; i < controller_->states.size(); ++i)
        if (controller_->states[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::FindParameter(int id) const {
    for (std::size_t i = 0; i < parameterIds_.size(); ++i)
        if (parameterIds_[i] == id) return static_cast<int>(i);
    return -1;
}

void Animator::Play(std::string_view state) {
    const int index = FindState(state);
    if (index < 0) {
        Log::Warning("Animator on '{}': no state '{}'", gameObject().Name(), state);
        return;
    }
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
    if (!(seconds > 0)) {
        Play(state);
        return;
    }
    // A fade already running loses its outgoing state: the incoming one fades out now.
    previous_ = current_;
    current_ = {index, 0, true};
    fading_ = true;
    fadeTime_ = 0;
    fadeDuration_ = seconds;
}

void Animator::PlayOverlay(std::string_view overlay) {
    if (controller_)
        for (std::size_t i = 0; i < controller_->overlays.size(); ++i)
            if (controller_->overlays[i].name == overlay && controller_->overlays[i].clip) {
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
    return index >= 0 ? parameters_[index] : 0.0f;
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return current_.state >= 0 ? controller_->states[current_.state].name : none;
}

bool Animator::IsCurrentState(std::string_view name) const {
    return current_.state >= 0 && controller_->states[current_.state].name == name;
}

float Animator::NormalizedTime() const {
    return NormalizedTimeOf(current_);
}
float Animator::TransitionWeight() const {
    return fading_ ? std::clamp(fadeTime_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
}
bool Animator::IsPlaying() const {
    return current_.state >= 0 && (NormalizedTime() <= 1 || fading_);
}

int Animator::Motion(int state, const AnimationClip* (&clips)[2], float (&weights)[2]) const {
    const AnimatorState& s = controller_->states[state];
    if (s.blend.empty()) {
        if (!s.clip) return 0;
        clips[0] = s.clip.get();
        weights[0] = 1;
        return 1;
    }
    const int param = blendParameters_[static_cast<std::size_t>(state)];
    const float v = param >= 0 ? parameters_[param] : 0.0f;
    const auto& b = s.blend;
    if (!(v > b.front().threshold) || b.size() == 1) {
        clips[0] = b.front().clip.get();
        weights[0] = 1;
        return clips[0] ? 1 : 0;
    }
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        if (v > b[i + 1].threshold) continue;
        const float span = b[i + 1].threshold - b[i].threshold;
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
    clips[0] = b.back().clip.get();
    weights[0] = 1;
    return clips[0] ? 1 : 0;
}

float Animator::MotionLength(int state) const {
    const AnimationClip* clips[2];
    float weights[2];
    const int n = Motion(state, clips, weights);
    float length = 0;
    for (int i = 0; i < n; ++i) length += std::max(clips[i]->length, kMinLength) * weights[i];
    return std::max(length, kMinLength);
}

float Animator::NormalizedTimeOf(const Playback& p) const {
    return p.state >= 0 ? p.time / MotionLength(p.state) : 0.0f;
}

void Animator::AdvancePlayback(Playback& p, float dt) {
    const AnimatorState& state = controller_->states[p.state];
    const float from = NormalizedTimeOf(p);
    p.time += dt * state.speed;
    const float to = NormalizedTimeOf(p);
    const bool includeStart = p.fresh;
    p.fresh = false;
    if (!(to >= from)) return;  // played backwards or broken: no events
    const AnimationClip* clips[2];
    float weights[2];
    const int n = Motion(p.state, clips, weights);
    for (int c = 0; c < n; ++c) {
        const AnimationClip& clip = *clips[c];
        if (clip.events.empty()) continue;
        const float first = std::floor(from);
        const int passes =
            clip.loop ? std::min(static_cast<int>(std::floor(to) - first), kMaxPassesPerStep) : 0;
        for (int k = 0; k <= passes; ++k) {
            const float base = clip.loop ? first + static_cast<float>(k) : 0.0f;
            for (const AnimationEvent& e : clip.events) {
                const float at = base + e.normalizedTime;
                if ((at > from || (includeStart && at == from)) && at <= to)
                    pending_.push_back({&e.function});
            }
        }
    }
}

void Animator::Advance(float dt) {
    if (!controller_ || current_.state < 0 || !(dt >= 0)) return;
    // Handlers may replace the controller: keep this one alive until its events are delivered.
    const std::shared_ptr<const AnimatorController> keep = controller_;
    const float step = dt * speed_;
    pending_.clear();
    CheckLiveness();
    if (fading_) {
        AdvancePlayback(previous_, step);
        fadeTime_ += step;
    }
    AdvancePlayback(current_, step);
    if (overlay_ >= 0) overlayTime_ += step;
    ApplyPose();
    ApplyOverlay();
    if (fading_ && fadeTime_ >= fadeDuration_) {
        fading_ = false;
        previous_ = {};
    }
    const AnimatorState& state = controller_->states[current_.state];
    if (!fading_ && !state.exitTo.empty() && NormalizedTime() >= 1) {
        const AnimationClip* clips[2];
        float weights[2];
        const int n = Motion(current_.state, clips, weights);
        if (n > 0 && !clips[0]->loop) CrossFade(state.exitTo, state.exitFade);
    }
    // Delivered last, so handlers see this frame's pose and may cross-fade freely.
    for (std::size_t i = 0; i < pending_.size() && IsActiveAndEnabled(); ++i)
        Deliver(gameObject(), *pending_[i].function);
    pending_.clear();
}

int Animator::Bind(const std::string& path) {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        if (b.path != path) continue;
        Slot& slot = slots_[i];
        if (!b.object) {  // destroyed since: look again
            Rebind(i);
            if (i < offsets_.size()) offsets_[i] = {};
        }
        slot.live = static_cast<bool>(b.object);
        return slot.target ? static_cast<int>(i) : -1;
    }
    Transform* target = FindTarget(path);
    Binding& b = bindings_.emplace_back(Binding{path, target ? &target->gameObject() : nullptr});
    Slot& slot = slots_.emplace_back();
    slot.target = target;
    slot.live = static_cast<bool>(b.object);
    if (target) {
        b.restPosition = target->LocalPosition();
        b.restRotation = target->LocalRotation();
        b.restScale = target->LocalScale();
    }
    // Sized with the bindings, so an overlay over what the states move allocates nothing.
    if (!controller_->overlays.empty()) offsets_.resize(bindings_.size());
    return target ? static_cast<int>(bindings_.size() - 1) : -1;
}

Transform* Animator::FindTarget(std::string_view path) const {
    return path.empty() ? &transform() : transform().Find(path);
}

void Animator::Rebind(std::size_t binding) {
    Binding& b = bindings_[binding];
    Slot& slot = slots_[binding];
    slot.target = FindTarget(b.path);
    b.object = slot.target ? &slot.target->gameObject() : nullptr;
    slot.live = static_cast<bool>(b.object);
}

void Animator::CheckLiveness() {
    if (livenessSeen_ == Object::LivenessChanges()) return;
    livenessSeen_ = Object::LivenessChanges();
    for (std::size_t i = 0; i < bindings_.size(); ++i)
        slots_[i].live = static_cast<bool>(bindings_[i].object);
}

std::size_t Animator::TracksOf(const AnimationClip& clip) const {
    for (const ClipTracks& known : clipTracks_)
        if (known.clip == &clip) return known.first;
    return kNoTracks;
}

int Animator::BindTrack(const AnimationClip& clip, std::size_t tracks, std::size_t track) {
    if (tracks == kNoTracks) return Bind(clip.tracks[track].path);
    int& binding = trackBindings_[tracks + track];
    if (binding < 0 || !slots_[static_cast<std::size_t>(binding)].live)
        binding = Bind(clip.tracks[track].path);
    return binding;
}

void Animator::RestPose(std::string_view state) {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        Slot& slot = slots_[i];
        if (!b.object) Rebind(i);  // destroyed since, or no longer known: look again
        if (!slot.target) continue;
        slot.target->SetLocalPosition(b.restPosition);
        slot.target->SetLocalRotation(b.restRotation);
        slot.target->SetLocalScale(b.restScale);
    }
    for (Offset& o : offsets_) o = {};
    offsetsApplied_ = false;
    overlay_ = -1;
    Play(state);
}

void Animator::AddPose(const Playback& p, float weight) {
    if (p.state < 0 || weight <= 0) return;
    const AnimationClip* clips[2];
    float weights[2];
    const int n = Motion(p.state, clips, weights);
    const float normalized = NormalizedTimeOf(p);
    for (int c = 0; c < n; ++c) {
        const AnimationClip& clip = *clips[c];
        const float w = weight * weights[c];
        const float phase =
            clip.loop ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0f, 1.0f);
        const float time = phase * clip.length;
        const std::size_t tracks = TracksOf(clip);
        for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
            const TransformTrack& track = clip.tracks[k];
            const int b = BindTrack(clip, tracks, k);
            if (b < 0) continue;
            Accumulator& acc = slots_[static_cast<std::size_t>(b)].pose;
            glm::vec3 v;
            glm::quat q;
            if (SampleVector(track.position, time, track.interpolation, v)) {
                acc.position += v * w;
                acc.positionWeight += w;
            }
            if (SampleRotation(track.rotation, time, track.interpolation, q)) {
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

void Animator::ApplyPose() {
    for (Slot& slot : slots_) slot.pose = {};
    const float w = TransitionWeight();
    if (fading_) AddPose(previous_, 1 - w);
    AddPose(current_, w);
    for (const Slot& slot : slots_) {
        const Accumulator& a = slot.pose;
        Transform* t = slot.live ? slot.target : nullptr;
        if (!t) continue;
        if (a.positionWeight > 0) t->SetLocalPosition(a.position / a.positionWeight);
        if (a.rotationWeight > 0 && glm::length(a.rotation) > 1e-6f)
            t->SetLocalRotation(glm::normalize(a.rotation));
        if (a.scaleWeight > 0) t->SetLocalScale(a.scale / a.scaleWeight);
    }
}

void Animator::RemoveOffsets() {
    if (!offsetsApplied_) return;
    offsetsApplied_ = false;
    CheckLiveness();
    for (std::size_t i = 0; i < offsets_.size() && i < slots_.size(); ++i) {
        Offset& o = offsets_[i];
        const Slot& slot = slots_[i];
        Transform* t = slot.live ? slot.target : nullptr;
        const bool wrotePosition = slot.pose.positionWeight > 0;
        const bool wroteRotation = slot.pose.rotationWeight > 0;
        if (t && !wrotePosition && o.position != glm::vec3(0))
            t->SetLocalPosition(t->LocalPosition() - o.position);
        if (t && !wroteRotation && o.rotation != glm::quat(1, 0, 0, 0))
            t->SetLocalRotation(glm::normalize(t->LocalRotation() * glm::inverse(o.rotation)));
        o = {};
    }
}

void Animator::ApplyOverlay() {
    RemoveOffsets();
    if (overlay_ < 0) return;
    const AnimationClip& clip = *controller_->overlays[overlay_].clip;
    const float length = std::max(clip.length, kMinLength);
    const float time = std::min(overlayTime_, length);
    const std::size_t tracks = TracksOf(clip);
    for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
        const TransformTrack& track = clip.tracks[k];
        const int b = BindTrack(clip, tracks, k);
        if (b < 0) continue;
        Transform& t = *slots_[static_cast<std::size_t>(b)].target;
        Offset& o = offsets_[b];
        glm::vec3 v;
        glm::quat q;
        if (SampleVector(track.position, time, track.interpolation, v)) {
            t.SetLocalPosition(t.LocalPosition() + v);
            o.position += v;
        }
        if (SampleRotation(track.rotation, time, track.interpolation, q)) {
            t.SetLocalRotation(glm::normalize(t.LocalRotation() * q));
            o.rotation = o.rotation * q;
        }
        offsetsApplied_ = true;
    }
    if (overlayTime_ >= length) overlay_ = -1;  // its last pose stays until the next frame
}

}  // namespace engine
