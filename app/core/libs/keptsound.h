#pragma once
// A looping or long effect on a mixer channel of its own (the sound
// manager's playFX), which its owner stops when it is done with it. The
// channel is stopped only while it still plays the sound put there: once
// that ended the mixer may have lent the channel to another sound. A sound
// that got no channel is not stopped, and channel 0, which would stop every
// channel, is never stopped.
#include <string>

#include "engine/audio.h"

namespace app {

struct KeptSound {
  int channel = 0;  // 0: none
  engine::SoundHandle sound;

  // Stops the sound held before, then plays this one (loops as playFX);
  // false when nothing plays.
  bool play(const std::string& idOrFile, int loops = 0);
  // Stops it while its channel still plays it; forgets it either way.
  void stop();
  bool playing() const;
};

}  // namespace app
