#pragma once
// How many mixer channels are busy with a file: a game's own looping sounds
// must all be gone once it ends or is left.
#include <string>

#include "engine/audio.h"

namespace app::testing {

inline int channelsPlaying(const engine::Audio& audio, const std::string& file) {
  int n = 0;
  for (int c = 1; c <= audio.channelCount(); ++c)
    if (engine::SoundHandle s = audio.soundOn(c); s && audio.isChannelActive(c) && s->path().find(file) != std::string::npos)
      ++n;
  return n;
}

}  // namespace app::testing
