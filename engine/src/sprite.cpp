// Sprites: sequence timing on the engine clock, sprite events and drawing of
// the current frame.
#include <algorithm>
#include <cmath>

#include "engine/canvas.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/sprite.h"

namespace engine {
namespace {

int sequenceLength(const SpriteSequence& s) { return s.frames.empty() ? s.count : static_cast<int>(s.frames.size()); }

// Drops frames the sheet does not have, so that timing and drawing never
// meet a hole.
void checkSequence(SpriteSequence& s, const ImageSheet* sheet) {
  const int have = sheet ? sheet->frameCount() : 0;
  auto bad = [&](int f) { return f < 1 || f > have; };
  if (!s.frames.empty()) {
    const auto before = s.frames.size();
    s.frames.erase(std::remove_if(s.frames.begin(), s.frames.end(), bad), s.frames.end());
    if (s.frames.size() != before)
      log("[Sprite] - Error: sequence \"" + s.name + "\" names frames its sheet of " + std::to_string(have) +
          " does not have");
    if (s.frames.empty()) {
      s.start = 1;
      s.count = have > 0 ? 1 : 0;
    }
  } else {
    if (s.count < 1 || bad(s.start) || bad(s.start + s.count - 1)) {
      log("[Sprite] - Error: sequence \"" + s.name + "\" (frames " + std::to_string(s.start) + " to " +
          std::to_string(s.start + s.count - 1) + ") does not fit its sheet of " + std::to_string(have));
      s.start = std::clamp(s.start, 1, std::max(have, 1));
      s.count = std::clamp(s.count, have > 0 ? 1 : 0, std::max(have - s.start + 1, 0));
    }
  }
  if (s.loopCount < 0) s.loopCount = 0;
}

}  // namespace

Sprite::Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences)
    : sheet_(std::move(sheet)), sequences_(std::move(sequences)) {
  if (sequences_.empty() && sheet_) {
    SpriteSequence all;
    all.count = sheet_->frameCount();
    sequences_.push_back(std::move(all));
  }
  for (auto& s : sequences_) checkSequence(s, s.sheet ? s.sheet.get() : sheet_.get());
  if (!hasRuntime()) return;
  runtime_ = &rt();
  origin_ = runtime_->now();
  clock_ = runtime_->addEventListener("enterFrame", [this](Event& e) {
    if (playing_ && !isRemoved()) update(e.fields.num("time"));
    return false;
  });
}

Sprite::~Sprite() { detachClock(); }

void Sprite::detachClock() {
  if (clock_ && hasRuntime() && &rt() == runtime_) runtime_->removeEventListener(clock_);
  clock_ = 0;
}

void Sprite::markRemoved() {
  detachClock();
  playing_ = false;
  DisplayObject::markRemoved();
}

const SpriteSequence* Sprite::current() const {
  return seq_ < static_cast<int>(sequences_.size()) ? &sequences_[static_cast<size_t>(seq_)] : nullptr;
}

const ImageSheet* Sprite::currentSheet() const {
  const SpriteSequence* s = current();
  return s && s->sheet ? s->sheet.get() : sheet_.get();
}

int Sprite::numFrames() const {
  const SpriteSequence* s = current();
  return s ? sequenceLength(*s) : 0;
}

int Sprite::sheetFrame() const {
  const SpriteSequence* s = current();
  if (!s || numFrames() == 0) return 0;
  return s->frames.empty() ? s->start + index_ : s->frames[static_cast<size_t>(index_)];
}

const SheetFrame* Sprite::currentFrame() const {
  const ImageSheet* sheet = currentSheet();
  return sheet ? sheet->frame(sheetFrame()) : nullptr;
}

const std::string& Sprite::sequence() const {
  static const std::string none;
  const SpriteSequence* s = current();
  return s ? s->name : none;
}

float Sprite::width() const {
  const SheetFrame* f = currentFrame();
  return f ? f->sourceWidth : 0;
}

float Sprite::height() const {
  const SheetFrame* f = currentFrame();
  return f ? f->sourceHeight : 0;
}

int Sprite::stepsPerLoop() const {
  const int n = numFrames();
  const SpriteSequence* s = current();
  if (s && s->loopDirection == LoopDirection::Bounce && n > 1) return 2 * n - 2;
  return std::max(n, 1);
}

int Sprite::indexAtStep(long step) const {
  const int n = numFrames();
  if (n <= 1) return 0;
  const int inLoop = static_cast<int>(step % stepsPerLoop());
  const SpriteSequence* s = current();
  if (s->loopDirection == LoopDirection::Bounce && inLoop >= n) return 2 * n - 2 - inLoop;
  return inLoop;
}

double Sprite::frameMs() const {
  const SpriteSequence* s = current();
  const int n = numFrames();
  if (!s || s->time <= 0 || n == 0) return kFrameMs;
  return s->time / n;
}

void Sprite::play() {
  if (playing_ || numFrames() == 0) return;
  if (ended_) {
    step_ = 0;
    index_ = 0;
    ended_ = false;
  }
  origin_ = (runtime_ ? runtime_->now() : 0) - static_cast<double>(step_) * frameMs();
  playing_ = true;
  if (runtime_) runtime_->markDirty();
  dispatch("began");
}

void Sprite::pause() { playing_ = false; }

bool Sprite::setSequence(std::string_view name) {
  for (size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].name != name) continue;
    seq_ = static_cast<int>(i);
    step_ = 0;
    index_ = 0;
    playing_ = ended_ = false;
    if (runtime_) runtime_->markDirty();
    return true;
  }
  log("[Sprite] - Error: no sequence named \"" + std::string(name) + "\"");
  return false;
}

void Sprite::setFrame(int index) {
  const int n = numFrames();
  if (n == 0) return;
  index_ = std::clamp(index, 1, n) - 1;
  step_ = index_;  // on the way up of the first loop
  ended_ = false;
  if (playing_) origin_ = (runtime_ ? runtime_->now() : 0) - static_cast<double>(step_) * frameMs();
  if (runtime_) runtime_->markDirty();
}

void Sprite::update(double nowMs) {
  if (!playing_ || isRemoved()) return;
  const SpriteSequence* s = current();
  if (!s) return;
  const long step = static_cast<long>(std::floor((nowMs - origin_) / frameMs() + 1e-6));
  if (step <= step_) return;
  const long perLoop = stepsPerLoop();
  const long prevLoop = step_ / perLoop, loop = step / perLoop;
  const int before = index_;
  const char* phase = nullptr;
  if (s->loopCount > 0 && loop >= s->loopCount) {
    // Done: forward stays on the last frame, bounce comes back to the first.
    step_ = static_cast<long>(s->loopCount) * perLoop;
    const bool bounce = s->loopDirection == LoopDirection::Bounce && numFrames() > 1;
    index_ = bounce ? 0 : numFrames() - 1;
    playing_ = false;
    ended_ = true;
    phase = "ended";
  } else {
    step_ = step;
    index_ = indexAtStep(step);
    if (loop > prevLoop) phase = "loop";
    else if (index_ != before) phase = "next";
  }
  if (runtime_ && index_ != before) runtime_->markDirty();
  if (phase) dispatch(phase);
}

void Sprite::dispatch(const char* phase) {
  if (isRemoved() || !hasEventListener("sprite")) return;
  Event e;
  e.name = "sprite";
  e.phase = phase;
  e.fields.set("sequence", sequence()).set("frame", frame());
  dispatchEvent(e);
}

void Sprite::draw(Canvas& canvas, const Matrix& world, float alpha) const {
  const SheetFrame* f = currentFrame();
  const ImageSheet* sheet = currentSheet();
  if (!f || !sheet || !sheet->image()) return;
  Color c = tint;
  c.a *= alpha;
  if (c.a <= 0) return;
  Texture* tex = canvas.texture(*sheet->image());
  if (!tex) return;
  // The trimmed picture inside the frame's full box.
  const Bounds box = localBounds();
  const float x0 = box.xMin + f->sourceX, y0 = box.yMin + f->sourceY;
  const float x1 = x0 + f->width, y1 = y0 + f->height;
  // Half a texel in from the frame's edges: filtering then never reaches
  // into the neighbouring frames.
  const ImageSource& img = *sheet->image();
  const float hu = 0.5f / static_cast<float>(img.width), hv = 0.5f / static_cast<float>(img.height);
  const float u0 = f->x / sheet->contentWidth() + hu, v0 = f->y / sheet->contentHeight() + hv;
  const float u1 = (f->x + f->width) / sheet->contentWidth() - hu, v1 = (f->y + f->height) / sheet->contentHeight() - hv;
  const Point p0 = world.apply(x0, y0), p1 = world.apply(x1, y0), p2 = world.apply(x1, y1), p3 = world.apply(x0, y1);
  const Vertex v[4] = {{p0.x, p0.y, c, u0, v0}, {p1.x, p1.y, c, u1, v0}, {p2.x, p2.y, c, u1, v1},
                       {p3.x, p3.y, c, u0, v1}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  canvas.drawTriangles(tex, v, 4, idx, 6, blendMode);
}

Ref<Sprite> newSprite(Group* parent, std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences) {
  if (!sheet) {
    log("[Sprite] - Error: a sprite needs an image sheet");
    return {};
  }
  auto sprite = std::make_shared<Sprite>(std::move(sheet), std::move(sequences));
  Ref<Sprite> ref(sprite);
  (parent ? parent : &rt().stage())->insert(std::move(sprite));
  rt().markDirty();
  return ref;
}

}  // namespace engine
