/*
 * Plays the authored rubble animation. Awake hides the pieces, switches per-frame updates off and
 * waits for the death of the Damageable above; Fall puts the pieces at their start and switches
 * updates on; Finish hides them, restores the model's parts and switches updates off again. In
 * between, Update advances one clock and moves stones step by step, while banners follow a formula
 * of the elapsed time. flights_ and pieces are matched by index, so pieces must not grow after
 * Awake has sized flights_.
 */
#include "presentation/ConquestDebris.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "units/Damageable.h"

namespace game {

namespace {

constexpr float kBounce = 0.35f;    // share of the fall speed a stone keeps when it bounces
constexpr float kFriction = 0.6f;   // share of the ground speed it keeps at a bounce
constexpr float kSettle = 1.2f;     // below this bounce speed it lies still
constexpr float kSinkSpeed = 1.3f;  // units per second into the ground at the end

}  // namespace

void ConquestDebris::Awake() {
    flights_.resize(pieces.size());
    for (const Piece& piece : pieces)
        if (piece.transform) piece.transform->gameObject().SetActive(false);
    if (Damageable* target = GetComponentInParent<Damageable>(true))
        die_ = target->OnDie.Subscribe([this] { Fall(); });
    SetEnabled(false);
}

void ConquestDebris::OnDestroy() {
    die_.Unsubscribe();
}

void ConquestDebris::Fall() {
    time_ = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        // The flight works on copies, so the authored launch values are intact for the next fall.
        flights_[i] = {piece.velocity, piece.spin};
        if (!piece.transform) continue;
        piece.transform->SetLocalPosition(piece.position);
        piece.transform->SetLocalRotation(piece.rotation);
        piece.transform->gameObject().SetActive(true);
        if (piece.part) piece.part->SetActive(false);
    }
    falling_ = true;
    SetEnabled(true);
}

void ConquestDebris::Update() {
    const float dt = engine::Time::DeltaTime();
    time_ += dt;
    if (time_ >= EndSeconds) {
        Finish();
        return;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (!piece.transform) continue;
        if (piece.banner) {
            Flutter(piece);
            if (piece.part && time_ >= BannerFallSeconds && !piece.part->ActiveSelf())
                piece.part->SetActive(true);
        } else {
            Fly(piece, flights_[i], dt);
        }
    }
}

void ConquestDebris::Fly(Piece& piece, Flight& flight, float dt) {
    engine::Transform& t = *piece.transform;
    glm::vec3 p = t.LocalPosition();
    // From here a stone only sinks, wherever it is: 0.9 s at 1.3 units per second is about 1.2
    // units.
    if (time_ > SinkStartSeconds) {
        t.SetLocalPosition(p - glm::vec3(0, kSinkSpeed * dt, 0));
        return;
    }
    if (flight.velocity == glm::vec3(0)) return;  // lying still
    flight.velocity.y -= Gravity * dt;
    p += flight.velocity * dt;
    if (p.y < piece.rest) {
        p.y = piece.rest;
        // A stone landing at 6 units per second leaves at 6 * 0.35 = 2.1 and bounces again;
        // landing at 3 it would leave at 1.05, below kSettle, so it stops. The exact zero set then
        // is what the early return above tests for.
        flight.velocity = {flight.velocity.x * kFriction, -flight.velocity.y * kBounce,
                           flight.velocity.z * kFriction};
        flight.spin *= 0.5f;
        if (flight.velocity.y < kSettle) flight.velocity = flight.spin = glm::vec3(0);
    }
    t.SetLocalPosition(p);
    // A zero spin has no axis, and dividing by its length would spoil the rotation.
    const float rate = glm::length(flight.spin);
    if (rate > 0)
        t.SetLocalRotation(glm::angleAxis(rate * dt, flight.spin / rate) * t.LocalRotation());
}

void ConquestDebris::Flutter(Piece& piece) const {
    // Torn off the wall, the cloth drops slowly at first and lies down flat as it lands,
    // swaying less and less, drifting away from the wall.
    const float u = std::clamp(time_ / BannerFallSeconds, 0.0f, 1.0f);
    const float flat = u * u * (3 - 2 * u);
    const float sink = std::max(time_ - SinkStartSeconds, 0.0f) * kSinkSpeed;
    glm::vec3 p = piece.position + piece.velocity * (BannerFallSeconds * u);
    // Replaces the height from the line above: at half the time a quarter of the drop is done.
    p.y = piece.position.y + (piece.rest - piece.position.y) * u * u - sink;
    const float sway = std::sin(time_ * 11) * 0.4f * (1 - u);
    piece.transform->SetLocalPosition(p);
    piece.transform->SetLocalRotation(
        piece.rotation * glm::angleAxis(-glm::half_pi<float>() * flat, glm::vec3(1, 0, 0)) *
        glm::angleAxis(sway, glm::vec3(0, 0, 1)));
}

void ConquestDebris::Finish() {
    for (Piece& piece : pieces) {
        if (piece.transform) piece.transform->gameObject().SetActive(false);
        if (piece.part) piece.part->SetActive(true);
    }
    falling_ = false;
    SetEnabled(false);
}

}  // namespace game
