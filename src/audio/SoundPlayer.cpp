/*
 * Starts a cue through the audio manager and remembers its key, so that Stop and Finish act on the
 * latest sound.
 */
#include "audio/SoundPlayer.h"

#include "audio/AudioManager.h"

namespace game {

void SoundPlayer::Awake() {
    if (playOnCreate) Play();
}

void SoundPlayer::Play() {
    if (AudioManager::Instance) audioKey = AudioManager::Instance->PlayAudio(audioData, {0, 0, 0});
}

void SoundPlayer::Stop() {
    if (audioKey == AudioKey::Invalid) return;
    if (AudioManager::Instance) AudioManager::Instance->StopAudio(audioKey);
    audioKey = AudioKey::Invalid;
}

void SoundPlayer::Finish() {
    if (audioKey == AudioKey::Invalid) return;
    if (AudioManager::Instance) AudioManager::Instance->FinishAudio(audioKey);
    // The key is dropped while the last pass may still be playing, so a later Stop does not cut it
    // off.
    audioKey = AudioKey::Invalid;
}

}  // namespace game
