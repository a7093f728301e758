#include "core/booksystem/actionsmanager.h"

#include <algorithm>
#include <unordered_map>

#include "core/booksystem/bookmanager.h"
#include "core/globals.h"
#include "core/soundmanager.h"
#include "core/usersmanagement/progressmanager.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/transitions.h"

namespace app {

namespace {

constexpr const char* kTag = "[Actions Manager] - ";

enum class Callback {
  Show, Hide, PlayTransition, StopTransitions, Play, PlayRandomLoop, Stop,
  StartEmitter, PauseEmitter, StopEmitter, SetAnimation, AddAnimation,
  StartGame, Update, Reset, NotifyProgManager,
  PlayMusic, StopMusic, PauseMusic, ResumeMusic,
  PlayAmbience, StopAmbience, PauseAmbience, ResumeAmbience,
  PlayFX, StopFX, PlayVoiceOff, PlayVoiceOffSequence, StopVoiceOff, PauseVoiceOff, ResumeVoiceOff,
  PlaySequence, StopSequence, StopAllSequences, GotoScene, StartReading,
  Nothing,  // operations no item type has
};

const std::unordered_map<std::string_view, Callback>& callbacks() {
  static const std::unordered_map<std::string_view, Callback> table = {
      {"show", Callback::Show},
      {"hide", Callback::Hide},
      {"playTransition", Callback::PlayTransition},
      {"stopTransitions", Callback::StopTransitions},
      {"play", Callback::Play},
      {"playRandomLoop", Callback::PlayRandomLoop},
      {"stop", Callback::Stop},
      {"startEmitter", Callback::StartEmitter},
      {"pauseEmitter", Callback::PauseEmitter},
      {"stopEmitter", Callback::StopEmitter},
      {"setAnimation", Callback::SetAnimation},
      {"addAnimation", Callback::AddAnimation},
      {"startGame", Callback::StartGame},
      {"update", Callback::Update},
      {"reset", Callback::Reset},
      {"resetText", Callback::Reset},
      {"notifyProgManager", Callback::NotifyProgManager},
      {"playMusic", Callback::PlayMusic},
      {"stopMusic", Callback::StopMusic},
      {"pauseMusic", Callback::PauseMusic},
      {"resumeMusic", Callback::ResumeMusic},
      {"playAmbience", Callback::PlayAmbience},
      {"stopAmbience", Callback::StopAmbience},
      {"pauseAmbience", Callback::PauseAmbience},
      {"resumeAmbience", Callback::ResumeAmbience},
      {"playFX", Callback::PlayFX},
      {"stopFX", Callback::StopFX},
      {"playVoiceOff", Callback::PlayVoiceOff},
      {"playVoiceOffSequence", Callback::PlayVoiceOffSequence},
      {"stopVoiceOff", Callback::StopVoiceOff},
      {"pauseVoiceOff", Callback::PauseVoiceOff},
      {"resumeVoiceOff", Callback::ResumeVoiceOff},
      {"playSequence", Callback::PlaySequence},
      {"stopSequence", Callback::StopSequence},
      {"stopAllSequences", Callback::StopAllSequences},
      {"gotoScene", Callback::GotoScene},
      {"startReading", Callback::StartReading},
      {"nextParagraph", Callback::Nothing},
      {"previousParagraph", Callback::Nothing},
      {"gotoPage", Callback::Nothing},
  };
  return table;
}

// Loop parameters of skeletal animations: looping unless false or absent.
bool loopParam(const ActionRecord& action, size_t index) {
  return index < action.params.size() && action.flag(index) != false;
}

std::optional<double> eventNumber(const engine::Event* event, const std::string& key) {
  if (!event || !event->fields.has(key)) return std::nullopt;
  return event->fields.num(key);
}

GameCompletedParams completionOf(const engine::Event& event) {
  if (auto* p = event.fields.find<GameCompletedParams>(kGameCompletedParamsField)) return *p;
  if (auto* d = event.fields.find<CompletionData>(kGameCompletedParamsField)) return *d;
  return std::nullopt;
}

// The fade of show and hide: [time, delay], both 1 ms when absent.
engine::Tween fade(const ActionRecord& action, float alpha) {
  engine::Tween t;
  t.set("alpha", alpha);
  t.time = action.number(0).value_or(1);
  t.delay = action.number(1).value_or(1);
  return t;
}

}  // namespace

ActionsManager::ActionsManager(ActionTarget* bookScene)
    : pBookScene(bookScene), token_(std::make_shared<char>()), alive_(token_) {}

ActionsManager::~ActionsManager() {
  // Pending steps are tied to token_, which goes with the manager; cancel
  // them as well so the timer list does not keep dead entries.
  if (engine::hasRuntime())
    for (auto& [id, sequence] : pSequences) cancelStep(sequence);
}

void ActionsManager::addItem(ActionTarget* object) {
  if (object) pItems.push_back(object);
}

void ActionsManager::addActions(ActionTarget* source, std::string_view actions) {
  for (ActionRecord& record : parseActions(source, actions)) pActions.push_back(std::move(record));
}

void ActionsManager::enableActions() {
  std::weak_ptr<const void> alive = token_;
  for (ActionRecord& action : pActions) {
    if (!action.source || action.handler) continue;
    engine::Ref<engine::Group> groupRef = action.source->pDisplayGroup;
    engine::Group* group = groupRef.get();
    if (!group) continue;
    auto found = std::find_if(bindings_.begin(), bindings_.end(), [&](const std::shared_ptr<Binding>& b) {
      return b->group.get() == group && b->event == action.event;
    });
    if (found == bindings_.end()) {
      auto binding = std::make_shared<Binding>();
      binding->group = groupRef;
      binding->event = action.event;
      binding->records = std::make_shared<const std::vector<ActionRecord>>();
      // The listener holds the binding, so the records it runs outlive a
      // teardown that happens inside a callback.
      binding->listener = group->addEventListener(action.event, [this, alive, binding](engine::Event& event) {
        if (alive.expired()) return false;
        const std::shared_ptr<const std::vector<ActionRecord>> records = binding->records;
        for (const ActionRecord& record : *records) {
          processEvent(&event, record);
          if (alive.expired()) break;
        }
        return true;
      });
      found = bindings_.insert(bindings_.end(), std::move(binding));
    }
    auto records = std::make_shared<std::vector<ActionRecord>>(*(*found)->records);
    records->push_back(action);
    (*found)->records = std::move(records);
    action.handler = (*found)->listener;
  }
}

void ActionsManager::disableActions() {
  for (ActionRecord& action : pActions) {
    if (!action.source) continue;
    if (engine::Group* group = action.source->pDisplayGroup.get()) group->removeAllEventListeners();
    action.handler = 0;
  }
  bindings_.clear();
}

void ActionsManager::processEvent(engine::Event* event, const ActionRecord& action) {
  // A callback may end the scene, and with it this manager and its items:
  // stop at once when that happened, touching nothing of it.
  std::weak_ptr<const void> alive = token_;
  for (size_t i = 0; i < action.affected.size(); ++i) {
    runCallback(event, action, getItemById(action.affected[i]));
    if (alive.expired()) return;
  }
}

ActionTarget* ActionsManager::getItemById(const std::string& id) const {
  // An empty id (the list written []) names nothing, not an item without id.
  if (id.empty()) return nullptr;
  auto it = std::find_if(pItems.begin(), pItems.end(), [&](const ActionTarget* o) { return o->pId == id; });
  return it == pItems.end() ? nullptr : *it;
}

void ActionsManager::runCallback(engine::Event* event, const ActionRecord& action, ActionTarget* item) {
  auto found = callbacks().find(action.callback);
  if (found == callbacks().end()) return;
  auto* sceneItem = dynamic_cast<SceneItem*>(item);
  SoundManager* sound = gSoundManager.get();

  switch (found->second) {
    case Callback::Show: showItem(item, action); break;
    case Callback::Hide: hideItem(item, action); break;
    case Callback::PlayTransition: playTransition(item, action.text(0).value_or("")); break;
    case Callback::StopTransitions: stopTransitions(item); break;
    case Callback::Play: if (sceneItem) sceneItem->playAnimation(action); break;
    case Callback::PlayRandomLoop: if (sceneItem) sceneItem->playAnimationRandomLoop(action); break;
    case Callback::Stop: if (sceneItem) sceneItem->stopAnimation(); break;
    case Callback::StartEmitter: if (sceneItem) sceneItem->startEmitter(); break;
    case Callback::PauseEmitter: if (sceneItem) sceneItem->pauseEmitter(); break;
    case Callback::StopEmitter: if (sceneItem) sceneItem->stopEmitter(); break;
    case Callback::SetAnimation:
      if (sceneItem && action.text(0)) sceneItem->setAnimation(*action.text(0), loopParam(action, 1));
      break;
    case Callback::AddAnimation:
      if (sceneItem && action.text(0))
        sceneItem->addAnimation(*action.text(0), loopParam(action, 1),
                                static_cast<float>(action.number(2).value_or(0)));
      break;
    case Callback::StartGame: if (sceneItem) sceneItem->startGame(std::nullopt); break;
    case Callback::Update:
      // Made for "gameIterationOK"; a sequence task delivers no event.
      if (sceneItem && event)
        sceneItem->update(eventNumber(event, "iteration"), eventNumber(event, "maxiterations"));
      break;
    case Callback::Reset: if (sceneItem) sceneItem->reset(); break;
    case Callback::NotifyProgManager:
      if (auto* game = dynamic_cast<PlayableGame*>(item); game && event && gProgressManager)
        gProgressManager->gameCompleted(game, completionOf(*event));
      break;

    case Callback::PlayMusic:
      if (sound) sound->playMusic(action.text(0).value_or(""), static_cast<int>(action.number(1).value_or(0)));
      break;
    case Callback::StopMusic: if (sound) sound->stopMusic(); break;
    case Callback::PauseMusic: if (sound) sound->pauseMusic(); break;
    case Callback::ResumeMusic: if (sound) sound->resumeMusic(); break;
    case Callback::PlayAmbience: if (sound) sound->playAmbience(action.text(0).value_or("")); break;
    case Callback::StopAmbience: if (sound) sound->stopAmbience(); break;
    case Callback::PauseAmbience: if (sound) sound->pauseAmbience(); break;
    case Callback::ResumeAmbience: if (sound) sound->resumeAmbience(); break;
    case Callback::PlayFX:
      if (sound) {
        // The loop entry: true loops forever, otherwise a count of extra passes.
        const int loops = action.flag(1) == true ? SoundManager::kLoopForever
                                                 : static_cast<int>(action.number(1).value_or(0));
        sound->playFX(action.text(0).value_or(""), loops, action.number(2) == 1.0);
      }
      break;
    case Callback::StopFX: if (sound) sound->stopFX(); break;
    case Callback::PlayVoiceOff: if (sound) sound->playVoiceOff(action.text(0).value_or(""), false); break;
    case Callback::PlayVoiceOffSequence:
      if (sound) {
        std::vector<std::string> ids;
        for (size_t i = 0; i < action.params.size(); ++i) ids.push_back(*action.text(i));
        sound->playVoiceOffSequence(ids);
      }
      break;
    case Callback::StopVoiceOff: if (sound) sound->stopVoiceOff(); break;
    case Callback::PauseVoiceOff: if (sound) sound->pauseVoiceOff(); break;
    case Callback::ResumeVoiceOff: if (sound) sound->resumeVoiceOff(); break;

    case Callback::PlaySequence: playSequence(action.text(0).value_or("")); break;
    case Callback::StopSequence: stopSequence(action.text(0).value_or("")); break;
    case Callback::StopAllSequences: stopAllSequences(); break;
    case Callback::GotoScene:
      if (BookManager* books = bookManager()) books->gotoScene(action.text(0).value_or(""));
      else engine::log(std::string(kTag) + "Error: no book manager for gotoScene");
      break;
    case Callback::StartReading:
      engine::log(std::string(kTag) + "startReading: there is no book-activities screen");
      break;
    case Callback::Nothing: break;
  }
}

void ActionsManager::showItem(ActionTarget* item, const ActionRecord& action) {
  if (!item) return;
  engine::Group* group = item->pDisplayGroup.get();
  if (!group) return;
  group->isVisible = true;
  engine::rt().transitions().to(item->pDisplayGroup, fade(action, 1));
}

void ActionsManager::hideItem(ActionTarget* item, const ActionRecord& action) {
  if (!item || !item->pDisplayGroup) return;
  engine::Tween t = fade(action, 0);
  t.onComplete = [](engine::DisplayObject* o) { o->isVisible = false; };
  engine::rt().transitions().to(item->pDisplayGroup, std::move(t));
}

void ActionsManager::playTransition(ActionTarget* item, const std::string& transitionId) {
  if (!item) {
    engine::log(std::string(kTag) + "Error: Trying to play a transition of a non existing item: " + transitionId);
    return;
  }
  auto* sceneItem = dynamic_cast<SceneItem*>(item);
  if (!sceneItem || sceneItem->pTransitions.empty()) {
    engine::log(std::string(kTag) + "Error: Item has no transitions: " + item->pId);
    return;
  }
  auto found = sceneItem->pTransitions.find(transitionId);
  if (found == sceneItem->pTransitions.end()) {
    engine::log(std::string(kTag) + "Error: Item han no transition with id: " + transitionId);
    return;
  }
  if (!item->pDisplayGroup) return;
  const TransitionPreset& preset = found->second;
  engine::Tween t;
  const std::pair<const char*, const std::optional<float>*> targets[] = {
      {"x", &preset.x},           {"y", &preset.y},           {"xScale", &preset.xScale},
      {"yScale", &preset.yScale}, {"rotation", &preset.rotation}, {"alpha", &preset.alpha}};
  for (const auto& [prop, value] : targets)
    if (*value) t.set(prop, **value);
  if (preset.time) t.time = *preset.time;
  if (preset.delay) t.delay = *preset.delay;
  t.easing = preset.easing;
  engine::rt().transitions().to(item->pDisplayGroup, std::move(t));
}

void ActionsManager::stopTransitions(ActionTarget* item) {
  // Only the item's own tweens: the scene's fades and everything else of the
  // app go on.
  if (!item) return;
  if (engine::Group* group = item->pDisplayGroup.get()) engine::rt().transitions().cancel(group);
}

void ActionsManager::destroy() {
  if (engine::hasRuntime())
    for (auto& [id, sequence] : pSequences) cancelStep(sequence);
  pSequences.clear();
  pItems.clear();
  pActions.clear();
  bindings_.clear();
  pBookScene = nullptr;
  // Whatever still refers to the old token (listeners left bound, a step or
  // callback in progress) sees the manager gone.
  token_ = std::make_shared<char>();
  alive_ = engine::Lifetime(token_);
}

}  // namespace app
