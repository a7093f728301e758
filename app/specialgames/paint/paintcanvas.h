#pragma once
// The painting surface of free painting: strokes of the current brush kind
// become pending marks, which a flattening shortly after each stroke turns
// into one captured image; the background is a plain colour, a picture or a
// colouring page whose areas the bucket fills. Coordinates inside the
// drawing group are content coordinates, so a mark lies under its finger.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/libs/random.h"
#include "core/libs/vectorimporter.h"
#include "engine/display.h"
#include "engine/files.h"
#include "engine/lifetime.h"
#include "engine/timers.h"

namespace app {

class PaintMenu;

// The question before a drawing is wiped: the popup with its spoken file;
// onYes runs on "Yes" while owner lives.
void askToDeleteDrawing(std::function<void()> onYes, engine::Lifetime owner);

// A background option as the tool menu hands it on.
struct PaintBackground {
  std::string value;  // "blank", a picture file name, or a colouring page name
  float xOffset = 0, yOffset = 0;
  float xScale = 1, yScale = 1;
  bool isPicture = false;
  std::string color = "#ffffff";  // for "blank"
};

class PaintCanvas {
 public:
  static constexpr const char* kTransitionTag = "paint";
  static constexpr double kCaptureDelayMs = 25;
  static constexpr int kSpeedSegments = 10;
  static constexpr float kPictureWidth = 1332, kPictureHeight = 960;
  static constexpr float kLineArtWidth = 1024, kLineArtHeight = 750;
  static constexpr float kStampSize = 80;
  static constexpr float kIconSize = 40;
  static constexpr const char* kDefaultColor = "#3db7e4";
  static constexpr std::array<const char*, 8> kGlowColors = {"#fffc00", "#ff6666", "#f696ff", "#8650ff",
                                                             "#2d46ff", "#2dfffd", "#55ff2d", "#ffb05c"};
  static constexpr std::array<const char*, 6> kRainbowColors = {"#ff1000", "#fff800", "#09b632",
                                                                "#00e7ff", "#000590", "#ff00c6"};

  PaintCanvas(std::string resourcesPath, engine::Dir basePath = engine::Dir::Resource);
  ~PaintCanvas();
  PaintCanvas(const PaintCanvas&) = delete;
  PaintCanvas& operator=(const PaintCanvas&) = delete;

  void build();
  void setMenu(PaintMenu* menu) { pMenu = menu; }
  void setBrushType(std::string kind) { pBrushType = std::move(kind); }
  void setColor(std::string_view hex);

  bool onPaint(engine::Event& e);
  void drawStart(float x, float y);
  void drawLine(engine::Point a, engine::Point b);
  void drawEnd(float x, float y);
  // A flattening: the capture now, the clean-up 25 ms later.
  void captureScreen();
  void destroyLines();
  void eraseCanvas();
  void deleteStickers();
  void resetCanvas();
  void setVectorialBackground(const PaintBackground& background);
  void changeBackground(const PaintBackground& background);
  void paintVectorialBackgroundArea(engine::DisplayObject* area);
  void destroy();

  // The mean of the last segment lengths (1 at a stroke's start).
  float speed() const;
  bool darkCanvas() const;
  bool backgroundHidden() const;

  engine::Ref<engine::Group> pDisplayGroup;
  engine::Ref<engine::Group> pDrawingCanvas;
  engine::Ref<engine::Rect> pBackground;  // the drawing group's first child
  float pBrushSize = 18;
  std::string pBrushType = "pencil";
  engine::Color pColor;
  std::optional<engine::Point> pLastPoint;
  struct Mark {
    engine::Ref<engine::DisplayObject> object;
    bool erases = false;  // drawn by the eraser
  };
  std::vector<Mark> pLines;
  engine::Ref<engine::Image> pMergedDraw;
  engine::TimerHandle pTimer;
  std::string pResourcesPath;
  engine::Dir pBasePath;
  bool pCapturing = false;
  std::vector<float> pDistances;
  std::unique_ptr<VectorDrawing> pVectorBg;
  engine::Ref<engine::Image> pVectorBgRef;
  std::vector<engine::Ref<engine::Group>> pStickers;
  bool pIsBlank = true;
  PaintMenu* pMenu = nullptr;
  engine::Color pCanvasColor{1, 1, 1, 1};

  // Per-stroke brush state.
  std::optional<engine::Color> pStrokeColor;  // neon, fur, sparkle
  engine::Ref<engine::Line> pNeonLine;
  // The rainbow, for the canvas's whole life: index 0..5 and blend position.
  int pRainbowIndex = 0;
  float pRainbowBlend = 0;

  // random(n): 1 to n, from the app's generator unless a test replaces it.
  RandomDraw pRandom = randomInt;

  // The canvas's own token: its timers and tweens end with it.
  engine::Lifetime lifetime() const { return engine::Lifetime(std::weak_ptr<const void>(alive_)); }

 private:
  int random(int n) { return pRandom(1, n); }
  std::string image(const std::string& name) const;
  void addMark(std::shared_ptr<engine::DisplayObject> mark, bool erases = false);
  engine::Ref<engine::Line> newStrokeLine(engine::Point a, engine::Point b, float width, engine::Color c);
  engine::Ref<engine::Circle> newDisc(engine::Point at, float radius, engine::Color c);
  engine::Ref<engine::Image> newStamp(const std::string& file, engine::Point at, float w, float h, engine::Color tint);
  void animateMark(engine::DisplayObject& mark, bool turns);
  engine::Color rainbowColor() const;
  void drawPencil(engine::Point a, engine::Point b, float d);
  void drawStamps(engine::Point a, engine::Point b, float d);
  void startFlattening();
  void clearStrokeState();
  void removeBackgroundPicture();
  engine::Point toDrawing(float cx, float cy) const;

  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::shared_ptr<engine::Group> holder_;  // the canvas group until the screen holds it
  int strokeTouch_ = -1;  // the touch drawing the stroke; -1: none
  size_t capturedMarks_ = 0;
};

}  // namespace app
