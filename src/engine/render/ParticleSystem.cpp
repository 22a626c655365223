#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// The draw list, in enable order. A system leaving it leaves a hole, so that a hit spark or a
// dust cloud switched off costs no search and the others keep their draw order; the holes are
// closed when the list is read, or when it would otherwise have to grow.
struct Registry {
    std::vector<ParticleSystem*> all;
    bool holes = false;
};
Registry& TheRegistry() {
    // Never destroyed: components may leave it during static destruction at exit.
    static auto* registry = new Registry();
    return *registry;
}

// Effects draw their own random numbers so that particles never shift the game's seeded
// random sequence (a replay stays the same with effects on or off).
float Next01(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

// An effect's stream starts from how many effects were made before it, mixed so neighbours
// get unrelated streams: the same run shows the same particles. (Seeded by the object's
// address, the dust and sparks moved with every heap layout, so two runs of one seeded script
// drew different pictures.)
std::uint32_t NextSeed() {
    static std::uint32_t made = 0;
    std::uint32_t x = ++made * 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x ? x : 1;  // the stream's generator never leaves zero
}
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    CloseHoles();
    return TheRegistry().all;
}

void ParticleSystem::CloseHoles() {
    Registry& r = TheRegistry();
    if (!r.holes) return;
    r.holes = false;
    std::size_t kept = 0;
    for (ParticleSystem* ps : r.all) {
        if (!ps) continue;
        ps->registrySlot_ = static_cast<int>(kept);
        r.all[kept++] = ps;
    }
    r.all.resize(kept);
}

void ParticleSystem::Awake() {
    rng_ = NextSeed();
    // Room for the most particles alive at once, so that emitting in play does not allocate:
    // twice one play's, as an effect played again (a spark per hit) starts before the last
    // play's particles have all gone, and at least a handful, as an effect whose rate is set in
    // play (dust by the walking speed) may start with none.
    constexpr float kHandful = 16;
    float peak = rateOverTime_ * startLifetime;
    for (const Burst& b : bursts) peak += static_cast<float>(b.count);
    const float room = std::max(2 * std::ceil(peak) + 1, kHandful);
    particles_.reserve(static_cast<std::size_t>(
        std::clamp(room, 0.0f, static_cast<float>(std::max(maxParticles, 0)))));
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    if (registrySlot_ >= 0) return;
    Registry& r = TheRegistry();
    if (r.all.size() == r.all.capacity()) CloseHoles();
    registrySlot_ = static_cast<int>(r.all.size());
    r.all.push_back(this);
}

void ParticleSystem::OnDisable() {
    // A switched-off system's clock stands still: the rest so far is counted now.
    if (resting_) Wake();
    if (registrySlot_ < 0) return;
    Registry& r = TheRegistry();
    r.all[static_cast<std::size_t>(registrySlot_)] = nullptr;
    r.holes = true;
    registrySlot_ = -1;
}

void ParticleSystem::SetRateOverTime(float rate) {
    rateOverTime_ = rate;
    if (resting_ && rate > 0) Wake();
}

void ParticleSystem::Play() {
    SetUpdating(true);
    resting_ = false;
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
    std::sort(bursts.begin(), bursts.end(),
              [](const Burst& a, const Burst& b) { return a.time < b.time; });
    Simulate(0);  // bursts at time 0 appear at once
}

void ParticleSystem::Stop() {
    playing_ = resting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
    // Stopped with nothing left in the air: every step would do nothing until the next Play.
    if (!isPlaying()) {
        SetUpdating(false);
        return;
    }
    // Nothing in the air and nothing to emit before the end: the steps would only count time.
    const bool burstsToCome = loop ? !bursts.empty() : nextBurst_ < bursts.size();
    if (playing_ && particles_.empty() && rateOverTime_ <= 0 && !burstsToCome) Rest();
}

void ParticleSystem::Rest() {
    resting_ = true;
    restingSince_ = Time::GameTime();
    SetUpdating(false);
}

double ParticleSystem::RestedFor() const {
    return std::max(0.0, Time::GameTime() - restingSince_);  // the clock may have been reset
}

bool ParticleSystem::RestOutlastsDuration() const {
    return !loop && time_ + RestedFor() >= duration;
}

void ParticleSystem::Wake() {
    resting_ = false;
    time_ += static_cast<float>(RestedFor());
    if (loop) {
        if (duration > 0 && time_ >= duration) time_ = std::fmod(time_, duration);
        nextBurst_ = 0;  // a loop rests only without bursts
    } else if (time_ >= duration) {
        playing_ = false;
        return;  // over while resting: nothing left to step
    }
    SetUpdating(true);
}

void ParticleSystem::Simulate(float seconds) {
    if (resting_) Wake();
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity.y -= gravity * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;

    time_ += seconds;
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_)
        Emit(bursts[nextBurst_++].count);
    emitDebt_ += rateOverTime_ * seconds;
    const int continuous = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(continuous);
    Emit(continuous);

    if (time_ >= duration) {
        if (loop) {
            time_ -= duration;
            nextBurst_ = 0;
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;  // most frames of a slow stream: not even the origin is read
    const glm::vec3 origin =
        simulationSpace == SimulationSpace::World ? transform().Position() : glm::vec3(0);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction uniform on the sphere.
        const float z = Next01(rng_) * 2 - 1;
        const float a = Next01(rng_) * glm::two_pi<float>();
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        const glm::vec3 dir{r * std::cos(a), z, r * std::sin(a)};
        const float speed = startSpeedMin + (startSpeedMax - startSpeedMin) * Next01(rng_);
        particles_.push_back({origin + dir * shapeRadius * Next01(rng_), dir * speed, 0,
                              std::max(startLifetime, 1e-3f)});
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startColor + (endColor - startColor) * t;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize * (sizeStart + (sizeEnd - sizeStart) * t);
}

glm::vec3 ParticleSystem::WorldPositionOf(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position
                                                     : transform().TransformPoint(p.position);
}

}  // namespace engine
