#pragma once
// The actions manager of one book scene: keeps the objects that affected
// ids can name, binds the action strings of items, pages and the scene to
// their triggers, runs the callbacks, and runs the scene's timed sequences.
// It refers to items, pages and the scene without owning them.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/booksystem/actions.h"
#include "core/booksystem/sceneitems/sceneitem.h"
#include "engine/lifetime.h"
#include "engine/timers.h"

namespace app {

class XmlElement;

struct SequenceTask {
  double pTime = 0;
  bool pause = false;  // the task is a pause task
  std::vector<ActionRecord> pActions;
  const XmlElement* XML = nullptr;
};

struct Sequence {
  size_t pIndex = 1;  // 1-based: the task the next step runs
  engine::TimerHandle pTimer;  // the pending step; empty while idle
  std::vector<SequenceTask> pTasks;
  int pCurrentLoop = 0;
  int pLoops = 1;  // 0: endless
  const XmlElement* XML = nullptr;
  // While a step runs its actions: an action on this same sequence cannot
  // start another step, and a stop ends the run once the step is done.
  bool pInStep = false;
  bool pStopRequested = false;
};

class ActionsManager {
 public:
  // bookScene: the owner, kept for the callbacks that need it (may be null).
  explicit ActionsManager(ActionTarget* bookScene = nullptr);
  ~ActionsManager();
  ActionsManager(const ActionsManager&) = delete;
  ActionsManager& operator=(const ActionsManager&) = delete;

  ActionTarget* pBookScene = nullptr;
  std::vector<ActionTarget*> pItems;
  std::vector<ActionRecord> pActions;
  std::map<std::string, Sequence> pSequences;

  void addItem(ActionTarget* object);
  void addActions(ActionTarget* source, std::string_view actions);
  void enableActions();
  void disableActions();
  // event: what the trigger delivered; nullptr for a sequence task.
  void processEvent(engine::Event* event, const ActionRecord& action);
  ActionTarget* getItemById(const std::string& id) const;

  void showItem(ActionTarget* item, const ActionRecord& action);
  void hideItem(ActionTarget* item, const ActionRecord& action);
  void playTransition(ActionTarget* item, const std::string& transitionId);
  void stopTransitions(ActionTarget* item);

  // Sequences (the `sequences` element of a scene; nullptr: none).
  void addSequences(const XmlElement* sequences);
  void addSequence(const XmlElement& sequence);
  void playSequence(const std::string& id);
  void stopSequence(const std::string& id);
  void stopAllSequences();
  void nextSequenceTask(Sequence& sequence);

  // Forgets everything and cancels every pending sequence step; nothing the
  // manager started runs after it.
  void destroy();

 private:
  // One listener per source group and trigger runs all of that source's
  // actions on it, in order: the first listener to report an event handled
  // ends its dispatch. The records are a snapshot that binding more
  // replaces, so a running listener keeps the list it started with.
  struct Binding {
    engine::Ref<engine::Group> group;
    std::string event;
    std::shared_ptr<const std::vector<ActionRecord>> records;
    engine::ListenerId listener = 0;
  };
  std::vector<std::shared_ptr<Binding>> bindings_;

  void runCallback(engine::Event* event, const ActionRecord& action, ActionTarget* item);
  void scheduleStep(Sequence& sequence, double delayMs);
  void cancelStep(Sequence& sequence);
  void stop(Sequence& sequence);

  // Owns alive_: timers and listeners of the manager die with it, and a
  // running action sees the manager end (destroy() makes a new one).
  std::shared_ptr<const void> token_;
  engine::Lifetime alive_;
  // Bumped when a sequence record is replaced, so a step in progress on
  // the old record stops touching it.
  unsigned sequencesEpoch_ = 0;
};

}  // namespace app
