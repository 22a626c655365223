/*
 * Plays a cue at the origin whenever the button on the same object is clicked; without a button or
 * a live manager, nothing plays.
 */
#include "audio/ButtonSoundPlayer.h"

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

void ButtonSoundPlayer::Awake() {
    button = GetComponent<engine::Button>();
    if (button) click_ = button->onClick().Subscribe([this] { OnClick(); });
}

void ButtonSoundPlayer::OnClick() {
    if (AudioManager::Instance) AudioManager::Instance->PlayAudio(audioData, {0, 0, 0});
}

}  // namespace game
