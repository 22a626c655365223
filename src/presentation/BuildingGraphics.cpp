/*
 * Stages the conquest of a building when the Damageable found above it dies: the model shakes and
 * sinks, changes its look while down, rises again and raises its flag. Awake ties OnConquer to the
 * death event, and OnConquer builds one sequence whose callbacks make the changes at their point
 * in the timeline.
 */
#include "presentation/BuildingGraphics.h"

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "units/Damageable.h"

namespace game {

using engine::Ease;
using engine::Tweens;

void BuildingGraphics::Awake() {
    target = GetComponentInParent<Damageable>(true);
    if (target) die_ = target->OnDie.Subscribe([this] { OnConquer(); });
}

void BuildingGraphics::OnDestroy() {
    if (flag && Tweens::IsTweening(flag)) Tweens::Kill(flag);
    die_.Unsubscribe();
}

void BuildingGraphics::OnConquer() {
    if (smokeParticles) smokeParticles->Play();
    engine::Transform& model = transform();
    // A joined step runs alongside the one before it, and the next appended step waits for the
    // longer of the two. So the swap comes at 2 s, the rise starts at 2.1, the smoke stops at 4.2
    // and the conquer particles play at 4.9.
    engine::Sequence s = Tweens::NewSequence(&gameObject());
    s.Append(
        Tweens::ShakeRotation(model, 2, glm::vec3(1), 10, 90, true, engine::ShakeRandomness::Full)
            .SetEase(Ease::InSine));
    s.Join(Tweens::LocalMoveY(model, SunkY, 1).SetEase(Ease::InSine));
    s.AppendCallback([this] {
        if (matFaction != Faction::Player) SwapMats();
        if (flag) {
            glm::vec3 p = flag->LocalPosition();
            flag->SetLocalPosition({p.x, 0, p.z});
            glm::vec3 scale = flag->LocalScale();
            // Zero width hides the flag at the foot of its pole until ScaleX widens it during the
            // raising.
            flag->SetLocalScale({0, scale.y, scale.z});
        }
    });
    s.AppendInterval(0.1f);
    s.Append(Tweens::ShakeRotation(model, 2, glm::vec3(1.5f), 10, 90, true,
                                   engine::ShakeRandomness::Full)
                 .SetEase(Ease::InSine));
    s.Join(Tweens::LocalMoveY(model, 0, 1.5f).SetEase(Ease::OutQuad));
    s.AppendInterval(0.1f);
    s.AppendCallback([this] {
        if (smokeParticles) smokeParticles->Stop();
        if (AudioManager::Instance) AudioManager::Instance->PlayAudio(conquerSFX, {0, 0, 0});
    });
    if (flag) {
        s.Append(Tweens::LocalMoveY(*flag, FlagRaisedY, 0.7f).SetEase(Ease::OutSine));
        s.Join(Tweens::ScaleX(*flag, 1, 0.5f).SetEase(Ease::InSine));
    } else {
        // As long as the flag's raising, so the particles come at the same time with or without a
        // flag.
        s.AppendInterval(0.7f);
    }
    s.AppendCallback([this] {
        for (engine::ParticleSystem* particles : conquerParticles)
            if (particles) particles->Play();
    });
}

void BuildingGraphics::SwapMats() {
    std::vector<engine::Renderer*> renderers;
    gameObject().GetComponentsInChildren(renderers);
    for (engine::Renderer* renderer : renderers) {
        std::vector<std::shared_ptr<engine::Material>> materials = renderer->sharedMaterials();
        bool replaced = false;
        // Works on a copy of the renderer's list, which is set back whole only if something
        // changed; materials without a counterpart stay.
        for (auto& material : materials) {
            const auto* counterpart = matOverride.Find(material);
            if (!counterpart) continue;
            material = *counterpart;
            replaced = true;
        }
        if (replaced) renderer->SetSharedMaterials(std::move(materials));
    }
}

}  // namespace game
