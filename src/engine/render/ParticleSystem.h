#pragma once
// ParticleSystem: camera-facing soft round particles emitted in bursts and/or continuously from
// a sphere around the object, with colour and size over their lifetime and gravity. Particles
// live in world space (they stay where emitted when the object moves) or local space (they
// travel with it). Advances in the Update phase on scaled time; drawn in the transparent pass.
//
// Play() restarts emission (bursts fire again); Stop() stops emitting and lets the living
// particles finish; isPlaying() is true from Play until the last particle of a stopped or
// finished system is gone. A system with no loop stops emitting after `duration`.
//
// A playing system with no particles and nothing to emit until its end (a spark whose burst
// has died out, a standing walker's dust) rests: it is not stepped until Play, a rate above
// zero or its end, which is worked out from the game clock when asked.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

class ParticleSystem : public Component {
public:
    enum class SimulationSpace { Local, World };
    struct Particle {
        glm::vec3 position;  // world or local, per simulationSpace
        glm::vec3 velocity;
        float age;
        float lifetime;
    };
    struct Burst {
        float time = 0;
        int count = 10;
    };

    // What a frame's step reads comes first, right after the component's own fields and in a
    // few neighbouring lines: an army's effects are stepped from memory, one cold object each.
private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool resting_ = false;  // off the update list with nothing to do; see Rest()

public:
    bool loop = false;
    bool playOnAwake = true;
    float duration = 1;
    float gravity = 0;  // world units / s^2, pulls down (-y)

private:
    float rateOverTime_ = 0;
    float time_ = 0;
    float emitDebt_ = 0;
    std::size_t nextBurst_ = 0;

public:
    // Emission (with loop, duration and the rate above).
    std::vector<Burst> bursts{Burst{}};
    int maxParticles = 500;
    float shapeRadius = 0.2f;

    // Particle motion (with gravity above).
    float startLifetime = 1;
    float startSpeedMin = 1, startSpeedMax = 3;
    float startSize = 0.2f;
    SimulationSpace simulationSpace = SimulationSpace::World;

    // Over life, linearly from start to end.
    Color startColor = colors::kWhite;
    Color endColor{1, 1, 1, 0};
    float sizeStart = 1, sizeEnd = 0.3f;  // multipliers of startSize

    // Particles per second while playing.
    float rateOverTime() const { return rateOverTime_; }
    void SetRateOverTime(float rate);

    void Play();
    void Stop();
    void Clear();
    bool isPlaying() const { return isEmitting() || !particles_.empty(); }
    bool isEmitting() const { return playing_ && !(resting_ && RestOutlastsDuration()); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // Simulates `seconds` (the Update step uses Time::DeltaTime()).
    void Simulate(float seconds);

    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle at its current age.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    glm::vec3 WorldPositionOf(const Particle& p) const;

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<ParticleSystem*>& All();

private:
    static void CloseHoles();
    void Emit(int count);
    // Steps out of the update list while nothing can happen before the end, and back in with
    // the time spent resting added, as if it had been stepped all along.
    void Rest();
    void Wake();
    double RestedFor() const;
    bool RestOutlastsDuration() const;
    double restingSince_ = 0;  // game time
    std::uint32_t rng_ = 1;    // seeded in Awake
    int registrySlot_ = -1;    // in the draw list, or none
};

}  // namespace engine
