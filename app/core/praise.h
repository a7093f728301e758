#pragma once
// The spoken praise after every right answer: the voices "game_ok1.mp3" to
// "game_ok4.mp3" of the current language in turn, each with the effect
// "resource/common/sound/yeey.mp3".

namespace app {

void yeeySound();
// The number of the last praise voice, 0 before the first; start-up sets it
// to 0 and nothing else resets it.
int praiseCounter();
void resetPraiseCounter();

}  // namespace app
