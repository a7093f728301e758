// Image sheets (both description forms, bad data) and sprites: sequence
// timing, events, several sheets, drawing, and silence after removal.
#include <filesystem>
#include <fstream>

#include "engine/clock.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/sprite.h"
#include "engine/canvas_recorder.h"
#include "support/harness.h"

namespace engine::test {
namespace {

using nlohmann::json;

// Adds a ready-made eight-frame sheet and a record of events to the engine fixture. Tests read the
// record as text, so one comparison covers the phases, their order and the frames they came with.
class SpriteTest : public EngineTest {
 protected:
  // A 4 x 2 grid of 10 x 20 frames on a 40 x 40 image.
  std::shared_ptr<const ImageSheet> gridSheet() {
    // 40 / 10 = 4 columns and 40 / 20 = 2 rows, numbered from 1 to 8 along the rows.
    return ImageSheet::make(flatImage(40, 40), json{{"width", 10}, {"height", 20}}, "grid");
  }
  // Records "phase:frame" of every sprite event.
  void listen(Sprite& s) {
    s.addEventListener("sprite", [this](Event& e) {
      events.push_back(e.phase + ":" + std::to_string(static_cast<int>(e.fields.num("frame"))));
      return false;
    });
  }
  // The frame shown after each engine frame up to `ms`, as "1 2 3 ...".
  std::string framesUntil(Sprite& s, double ms) {
    // Begins with the frame shown before time moves, so 500 ms give 16 numbers: one at the start
    // and one for each of 15 engine frames.
    std::string out = std::to_string(s.frame());
    // Takes a moment on the runtime clock and not a length of time, so callers add now(). The
    // small tolerance keeps rounding in the summed frame times from dropping the last frame.
    while (runtime().now() + kFrameMs <= ms + 1e-6) {
      advance(kFrameMs);
      out += " " + std::to_string(s.frame());
    }
    return out;
  }
  std::vector<std::string> events;
};

// Both ways of describing a sheet, a list of rectangles and a regular grid, then descriptions that
// must be refused with one message each.
TEST_F(SpriteTest, SheetDescriptionsGiveTheirFramesAndBadOnesGiveNothing) {
  auto img = flatImage(64, 32);
  auto list = ImageSheet::make(img, json::parse(R"({"frames": [{"x": 0, "y": 0, "width": 32, "height": 32},
      {"x": 32, "y": 8, "width": 16, "height": 20, "sourceX": 4, "sourceY": 2, "sourceWidth": 32, "sourceHeight": 32}]})"),
                               "list");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->frameCount(), 2);
  // Frame numbers start at 1, so the second rectangle is frame 2, and both 0 and 3 lie outside.
  EXPECT_EQ(list->frame(2)->x, 32);
  EXPECT_EQ(list->frame(2)->sourceWidth, 32);
  EXPECT_EQ(list->frame(1)->sourceWidth, 32);  // untrimmed: its own size
  EXPECT_EQ(list->frame(0), nullptr);
  EXPECT_EQ(list->frame(3), nullptr);
  // With no content size in the description the sheet is measured by its image.
  EXPECT_EQ(list->contentWidth(), 64);

  // A description for a half-density image: rectangles in content units.
  auto scaled = ImageSheet::make(img, json{{"width", 16}, {"height", 8}, {"sheetContentWidth", 32}, {"sheetContentHeight", 16}},
                                 "scaled");
  ASSERT_TRUE(scaled);
  // The 64 x 32 image counts as 32 x 16 units, so frames of 16 x 8 form a 2 x 2 grid. The last one
  // begins at y 8, in units and not in pixels.
  EXPECT_EQ(scaled->frameCount(), 4);
  EXPECT_EQ(scaled->frame(4)->y, 8);

  auto grid = ImageSheet::make(img, json{{"width", 16}, {"height", 16}, {"numFrames", 5}}, "grid");
  ASSERT_TRUE(grid);
  // The grid has room for 4 * 2 = 8 frames, and numFrames keeps the first five. The fifth opens
  // the second row.
  EXPECT_EQ(grid->frameCount(), 5);
  EXPECT_EQ(grid->frame(5)->x, 0);  // second row
  EXPECT_EQ(grid->frame(5)->y, 16);

  struct Bad {
    const char* data;
    const char* logged;
  };
  // Several rows sit just past a limit: 60 + 10 passes the width of 64, and 9 frames are one more
  // than fit. In the last row 60000 / 0.0001 is 6e8 frames each way, far more in all than an int
  // can count, and the grid is refused.
  const Bad bad[] = {
      {R"([])", "not an object"},
      {R"({})", "needs \"frames\""},
      {R"({"frames": []})", "non-empty list"},
      {R"({"frames": [{"x": 0, "y": 0, "width": 10}]})", "positive width"},
      {R"({"frames": [{"x": 0, "y": 0, "width": "10", "height": 10}]})", "positive width"},
      {R"({"frames": [{"x": 60, "y": 0, "width": 10, "height": 10}]})", "outside the sheet"},
      {R"({"width": 16, "height": 16, "numFrames": 9})", "do not fit"},
      {R"({"width": 16, "height": 0})", "needs \"frames\""},
      {R"({"width": 16, "height": 16, "sheetContentWidth": -1})", "must be positive"},
      // Numbers past any real sheet are refused before they are used.
      {R"({"frames": [{"x": 0, "y": 0, "width": 1e300, "height": 10}]})", "width 1e+300 is out of range"},
      {R"({"frames": [{"x": -2147483649, "y": 0, "width": 10, "height": 10}]})", "x -2147483649 is out of range"},
      {R"({"width": 16, "height": 16, "numFrames": 1e12})", "numFrames 1000000000000.0 is out of range"},
      {R"({"width": 0.0001, "height": 0.0001, "sheetContentWidth": 60000, "sheetContentHeight": 60000})",
       "needs \"frames\""},
  };
  for (const Bad& b : bad) {
    // Emptied for each row, so the count below belongs to this description alone.
    clearLogs();
    EXPECT_FALSE(ImageSheet::make(img, json::parse(b.data), "bad")) << b.data;
    EXPECT_EQ(countLogs(b.logged), 1) << b.data;
  }
  clearLogs();
  // An image source that was given no size or pixels is refused before the grid is looked at.
  EXPECT_FALSE(ImageSheet::make(std::make_shared<ImageSource>(), json{{"width", 1}, {"height", 1}}, "empty"));
  EXPECT_EQ(countLogs("no image"), 1);
}

TEST_F(SpriteTest, LoadReadsFilesAndLogsMissingOnes) {
  const std::string png = tempDir() + "/sheet.png", data = tempDir() + "/sheet.json";
  std::vector<std::uint8_t> px(20 * 10 * 4, 200);
  ASSERT_TRUE(savePng(png, 20, 10, px.data()));
  // The unnamed stream closes at the end of the statement, so the text is on disk before load
  // opens the file.
  std::ofstream(data) << R"({"width": 10, "height": 10})";

  auto sheet = ImageSheet::load(png, data);
  ASSERT_TRUE(sheet);
  // 20 x 10 pixels cut into 10 x 10 frames.
  EXPECT_EQ(sheet->frameCount(), 2);

  EXPECT_FALSE(ImageSheet::load(png, tempDir() + "/none.json"));
  EXPECT_EQ(countLogs("cannot read the description"), 1);
  EXPECT_FALSE(ImageSheet::load(tempDir() + "/none.png", data));
  EXPECT_EQ(countLogs("cannot load its image"), 1);
  std::ofstream(data) << "{ not json";
  EXPECT_FALSE(ImageSheet::load(png, data));
  // Without a sheet there is nothing to show, and the returned handle is empty.
  EXPECT_FALSE(newSprite(nullptr, nullptr));
  EXPECT_EQ(countLogs("a sprite needs an image sheet"), 1);
}

// Runs each sequence frame by frame and compares both what is shown and what is reported. Frame
// numbers here count within the sequence, so one starting at sheet frame 3 still begins at 1.
TEST_F(SpriteTest, SequencesFollowTheirTimingTable) {
  // Frames of 100 ms (3 engine frames each) unless said otherwise.
  struct Case {
    const char* name;
    SpriteSequence seq;
    double until;
    const char* frames;  // after each engine frame
    std::vector<std::string> events;
  };
  auto seq = [](int start, int count, double time, int loops, LoopDirection dir) {
    SpriteSequence s;
    s.name = "s";
    s.start = start;
    s.count = count;
    s.time = time;
    s.loopCount = loops;
    s.loopDirection = dir;
    return s;
  };
  // The count stays 0 because the list of frames gives the length: 300 ms over three frames is 100
  // ms each.
  SpriteSequence listed = seq(1, 0, 300, 1, LoopDirection::Forward);
  listed.frames = {8, 2, 5};
  // A bounce shows its end frames once per turn, as 1 2 3 2 1 2. Its time covers the way out, so
  // three frames in 300 ms take 100 ms each on the way back as well. The step that finishes a pass
  // is reported as "loop" or "ended" in place of "next".
  const Case cases[] = {
      {"forward once", seq(1, 4, 400, 1, LoopDirection::Forward), 500,
       "1 1 1 2 2 2 3 3 3 4 4 4 4 4 4 4",
       {"began:1", "next:2", "next:3", "next:4", "ended:4"}},
      {"forward twice from frame 3", seq(3, 2, 200, 2, LoopDirection::Forward), 500,
       "1 1 1 2 2 2 1 1 1 2 2 2 2 2 2 2",
       {"began:1", "next:2", "loop:1", "next:2", "ended:2"}},
      {"bounce once comes back to the first", seq(1, 3, 300, 1, LoopDirection::Bounce), 500,
       "1 1 1 2 2 2 3 3 3 2 2 2 1 1 1 1",
       {"began:1", "next:2", "next:3", "next:2", "ended:1"}},
      {"bounce endless", seq(1, 3, 300, 0, LoopDirection::Bounce), 900,
       "1 1 1 2 2 2 3 3 3 2 2 2 1 1 1 2 2 2 3 3 3 2 2 2 1 1 1 2",
       {"began:1", "next:2", "next:3", "next:2", "loop:1", "next:2", "next:3", "next:2", "loop:1", "next:2"}},
      {"listed frames", listed, 400, "1 1 1 2 2 2 3 3 3 3 3 3 3",
       {"began:1", "next:2", "next:3", "ended:3"}},
      {"no time: one frame per engine frame", seq(1, 3, 0, 1, LoopDirection::Forward), 100, "1 2 3 3",
       {"began:1", "next:2", "next:3", "ended:3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    events.clear();
    auto s = newSprite(nullptr, gridSheet(), {c.seq});
    ASSERT_TRUE(s);
    // Attached before play, which is what raises "began".
    listen(*s);
    s->play();
    EXPECT_EQ(framesUntil(*s, runtime().now() + c.until), c.frames);
    EXPECT_EQ(events, c.events);
  }
  // The listed sequence shows sheet frames in its own order.
  restart();
  auto s = newSprite(nullptr, gridSheet(), {listed});
  s->play();
  EXPECT_EQ(s->sheetFrame(), 8);
  advance(100);
  // Three engine frames later the sequence is on its second entry, which is sheet frame 2.
  EXPECT_EQ(s->sheetFrame(), 2);
}

TEST_F(SpriteTest, PlayPauseSetSequenceAndSetFrame) {
  SpriteSequence walk;
  walk.name = "walk";
  walk.start = 1;
  walk.count = 4;
  walk.time = 400;
  SpriteSequence jump;
  jump.name = "jump";
  jump.start = 5;
  jump.count = 2;
  jump.time = 200;
  jump.loopCount = 1;
  auto s = newSprite(nullptr, gridSheet(), {walk, jump});
  listen(*s);
  EXPECT_EQ(s->sequence(), "walk");  // the first one, paused
  EXPECT_FALSE(s->isPlaying());
  advance(500);
  EXPECT_EQ(s->frame(), 1);

  s->play();
  advance(200);
  // At 100 ms a frame, 200 ms lead from frame 1 to frame 3.
  EXPECT_EQ(s->frame(), 3);
  s->pause();
  advance(1000);
  EXPECT_EQ(s->frame(), 3);
  s->play();  // resumes on the same frame, which gets its full time
  advance(kFrameMs * 2);
  EXPECT_EQ(s->frame(), 3);
  advance(kFrameMs);
  EXPECT_EQ(s->frame(), 4);

  // Moves within the sequence without stopping it. The new frame gets its full 100 ms before the
  // next one follows.
  s->setFrame(2);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->frame(), 2);
  advance(100);
  EXPECT_EQ(s->frame(), 3);

  EXPECT_TRUE(s->setSequence("jump"));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->frame(), 1);
  // The first frame of "jump" is frame 5 of the sheet.
  EXPECT_EQ(s->sheetFrame(), 5);
  s->play();
  // Longer than the 200 ms of its single loop, so it stops by itself and holds its last frame,
  // sheet frame 6.
  advance(300);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->sheetFrame(), 6);
  events.clear();
  s->play();  // after the end: from the start
  EXPECT_EQ(s->frame(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"began:1"}));

  EXPECT_FALSE(s->setSequence("fly"));
  EXPECT_EQ(countLogs("no sequence named \"fly\""), 1);
  // A failed change leaves the sequence that was set before.
  EXPECT_EQ(s->sequence(), "jump");
  s->setFrame(99);  // clamped
  EXPECT_EQ(s->frame(), 2);
}

// Starts a second sequence from the "ended" event of the first. The loops used up by the first
// must not count against the second.
TEST_F(SpriteTest, AFollowOnStartedFromEndedPlaysByItsOwnLoops) {
  SpriteSequence a;
  a.name = "a";
  a.count = 2;
  a.time = 200;
  a.loopCount = 1;
  // Copies the count and the time, so "b" differs in name, start and loops.
  SpriteSequence b = a;
  b.name = "b";
  b.start = 3;
  b.loopCount = 2;
  auto s = newSprite(nullptr, gridSheet(), {a, b});
  std::vector<std::string> seen;
  s->addEventListener("sprite", [&](Event& e) {
    seen.push_back(e.fields.str("sequence") + " " + e.phase);
    // The name is checked as well, otherwise the end of "b" would start it again.
    if (e.phase == "ended" && e.fields.str("sequence") == "a") {
      s->setSequence("b");
      s->play();
    }
    return false;
  });
  s->play();
  advance(1000);
  EXPECT_EQ(seen, (std::vector<std::string>{"a began", "a next", "a ended", "b began", "b next", "b loop", "b next",
                                            "b ended"}));
  // "b" starts at sheet frame 3 and has two frames, so it rests on 4.
  EXPECT_EQ(s->sheetFrame(), 4);
}

TEST_F(SpriteTest, SequencesOnOtherSheetsShowTheirOwnFrames) {
  auto big = ImageSheet::make(flatImage(100, 50, "big"), json{{"width", 50}, {"height", 50}}, "big");
  SpriteSequence small;
  small.name = "small";
  small.count = 8;
  SpriteSequence large;
  large.name = "large";
  large.count = 2;
  // "small" names no sheet and so uses the one given to newSprite, while this sequence brings its
  // own.
  large.sheet = big;
  auto s = newSprite(nullptr, gridSheet(), {small, large});
  EXPECT_EQ(s->width(), 10);
  EXPECT_EQ(s->height(), 20);
  s->setSequence("large");
  // The size follows the frame now shown, not the sheet the sprite was made with.
  EXPECT_EQ(s->width(), 50);
  s->x = 100;
  s->y = 100;

  CanvasRecorder canvas;
  s->setFrame(2);
  runtime().draw(canvas);
  ASSERT_EQ(canvas.calls.size(), 1u);
  const auto& v = canvas.calls[0].vertices;
  EXPECT_EQ(canvas.calls[0].source, big->image().get());
  EXPECT_FLOAT_EQ(v[0].x, 75);  // centred on (100, 100)
  EXPECT_FLOAT_EQ(v[0].y, 75);
  // Half a texel inside the frame.
  EXPECT_FLOAT_EQ(v[0].u, 0.5f + 0.5f / 100);
  EXPECT_FLOAT_EQ(v[2].u, 1 - 0.5f / 100);
  EXPECT_FLOAT_EQ(v[2].v, 1 - 0.5f / 50);

  // A sequence naming frames its sheet lacks is cut to what exists.
  clearLogs();
  SpriteSequence tooLong;
  tooLong.start = 7;
  tooLong.count = 5;
  auto t = newSprite(nullptr, gridSheet(), {tooLong});
  EXPECT_EQ(countLogs("does not fit its sheet"), 1);
  // The grid ends at 8, so of the five frames from 7 on just 7 and 8 remain.
  EXPECT_EQ(t->numFrames(), 2);
}

// The picture is 16 x 32, but the sprite measures and places itself by the full 40 x 40 box it was
// cut from.
TEST_F(SpriteTest, TrimmedFramesDrawInsideTheirFullBox) {
  auto sheet = ImageSheet::make(flatImage(64, 64),
                                json::parse(R"({"frames": [{"x": 16, "y": 0, "width": 16, "height": 32,
                                  "sourceX": 8, "sourceY": 4, "sourceWidth": 40, "sourceHeight": 40}]})"),
                                "trimmed");
  auto s = newSprite(nullptr, sheet);
  // Puts the upper left corner of the full box at the sprite's position, so the vertices below can
  // be read as offsets within the box.
  s->anchorX = s->anchorY = 0;
  s->setFillColor(1, 0, 0, 0.5f);
  EXPECT_EQ(s->width(), 40);
  CanvasRecorder canvas;
  runtime().draw(canvas);
  ASSERT_EQ(canvas.calls.size(), 1u);
  const auto& v = canvas.calls[0].vertices;
  EXPECT_FLOAT_EQ(v[0].x, 8);
  EXPECT_FLOAT_EQ(v[0].y, 4);
  // 8 + 16 = 24 across, and 4 + 32 = 36 down on the next line.
  EXPECT_FLOAT_EQ(v[2].x, 24);
  EXPECT_FLOAT_EQ(v[2].y, 36);
  // The picture begins at x 16 of 64, a quarter of the way, plus half a texel.
  EXPECT_FLOAT_EQ(v[0].u, 0.25f + 0.5f / 64);
  EXPECT_FLOAT_EQ(v[2].v, 0.5f - 0.5f / 64);
  EXPECT_EQ(v[0].color, (Color{1, 0, 0, 0.5f}));
}

TEST_F(SpriteTest, NothingFiresAfterRemoval) {
  SpriteSequence loop;
  loop.count = 4;
  // Four frames in 100 ms are 25 ms each, shorter than one engine frame.
  loop.time = 100;
  auto s = newSprite(nullptr, gridSheet(), {loop});
  int fired = 0;
  s->addEventListener("sprite", [&](Event&) {
    ++fired;
    return false;
  });
  s->play();
  advance(200);
  EXPECT_GT(fired, 1);
  std::shared_ptr<Sprite> held = s.lock();  // kept alive past its removal
  // A playing sprite is driven by an enterFrame listener on the runtime. Removal has to take that
  // listener away, or the clock would go on calling the sprite.
  EXPECT_TRUE(runtime().hasEventListener("enterFrame"));
  s->removeSelf();
  EXPECT_FALSE(runtime().hasEventListener("enterFrame"));
  fired = 0;
  // Asking a removed sprite to play must neither report "began" nor bring the frame listener back.
  held->play();
  advance(500);
  EXPECT_EQ(fired, 0);

  // A listener that removes the sprite mid-dispatch.
  auto r = newSprite(nullptr, gridSheet(), {loop});
  r->addEventListener("sprite", [&](Event& e) {
    // The sprite is removed while its own event is being delivered, so the code that sent the
    // event must cope with the sprite going away before the listener returns.
    if (e.phase == "next") r->removeSelf();
    return false;
  });
  r->play();
  advance(500);
  // The handle goes empty with its object and can be tested like a pointer.
  EXPECT_FALSE(r);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Four 16 x 16 frames in a row: red, green, blue, yellow, each with a white
// mark in its top-left corner so that mirroring shows.
std::string writeSheetPng(const std::string& dir) {
  const std::uint8_t colours[4][3] = {{220, 40, 40}, {40, 200, 60}, {40, 80, 230}, {240, 210, 40}};
  std::vector<std::uint8_t> px(64 * 16 * 4);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      // f is the frame the column falls in and lx the column inside it: x 37 is column 5 of frame
      // 2, the blue one.
      const int f = x / 16, lx = x % 16;
      // A 4 x 4 pixel square from 2 to 5, off centre both ways, so a flipped frame looks
      // different.
      const bool mark = lx >= 2 && lx < 6 && y >= 2 && y < 6;
      // Rows follow each other from the top, with four bytes for each pixel.
      std::uint8_t* p = &px[(y * 64 + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = mark ? 255 : colours[f][c];
      p[3] = 255;
    }
  const std::string path = dir + "/frames.png";
  savePng(path, 64, 16, px.data());
  return path;
}

TEST_F(SpriteTest, ScreenshotOfAPlayingAndAMirroredSprite) {
  const std::string data = tempDir() + "/frames.json";
  std::ofstream(data) << R"({"width": 16, "height": 16, "numFrames": 4})";
  auto sheet = ImageSheet::load(writeSheetPng(tempDir()), data);
  ASSERT_TRUE(sheet);
  // Made first and so drawn behind both sprites. It gives the picture a plain dark ground.
  newRect(nullptr, 667, 375, 1334, 750)->setFillColor(0.1f, 0.1f, 0.12f);
  SpriteSequence all;
  all.name = "all";
  all.count = 4;
  all.time = 400;
  auto playing = newSprite(nullptr, sheet, {all});
  playing->x = 400;
  playing->y = 375;
  // A 16 pixel frame becomes 256 units wide and high, so the sprite reaches 128 units each way
  // from its centre.
  playing->xScale = playing->yScale = 16;
  auto mirrored = newSprite(nullptr, sheet, {all});
  mirrored->x = 900;
  mirrored->y = 375;
  // The negative scale flips the frame left to right, which the white mark makes visible.
  mirrored->xScale = -16;
  mirrored->yScale = 16;
  mirrored->rotation = 10;
  // This sprite is not played and stays on the yellow fourth frame.
  mirrored->setFrame(4);
  playing->play();
  // Frames last 100 ms, so 250 ms is the middle of the third one, well away from a change.
  advance(250);  // the third frame
  ASSERT_EQ(playing->frame(), 3);

  ASSERT_TRUE(render());
  screenshot("sprites.png");
  EXPECT_TRUE(compareWithReference("engine/sprite_frame.png", 1.0));
  EXPECT_TRUE(near(pixelAt(400, 375), {40, 80, 230, 255}, 6));
  // The mark covers pixels 2 to 5, which is 32 to 96 units from the corner at this scale; 64 is
  // its middle.
  EXPECT_TRUE(near(pixelAt(400 - 128 + 64, 375 - 128 + 64), {255, 255, 255, 255}, 6));  // the mark, top left
  EXPECT_TRUE(near(pixelAt(900, 375), {240, 210, 40, 255}, 6));
  // Edges keep their own frame's colour: nothing of the neighbours bleeds in.
  EXPECT_TRUE(near(pixelAt(400 + 126, 375), {40, 80, 230, 255}, 6));
  EXPECT_TRUE(near(pixelAt(400 - 127, 375), {40, 80, 230, 255}, 6));
}

}  // namespace
}  // namespace engine::test
