/*
 * Builds a hidden question panel inside a host group and lets a continuation run only after a
 * right answer. show binds the keys, draws a question through reset and reveals the panel. The
 * digit keys append to the "result" text item, which is the sole store of the typed answer, and
 * checkResult compares it with pSolution. A wrong answer leads to a new question, a right one to
 * hide and then the continuation. pActive guards the digit and check keys, so that both do nothing
 * while the panel is hidden.
 */
#include "scenes/parentalgate.h"

#include <charconv>

#include "core/booksystem/sceneitems/elasticbuttonitem.h"
#include "core/booksystem/sceneitems/simpletext.h"
#include "core/booksystem/scenelayer.h"
#include "core/config.h"
#include "core/globals.h"
#include "core/libs/localize.h"
#include "core/libs/random.h"
#include "core/libs/xmlparser.h"
#include "core/soundmanager.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace app {
namespace {

constexpr float kLayerScale = 0.8f;
// Applied in the host's units, after scaling: at scale 0.8 the 540 spans 675 of the layer's own
// units and the 350 spans 437.5, so a new kLayerScale needs new offsets too.
constexpr float kLayerLeft = 540, kLayerUp = 350;  // from the panel's centre

}  // namespace

// The constructor is private, hence the plain new. When build fails, the half-made gate is
// destroyed here, so the destructor has to cope with a null layer and group.
std::unique_ptr<ParentalGate> ParentalGate::create(engine::Group* parent) {
  std::unique_ptr<ParentalGate> gate(new ParentalGate());
  if (!gate->build(parent)) return nullptr;
  return gate;
}

ParentalGate::ParentalGate() = default;

// The layer is torn down in the body, while document_ is still there: members go in reverse order
// of declaration, which would free document_ before pSceneLayer.
ParentalGate::~ParentalGate() {
  destroy();
  if (pSceneLayer) pSceneLayer->destroy();
  if (pDisplayGroup) pDisplayGroup->removeSelf();
}

bool ParentalGate::build(engine::Group* parent) {
  if (gLocalize && gConfig) gLocalize->setLanguage(gConfig->getLanguage());
  document_ = newParser().loadFile(kLayoutFile);
  const XmlElement* scene = document_ ? document_->child("scene") : nullptr;
  const XmlElement* layer = scene ? scene->child("layer") : nullptr;
  if (!layer) {
    engine::log("[Login Scene] - Error: Login XML file doesn't exist");
    return false;
  }
  engine::Group* host = parent ? parent : &engine::rt().stage();
  pDisplayGroup = engine::newGroup(host);
  engine::Group* group = pDisplayGroup.get();
  group->name = "parentalgate";
  group->isVisible = false;

  // The screen's centre in the host's coordinates: hosts are screens or
  // layers placed on the design area.
  const engine::ContentArea& area = engine::rt().content();
  const engine::Point centre = host->contentToLocal(area.width / 2, area.height / 2);

  auto veil = engine::newRect(group, centre.x, centre.y, area.width, area.height);
  veil->setFillColor(1, 1, 1, 0.8f);
  veil->name = "parentalgateveil";
  // The veil covers the whole content area, and both handlers only report the event as handled, to
  // keep touches beside the panel from the screen beneath.
  veil->addEventListener("touch", [](engine::Event&) { return true; });
  veil->addEventListener("tap", [](engine::Event&) { return true; });

  pSceneLayer = std::make_unique<SceneLayer>(this);
  const std::string sceneId(scene->attr("id").value_or(""));
  engine::Group* built = pSceneLayer->build(*layer, sceneId, nullptr, kResourcePath);
  if (built) {
    group->insert(built->shared_from_this());
    built->xScale = built->yScale = kLayerScale;
    built->x = centre.x - kLayerLeft;
    built->y = centre.y - kLayerUp;
  }
  return true;
}

void ParentalGate::show(std::function<void()> continuation) {
  pListener = std::move(continuation);
  std::weak_ptr<int> alive = alive_;
  auto bind = [&](const std::string& id, std::function<void()> fn) {
    if (auto* button = pSceneLayer ? pSceneLayer->getItem<ElasticButtonItem>(id) : nullptr) {
      // The token is copied into the callback, while fn holds a raw this. Once the gate is gone
      // the token has expired and the key does nothing.
      button->setCallback([alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
      });
    } else {
      engine::log("[Login Scene] - Error: no button " + id);
    }
  };
  for (int digit = 0; digit <= 9; ++digit)
    bind("button" + std::to_string(digit), [this, digit] { onTapButton(digit); });
  bind("closebutton", [this] { hide(); });
  bind("resetbutton", [this] { reset(); });
  bind("checkbutton", [this] { checkResult(); });
  // Asked before the panel becomes visible, so that the previous question and answer never show.
  reset();
  if (pDisplayGroup) {
    pDisplayGroup->isVisible = true;
    pDisplayGroup->toFront();
  }
}

// With factors from 3 to 9 the product lies between 9 and 81.
void ParentalGate::reset() { ask(randomInt(kMinFactor, kMaxFactor), randomInt(kMinFactor, kMaxFactor)); }

void ParentalGate::ask(int a, int b) {
  pSolution = a * b;
  setText("operatora", std::to_string(a));
  setText("operatorb", std::to_string(b));
  setText("result", "");
  pActive = true;
}

void ParentalGate::onTapButton(int digit) {
  if (!pActive) return;
  const std::string typed = this->typed();
  // With "123" typed, a fourth digit only plays the sound and the text stays as it is.
  if (int(typed.size()) >= kMaxTypedDigits) {
    if (gSoundManager) gSoundManager->playFX("resource/common/sound/gamesnap.mp3");
    return;
  }
  // Checked only on the check key: checking as soon as enough digits are
  // typed lets a child mashing digits through far too often.
  setText("result", typed + std::to_string(digit));
}

void ParentalGate::checkResult() {
  if (!pActive) return;
  const std::string typed = this->typed();
  int value = -1;
  // The whole text must parse: for 7 x 8 both "56" and "056" give 56 and pass, while an empty text
  // fails. The start value of -1 can't equal a product.
  const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
  const bool right = !typed.empty() && ec == std::errc() && end == typed.data() + typed.size() && value == pSolution;
  if (right) {
    // Hiding first clears pActive, so a second press of the check key returns early. No member is
    // touched after the continuation has run.
    hide();
    // Copied: the continuation may leave the screen that holds the gate.
    if (std::function<void()> next = pListener) next();
    return;
  }
  if (gSoundManager) gSoundManager->playFX("resource/common/sound/gamewrong.mp3");
  reset();
}

// Leaves pListener set. With pActive false the check key can't reach it, and the next show
// replaces it.
void ParentalGate::hide() {
  if (pTimer && engine::hasRuntime()) engine::rt().timers().cancel(pTimer);
  pTimer = {};
  if (pDisplayGroup) pDisplayGroup->isVisible = false;
  pActive = false;
}

void ParentalGate::destroy() {
  if (pTimer && engine::hasRuntime()) engine::rt().timers().cancel(pTimer);
  pTimer = {};
}

bool ParentalGate::isShown() const { return pDisplayGroup && pDisplayGroup->isVisible; }

std::string ParentalGate::typed() const { return getText("result"); }

// The lambda keeps its own copy of the address, since it runs long after the caller's string may
// be gone.
void ParentalGate::openOutsidePage(const std::string& url) {
  show([url] { engine::rt().system().openURL(url); });
}

void ParentalGate::setText(const std::string& id, const std::string& text) {
  if (auto* item = pSceneLayer ? pSceneLayer->getItem<SimpleText>(id) : nullptr) item->changeText(text);
}

// A missing item reads as an empty text, which checkResult counts as a wrong answer.
std::string ParentalGate::getText(const std::string& id) const {
  auto* item = pSceneLayer ? pSceneLayer->getItem<SimpleText>(id) : nullptr;
  return item ? item->getText() : std::string();
}

}  // namespace app
