/*
 * Plays one effect at a time and remembers both channel and sound, so that a channel since reused
 * is recognised.
 */
#include "core/libs/keptsound.h"

#include "core/soundmanager.h"
#include "engine/runtime.h"

namespace app {
namespace {

engine::Audio* mixer() { return engine::hasRuntime() ? engine::rt().audio() : nullptr; }

}  // namespace

bool KeptSound::play(const std::string& idOrFile, int loops) {
  stop();
  engine::Audio* audio = mixer();
  if (!audio || !gSoundManager) return false;
  channel = gSoundManager->playFX(idOrFile, loops);
  sound = channel > 0 ? audio->soundOn(channel) : nullptr;
  // A channel without a sound handle could not be verified later, so it counts as not playing.
  if (!sound) channel = 0;
  return channel > 0;
}

bool KeptSound::playing() const {
  engine::Audio* audio = mixer();
  return audio && channel > 0 && sound && audio->soundOn(channel) == sound && audio->isChannelActive(channel);
}

void KeptSound::stop() {
  if (playing()) mixer()->stop(channel);
  channel = 0;
  sound.reset();
}

}  // namespace app
