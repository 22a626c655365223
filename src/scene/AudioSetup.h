#pragma once
// AudioSetup: the game's sounds. LoadAudioLibrary reads content/audio/cues.json once per run and
// registers every cue by name, so it must run before the game design (cards name their attack
// cues). BuildAudio puts the scene's AudioManager and its pool of sound emitters into the scene.
namespace game {

class AudioLibrary;

AudioLibrary& LoadAudioLibrary();
void BuildAudio();

}  // namespace game
