/*
 * Sets up sound for a scene. BuildAudio creates one object holding the pool manager and the audio
 * manager, while the cue library and the emitter pool are statics that outlive the scene and are
 * shared by later calls.
 */
#include "scene/AudioSetup.h"

#include <memory>

#include "audio/AudioLibrary.h"
#include "audio/AudioManager.h"
#include "audio/SoundEmitter.h"
#include "designdata/ContentPaths.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "foundation/PoolData.h"
#include "foundation/PoolManager.h"

namespace game {

namespace {

// Enough emitters for the largest fight's overlapping hits (a full grid against the largest
// garrison), so the pool does not grow mid-battle.
constexpr int kEmitters = 64;

// The template is set on the first call only; later calls return the same pool, so its address
// stays valid for the managers that keep it.
PoolData& EmitterPool() {
    static PoolData pool;
    static bool made = false;
    if (!made) {
        pool.SetTemplate<SoundEmitter>(engine::ObjectTemplate("SoundEmitter", [] {
            engine::GameObject* go = engine::GameObject::Create("SoundEmitter");
            go->AddComponent<engine::AudioSource>().SetPlayOnAwake(false);
            go->AddComponent<SoundEmitter>();
            return go;
        }));
        pool.startingAmount = kEmitters;
        made = true;
    }
    return pool;
}

}  // namespace

AudioLibrary& LoadAudioLibrary() {
    // Loaded on the first call; later calls ignore changes to the cue file.
    static std::unique_ptr<AudioLibrary> library =
        AudioLibrary::Load(ContentRoot() / "audio" / "cues.json");
    return *library;
}

void BuildAudio() {
    engine::GameObject* go = engine::GameObject::Create("AudioManager");
    // Both managers must get the same pool, the one listed here and the one AudioManager uses.
    go->AddComponent<PoolManager>().poolDatas = {&EmitterPool()};
    AudioManager& manager = go->AddComponent<AudioManager>();
    manager.pool = &EmitterPool();
    manager.audioMixer = &LoadAudioLibrary().Mixer();
}

}  // namespace game
