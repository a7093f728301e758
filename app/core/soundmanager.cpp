#include "core/soundmanager.h"

#include "core/config.h"
#include "core/globals.h"
#include "engine/clock.h"
#include "engine/lifetime.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/timers.h"

namespace app {

std::unique_ptr<SoundManager> gSoundManager;

namespace {

bool musicOn() { return !gConfig || gConfig->getMusicOn(); }
bool voiceOn() { return !gConfig || gConfig->getVoiceOn(); }

}  // namespace

SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;

engine::Audio* SoundManager::mixer() const { return engine::hasRuntime() ? engine::rt().audio() : nullptr; }

engine::AudioCompleteFn SoundManager::notifier() const {
  return [](const engine::AudioEvent& ended) {
    if (!engine::hasRuntime()) return;
    engine::Event e;
    e.name = "soundManager";
    e.fields.set("completed", ended.completed).set("handler", ended.sound).set("_channel", ended.channel);
    engine::rt().dispatchEvent(e);
  };
}

void SoundManager::init() {
  engine::Audio* a = mixer();
  if (!a) {
    engine::log("[Sound Manager] - Error: no audio mixer");
    return;
  }
  a->setVolume(pAmbienceVolume, pAmbienceChannel);
  a->setVolume(pMusicVolume, pMusicChannel);
  a->setVolume(pVoiceOffVolume, pVoiceOffChannel);
  a->reserveChannels(4);
}

engine::SoundHandle SoundManager::preload(const std::string& id, const std::string& file, engine::Dir dir,
                                          bool keep) {
  pending_.erase(id);
  engine::Audio* a = mixer();
  if (!a) return nullptr;
  engine::SoundHandle sound = a->loadSound(engine::rt().files().pathFor(file, dir));
  // The handle held before goes; a channel still playing it keeps it alive
  // until it ends, and the mixer releases it with its last holder. A file
  // that does not load leaves the id without a sound.
  if (!sound) {
    pHandlers.erase(id);
    return nullptr;
  }
  pHandlers[id] = sound;
  if (keep) pUnDisposableHandlers[id] = true;
  return sound;
}

void SoundManager::preloadSoon(const std::string& id, const std::string& file, engine::Dir dir, bool keep) {
  if (!mixer()) return;
  pending_[id] = {file, dir, keep};
  if (keep) pUnDisposableHandlers[id] = true;
  if (waitingForFrame_ || loadScheduled_) return;
  // The first frame may come late on the clock (and run every timer due by
  // then) before it is drawn: the wait starts from it, not from now.
  waitingForFrame_ = true;
  auto listener = std::make_shared<engine::ListenerId>(0);
  std::weak_ptr<int> alive = alive_;
  *listener = engine::rt().addEventListener(
      "enterFrame",
      [this, alive, listener](engine::Event&) {
        engine::rt().removeEventListener(*listener);
        if (alive.expired()) return false;
        waitingForFrame_ = false;
        scheduleLoad(engine::kFrameMs);
        return false;
      },
      engine::Lifetime(alive_));
}

void SoundManager::scheduleLoad(double delayMs) {
  if (loadScheduled_ || pending_.empty()) return;
  loadScheduled_ = true;
  std::weak_ptr<int> alive = alive_;
  engine::rt().timers().performWithDelay(
      delayMs,
      [this, alive](const engine::TimerEvent&) {
        if (alive.expired()) return;
        loadScheduled_ = false;
        if (!pending_.empty()) loadPending(pending_.begin()->first);
        scheduleLoad(engine::kFrameMs);
      },
      1, engine::Lifetime(alive_));
}

void SoundManager::loadPending(std::string id) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  const Pending p = it->second;
  pending_.erase(it);
  preload(id, p.file, p.dir, p.keep);
}

engine::SoundHandle SoundManager::getHandlerById(const std::string& id) const {
  // A sound still waiting to decode is wanted now. The wait is invisible
  // to callers, so the manager stays const to them.
  if (pending_.count(id)) const_cast<SoundManager*>(this)->loadPending(id);
  auto it = pHandlers.find(id);
  return it == pHandlers.end() ? nullptr : it->second;
}

int SoundManager::playFX(const std::string& idOrFile, int loops, bool exclusive) {
  engine::Audio* a = mixer();
  if (!a) return 0;
  engine::SoundHandle sound = getHandlerById(idOrFile);
  if (!sound && !idOrFile.empty()) sound = a->loadSound(idOrFile);
  if (!sound) {
    engine::log("[Sound Manager] - Error: Sound not found: " + idOrFile);
    return 0;
  }
  engine::PlayOptions o;
  o.loops = loops;
  if (exclusive) {
    if (a->isChannelPlaying(pFXChannel)) return 0;
    o.channel = pFXChannel;
  }
  const int channel = a->play(sound, std::move(o));
  if (channel) a->setVolume(1, channel);
  return channel;
}

void SoundManager::stopFX() {
  if (engine::Audio* a = mixer(); a && a->isChannelActive(pFXChannel)) a->stop(pFXChannel);
}

void SoundManager::playMusic(const std::string& id, int loops) {
  engine::Audio* a = mixer();
  if (!a) return;
  if (pCurrentMusicId == id) {
    if (!a->isChannelPlaying(pMusicChannel)) forcePlaySound(id, pMusicChannel, loops, pMusicVolume);
    return;
  }
  if (a->isChannelActive(pMusicChannel)) a->stop(pMusicChannel);
  forcePlaySound(id, pMusicChannel, loops, pMusicVolume);
  pCurrentMusicId = id;
}

void SoundManager::stopMusic() {
  if (engine::Audio* a = mixer(); a && a->isChannelActive(pMusicChannel)) a->stop(pMusicChannel);
}

void SoundManager::pauseMusic() {
  if (engine::Audio* a = mixer(); a && a->isChannelPlaying(pMusicChannel)) a->pause(pMusicChannel);
}

void SoundManager::resumeMusic() {
  if (engine::Audio* a = mixer(); a && musicOn() && a->isChannelPaused(pMusicChannel)) a->resume(pMusicChannel);
}

void SoundManager::playAmbience(const std::string& id) {
  engine::Audio* a = mixer();
  if (!a) return;
  if (a->isChannelActive(pAmbienceChannel)) a->stop(pAmbienceChannel);
  forcePlaySound(id, pAmbienceChannel, kLoopForever, 1);
}

void SoundManager::stopAmbience() {
  if (engine::Audio* a = mixer(); a && a->isChannelActive(pAmbienceChannel)) a->stop(pAmbienceChannel);
}

void SoundManager::pauseAmbience() {
  if (engine::Audio* a = mixer(); a && a->isChannelPlaying(pAmbienceChannel)) a->pause(pAmbienceChannel);
}

void SoundManager::resumeAmbience() {
  if (engine::Audio* a = mixer(); a && a->isChannelPaused(pAmbienceChannel)) a->resume(pAmbienceChannel);
}

bool SoundManager::directPlayVoiceOff(const std::string& file, const std::string& folder, bool interrupt,
                                      const std::string& language) {
  engine::Audio* a = mixer();
  if (!a) return true;
  if (!interrupt && a->isChannelPlaying(pVoiceOffChannel)) return false;
  std::string lang = language;
  if (lang.empty()) lang = gConfig ? gConfig->getLanguage() : "en";
  if (a->isChannelActive(pVoiceOffChannel)) a->stop(pVoiceOffChannel);
  engine::SoundHandle sound = a->loadSound(folder + lang + "/" + file);
  if (!sound) return true;
  engine::PlayOptions o;
  o.onComplete = notifier();
  o.owner = alive_;
  playVoice(sound, std::move(o));
  return true;
}

void SoundManager::playVoice(const engine::SoundHandle& sound, engine::PlayOptions options) {
  engine::Audio* a = mixer();
  if (!a) return;
  options.channel = pVoiceOffChannel;
  if (a->play(sound, std::move(options))) voice_ = VoiceHandle{++lastVoiceId_};
}

VoiceHandle SoundManager::currentVoice() const {
  engine::Audio* a = mixer();
  return a && a->isChannelActive(pVoiceOffChannel) ? voice_ : VoiceHandle{};
}

bool SoundManager::stopVoiceOff(VoiceHandle voice) {
  if (!voice || currentVoice() != voice) return false;
  mixer()->stop(pVoiceOffChannel);
  return true;
}

void SoundManager::playVoiceOff(const std::string& id, bool interrupt) {
  engine::Audio* a = mixer();
  if (!a) return;
  if (a->isChannelPlaying(pVoiceOffChannel) && !interrupt) return;
  if (a->isChannelActive(pVoiceOffChannel)) a->stop(pVoiceOffChannel);
  forcePlaySound(id, pVoiceOffChannel, 0, 1);
}

void SoundManager::playVoiceOffSequence(const std::vector<std::string>& ids) {
  engine::Audio* a = mixer();
  if (!a) return;
  // The stop reports the item it interrupts as stopped, but that notice
  // belongs to the run before this one.
  ++sequenceRun_;
  if (a->isChannelActive(pVoiceOffChannel)) a->stop(pVoiceOffChannel);
  pVoiceOffSequence.ids = ids;
  pVoiceOffSequence.position = 0;
  nextVoiceInSequence();
}

void SoundManager::nextVoiceInSequence() {
  engine::Audio* a = mixer();
  VoiceSequence& seq = pVoiceOffSequence;
  while (a && !seq.ids.empty() && seq.position < seq.ids.size() && voiceOn()) {
    const std::string& id = seq.ids[seq.position++];
    engine::SoundHandle sound = getHandlerById(id);
    if (!sound) {
      engine::log("[Sound Manager] - Error: Sound not found: " + id);
      continue;
    }
    const unsigned run = sequenceRun_;
    engine::PlayOptions o;
    o.owner = alive_;
    o.onComplete = [this, run](const engine::AudioEvent& ended) {
      if (run != sequenceRun_) return;
      if (ended.completed) {
        nextVoiceInSequence();
      } else {
        ++sequenceRun_;
        pVoiceOffSequence = {};
      }
    };
    playVoice(sound, std::move(o));
    return;
  }
}

void SoundManager::stopVoiceOff() {
  if (engine::Audio* a = mixer(); a && a->isChannelActive(pVoiceOffChannel)) a->stop(pVoiceOffChannel);
}

void SoundManager::pauseVoiceOff() {
  if (engine::Audio* a = mixer(); a && a->isChannelPlaying(pVoiceOffChannel)) a->pause(pVoiceOffChannel);
}

void SoundManager::resumeVoiceOff() {
  if (engine::Audio* a = mixer(); a && voiceOn() && a->isChannelPaused(pVoiceOffChannel)) a->resume(pVoiceOffChannel);
}

engine::SoundHandle SoundManager::forcePlaySound(const std::string& id, int channel, int loops, float volume) {
  engine::Audio* a = mixer();
  if (!a) return nullptr;
  if (a->isChannelActive(channel)) a->stop(channel);
  engine::SoundHandle sound = getHandlerById(id);
  if (!sound) return nullptr;
  a->setVolume(volume, channel);
  engine::PlayOptions o;
  o.channel = channel;
  o.loops = loops;
  o.onComplete = notifier();
  o.owner = alive_;
  if (channel == pVoiceOffChannel)
    playVoice(sound, std::move(o));
  else
    a->play(sound, std::move(o));
  holdBackBySwitches();
  return sound;
}

void SoundManager::holdBackBySwitches() {
  engine::Audio* a = mixer();
  if (!musicOn() && a->isChannelPlaying(pMusicChannel)) a->pause(pMusicChannel);
  if (!voiceOn() && a->isChannelPlaying(pVoiceOffChannel)) a->pause(pVoiceOffChannel);
}

void SoundManager::fadeMusic(double ms) {
  if (engine::Audio* a = mixer(); a && a->isChannelActive(pMusicChannel)) a->fadeOut(pMusicChannel, ms);
}

void SoundManager::forcePlayMusic(const std::string& id, int loops) {
  engine::Audio* a = mixer();
  engine::SoundHandle sound = getHandlerById(id);
  if (!a || !sound) return;
  a->setVolume(pMusicVolume, pMusicChannel);
  engine::PlayOptions o;
  o.channel = pMusicChannel;
  o.loops = loops;
  o.onComplete = notifier();
  o.owner = alive_;
  a->play(sound, std::move(o));
  pCurrentMusicId = id;
}

void SoundManager::pauseAll() {
  engine::Audio* a = mixer();
  if (!a) return;
  for (int c : {pAmbienceChannel, pMusicChannel, pVoiceOffChannel, pFXChannel})
    if (a->isChannelPlaying(c)) a->pause(c);
}

void SoundManager::setMusicVolume(float volume) {
  pMusicVolume = volume;
  if (engine::Audio* a = mixer()) a->setVolume(volume, pMusicChannel);
}

void SoundManager::setVoiceOffVolume(float volume) {
  pVoiceOffVolume = volume;
  if (engine::Audio* a = mixer()) a->setVolume(volume, pVoiceOffChannel);
}

std::vector<std::string> SoundManager::getLoadedIds() const {
  std::vector<std::string> ids;
  for (const auto& [id, sound] : pHandlers) ids.push_back(id);
  return ids;
}

void SoundManager::disposeUnkept() {
  engine::Audio* a = mixer();
  for (auto it = pHandlers.begin(); it != pHandlers.end();) {
    if (pUnDisposableHandlers.count(it->first) && pUnDisposableHandlers.at(it->first)) {
      ++it;
      continue;
    }
    if (a) a->dispose(it->second);
    it = pHandlers.erase(it);
  }
}

void SoundManager::destroy() {
  engine::Audio* a = mixer();
  if (a)
    for (int c : {pAmbienceChannel, pMusicChannel, pVoiceOffChannel, pFXChannel}) a->stop(c);
  for (auto& [id, sound] : pHandlers)
    if (a) a->dispose(sound);
  pHandlers.clear();
  pUnDisposableHandlers.clear();
  pVoiceOffSequence = {};
  ++sequenceRun_;
}

}  // namespace app
