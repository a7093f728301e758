// The timed sequences of a book scene: the sequence half of ActionsManager.
#include <climits>
#include <cmath>

#include "core/booksystem/actionsmanager.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {

namespace {

constexpr const char* kTag = "[Actions Manager] - ";

// The `loop` attribute: 0 endless, absent or not a number 1. A fraction
// counts as the next whole pass, a negative count as one pass.
int loopsOf(const XmlElement& sequence) {
  const std::optional<double> loop = sequence.number("loop");
  if (!loop) return 1;
  if (*loop == 0) return 0;
  if (*loop < 0) return 1;
  return *loop >= INT_MAX ? INT_MAX : static_cast<int>(std::ceil(*loop));
}

}  // namespace

void ActionsManager::addSequences(const XmlElement* sequences) {
  if (!sequences) return;
  for (const XmlElement* sequence : sequences->children("sequence")) addSequence(*sequence);
}

void ActionsManager::addSequence(const XmlElement& element) {
  const std::string id(element.attr("id").value_or(""));
  const std::vector<const XmlElement*> tasks = element.children("task");
  if (tasks.empty()) {
    engine::log(std::string(kTag) + "Warning: Sequence without tasks is not registered: " + id);
    return;
  }
  Sequence sequence;
  sequence.pLoops = loopsOf(element);
  sequence.XML = &element;
  for (const XmlElement* task : tasks) {
    SequenceTask record;
    record.XML = task;
    const std::optional<std::string_view> actions = task->attr("actions");
    if (actions == "pause") {
      record.pause = true;
    } else {
      // A task without actions is a silent wait.
      if (actions) record.pActions = parseActions(nullptr, *actions);
      const std::optional<double> time = task->number("time");
      if (!time) engine::log(std::string(kTag) + "Warning: Task without time in sequence " + id + ", waiting 0 ms");
      record.pTime = time.value_or(0);
    }
    sequence.pTasks.push_back(std::move(record));
  }

  // A later sequence of the same id replaces the earlier one, pending step
  // and all.
  auto found = pSequences.find(id);
  if (found != pSequences.end()) {
    if (engine::hasRuntime()) cancelStep(found->second);
    found->second = std::move(sequence);
    ++sequencesEpoch_;
  } else {
    pSequences.emplace(id, std::move(sequence));
  }
}

void ActionsManager::playSequence(const std::string& id) {
  auto found = pSequences.find(id);
  if (found == pSequences.end()) {
    engine::log(std::string(kTag) + "Error: Sequence doesn't exist: " + id);
    return;
  }
  Sequence& sequence = found->second;
  // Running (a step pending, or its own step in progress): never twice.
  if (sequence.pTimer || sequence.pInStep) return;
  nextSequenceTask(sequence);
}

void ActionsManager::stopSequence(const std::string& id) {
  auto found = pSequences.find(id);
  if (found == pSequences.end()) {
    engine::log(std::string(kTag) + "Error: Sequence doesn't exist: " + id);
    return;
  }
  stop(found->second);
}

void ActionsManager::stopAllSequences() {
  for (auto& [id, sequence] : pSequences) stop(sequence);
}

void ActionsManager::stop(Sequence& sequence) {
  if (sequence.pInStep) {
    // Stopped by one of its own actions: the step ends the run when done.
    sequence.pStopRequested = true;
    return;
  }
  // Idle (halted before a pause, say): it keeps its place.
  if (!sequence.pTimer) return;
  cancelStep(sequence);
  sequence.pIndex = 1;
}

void ActionsManager::nextSequenceTask(Sequence& sequence) {
  if (sequence.pInStep) return;
  const size_t n = sequence.pTasks.size();
  if (sequence.pIndex < 1 || sequence.pIndex > n) {
    engine::log(std::string(kTag) + "Error: No current task assigned. Maybe pause task in last position?");
    return;
  }
  // A step that begins at a pause steps over it (and over the pauses right
  // after it) and runs the next task at once.
  while (sequence.pTasks[sequence.pIndex - 1].pause) {
    if (++sequence.pIndex > n) {
      engine::log(std::string(kTag) + "Warning: Last task of a sequence cannot be pause");
      return;
    }
  }

  const SequenceTask& task = sequence.pTasks[sequence.pIndex - 1];
  std::weak_ptr<const void> alive = token_;
  const unsigned epoch = sequencesEpoch_;
  sequence.pInStep = true;
  sequence.pStopRequested = false;
  for (const ActionRecord& action : task.pActions) {
    processEvent(nullptr, action);
    // The scene (and this manager) may be gone, or the record replaced.
    if (alive.expired() || epoch != sequencesEpoch_) return;
  }
  sequence.pInStep = false;
  if (sequence.pStopRequested) {
    sequence.pStopRequested = false;
    cancelStep(sequence);
    sequence.pIndex = 1;
    return;
  }

  ++sequence.pIndex;
  if (sequence.pIndex > n) {
    // The pass is complete.
    sequence.pIndex = 1;
    cancelStep(sequence);
    const SequenceTask& first = sequence.pTasks.front();
    if (first.pause) return;  // the next start steps over it
    if (sequence.pLoops == 0) {
      scheduleStep(sequence, first.pTime);
    } else if (++sequence.pCurrentLoop < sequence.pLoops) {
      scheduleStep(sequence, first.pTime);
    } else {
      sequence.pCurrentLoop = 0;
    }
    return;
  }
  const SequenceTask& next = sequence.pTasks[sequence.pIndex - 1];
  if (next.pause) {
    cancelStep(sequence);  // halts before the pause until the next start
    return;
  }
  scheduleStep(sequence, next.pTime);
}

void ActionsManager::scheduleStep(Sequence& sequence, double delayMs) {
  cancelStep(sequence);
  // Map nodes stay put, and destroy() or a replacement cancels this timer,
  // so the record is there whenever it fires.
  Sequence* target = &sequence;
  sequence.pTimer = engine::rt().timers().performWithDelay(
      delayMs,
      [this, target](const engine::TimerEvent& fired) {
        if (target->pTimer != fired.source) return;
        target->pTimer = {};
        nextSequenceTask(*target);
      },
      1, alive_);
}

void ActionsManager::cancelStep(Sequence& sequence) {
  if (sequence.pTimer) engine::rt().timers().cancel(sequence.pTimer);
  sequence.pTimer = {};
}

}  // namespace app
