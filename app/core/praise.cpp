#include "core/praise.h"

#include <string>

#include "core/soundmanager.h"
#include "engine/log.h"

namespace app {
namespace {
int lastPraise = 0;
}

int praiseCounter() { return lastPraise; }
void resetPraiseCounter() { lastPraise = 0; }

void yeeySound() {
  lastPraise = lastPraise % 4 + 1;
  if (!gSoundManager) {
    engine::log("[Praise] - Error: no sound manager");
    return;
  }
  gSoundManager->directPlayVoiceOff("game_ok" + std::to_string(lastPraise) + ".mp3");
  // A free channel outside the reserved ones, whatever the switches say.
  gSoundManager->playFX("resource/common/sound/yeey.mp3");
}

}  // namespace app
