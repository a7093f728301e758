// Picture outlines and convex pieces, and the shapes and bodies of the
// physics layer built on them, against Debian's Box2D with its asserts.
#include "engine/outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "engine/log.h"
#include "engine/physics.h"

using namespace engine;

namespace {

ImageSource picture(int w, int h, const std::function<bool(int, int)>& opaque) {
  ImageSource s;
  s.width = w;
  s.height = h;
  s.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (opaque(x, y)) {
        std::uint8_t* p = &s.pixels[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = p[1] = p[2] = p[3] = 255;
      }
  return s;
}

float area(const std::vector<Point>& v) {
  float a = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Point p = v[i], q = v[(i + 1) % v.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) / 2;
}

bool inside(Point p, const std::vector<Point>& loop) {
  bool in = false;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const Point &a = loop[i], &b = loop[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::vector<Point> regular(int n, float r) {
  std::vector<Point> v;
  for (int i = 0; i < n; ++i) {
    const float a = 2 * 3.14159265f * i / n;
    v.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return v;
}

// The rocket's outline, traced on its 244 by 114 picture.
const std::vector<Point> kRocket = {{35, 0},   {150, 11}, {203, 45}, {203, 49}, {186, 68}, {138, 85},
                                    {71, 82},  {78, 108}, {31, 114}, {15, 102}, {16, 77},  {52, 74},
                                    {28, 51},  {2, 46},   {0, 19},   {34, 0}};

struct Logs {
  std::vector<std::string> lines;
  Logs() {
    setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~Logs() { setLogSink(stderrLogSink()); }
  int errors() const {
    int n = 0;
    for (const auto& l : lines) n += l.find(" - Error") != std::string::npos;
    return n;
  }
};

}  // namespace

TEST(Outline, TracesTheOuterLoopsOfOpaquePixels) {
  struct Case {
    const char* what;
    ImageSource source;
    size_t loops;
    Point in{}, out{};  // a point inside a loop, one outside all (when loops > 0)
  };
  const Case cases[] = {
      {"64 square", picture(64, 64, [](int, int) { return true; }), 1, {32, 32}, {-9, 32}},
      {"transparent", picture(64, 64, [](int, int) { return false; }), 0},
      {"no pixels (a missing file)", ImageSource{}, 0},
      {"two islands", picture(96, 40, [](int x, int) { return x < 32 || x >= 64; }), 2, {16, 20}, {48, 20}},
      {"ring: the hole is filled",
       picture(96, 96, [](int x, int y) { return !(x >= 32 && x < 64 && y >= 32 && y < 64); }), 1, {48, 48},
       {100, 48}},
      {"island in the hole of a ring",
       picture(160, 160, [](int x, int y) {
         const bool ring = !(x >= 32 && x < 128 && y >= 32 && y < 128);
         const bool island = x >= 64 && x < 96 && y >= 64 && y < 96;
         return ring || island;
       }),
       1, {48, 48}, {170, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto loops = traceOpaqueOutline(c.source);
    ASSERT_EQ(loops.size(), c.loops);
    if (c.loops == 0) continue;
    bool in = false, out = false;
    for (const auto& loop : loops) {
      EXPECT_GE(loop.size(), 3u);
      in = in || inside(c.in, loop);
      out = out || inside(c.out, loop);
    }
    EXPECT_TRUE(in);
    EXPECT_FALSE(out);
  }

  // The square's loop lies on its edges, within a cell.
  const auto square = traceOpaqueOutline(picture(64, 64, [](int, int) { return true; }));
  ASSERT_EQ(square.size(), 1u);
  for (const Point& p : square[0]) {
    const float toEdge = std::min({std::fabs(p.x), std::fabs(p.x - 64), std::fabs(p.y), std::fabs(p.y - 64)});
    EXPECT_LE(toEdge, 8) << p.x << ", " << p.y;
    EXPECT_TRUE(p.x >= -8 && p.x <= 72 && p.y >= -8 && p.y <= 72);
  }
  EXPECT_NEAR(area(square[0]), 64 * 64, 64 * 8);
}

// A strip wound along a spiral: a simple polygon whose only ears lie at
// its ends, so that every ear search scans it all.
std::vector<Point> spiralStrip(int steps) {
  std::vector<Point> out;
  for (int i = 0; i < steps; ++i) {
    const float t = static_cast<float>(i) * 0.05f;
    out.push_back({(10 + 5 * t) * std::cos(t), (10 + 5 * t) * std::sin(t)});
  }
  for (int i = steps - 1; i >= 0; --i) {
    const float t = static_cast<float>(i) * 0.05f;
    out.push_back({(13 + 5 * t) * std::cos(t), (13 + 5 * t) * std::sin(t)});
  }
  return out;
}

TEST(Outline, TriangulationWorkIsBoundedWhateverTheCorners) {
  struct Case {
    const char* what;
    std::vector<Point> polygon;
    int errors;
  };
  const Case cases[] = {
      {"rocket", kRocket, 0},
      {"a short spiral", spiralStrip(40), 0},
      {"a spiral of thousands of corners: the rest fanned", spiralStrip(1400), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Logs logs;
    const std::vector<int> triangles = triangulate(c.polygon);
    EXPECT_EQ(triangles.size(), 3 * (c.polygon.size() - 2));
    for (int i : triangles) ASSERT_TRUE(i >= 0 && i < static_cast<int>(c.polygon.size()));
    EXPECT_EQ(logs.errors(), c.errors);
  }
}

TEST(Outline, ConvexPiecesCoverThePolygonAndBox2DTakesEachAsItIs) {
  struct Case {
    const char* what;
    std::vector<Point> polygon;
    size_t minPieces, maxPieces;  // 0, 0: none at all
  };
  const Case cases[] = {
      {"rocket", kRocket, 2, 16},
      {"square", {{0, 0}, {50, 0}, {50, 50}, {0, 50}}, 1, 1},
      {"square with a corner twice and one on a side", {{0, 0}, {25, 0}, {50, 0}, {50, 50}, {50, 50}, {0, 50}}, 1, 1},
      {"20-cornered convex", regular(20, 100), 3, 18},
      {"L", {{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}}, 2, 4},
      {"clockwise rocket", std::vector<Point>(kRocket.rbegin(), kRocket.rend()), 2, 16},
      {"collinear", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 0, 0},
      {"one point repeated", {{5, 5}, {5, 5}, {5, 5}}, 0, 0},
      {"self-crossing", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, 0, 0},
      {"not finite", {{0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0, 10}}, 0, 0},
      {"two points", {{0, 0}, {10, 10}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Logs logs;
    const auto pieces = convexPieces(c.polygon);
    if (c.maxPieces == 0) {
      EXPECT_TRUE(pieces.empty());
      EXPECT_EQ(logs.errors(), 1);
      continue;
    }
    EXPECT_GE(pieces.size(), c.minPieces);
    EXPECT_LE(pieces.size(), c.maxPieces);
    float sum = 0;
    for (const auto& piece : pieces) {
      EXPECT_GE(piece.size(), 3u);
      EXPECT_LE(piece.size(), 8u);
      EXPECT_FALSE(convexPolygonFault(piece, kOutlineSlop)) << *convexPolygonFault(piece, kOutlineSlop);
      sum += area(piece);
    }
    // No gaps and no overlaps.
    EXPECT_NEAR(sum, area(c.polygon), area(c.polygon) * 1e-4f);
    EXPECT_EQ(logs.errors(), 0);

    // Box2D takes every piece: one body, no refusal.
    auto frame = std::make_shared<Group>();
    PhysicsWorld world(*frame);
    auto body = std::make_shared<Group>();
    frame->insert(body);
    EXPECT_NE(world.addBody(*body, {}, {PhysicsShape::outline(c.polygon)}), 0u);
    world.step();
    EXPECT_EQ(logs.errors(), 0);
  }
}

TEST(Outline, AnOutlineBodyKeepsItsDentsWhereAHullWouldNot) {
  // A cup: a ball dropped into it comes to rest on its floor, not on the
  // hull across its rim.
  Logs logs;
  auto frame = std::make_shared<Group>();
  PhysicsWorld world(*frame, {.gravity = {0, 600}});
  auto cup = std::make_shared<Group>();
  cup->y = 200;
  frame->insert(cup);
  world.addBody(*cup, {.type = BodyType::Static},
                {PhysicsShape::outline({{-100, -100}, {-60, -100}, {-60, 60}, {60, 60}, {60, -100}, {100, -100},
                                        {100, 100}, {-100, 100}})});
  auto ball = std::make_shared<Group>();
  frame->insert(ball);
  world.addBody(*ball, {}, {PhysicsShape::circle(10)});
  for (int i = 0; i < 120; ++i) world.step();
  EXPECT_NEAR(ball->y, 200 + 60 - 10, 1);
  EXPECT_EQ(logs.errors(), 0);

  // Nothing usable: the body touches nothing and the line says why.
  auto flat = std::make_shared<Group>();
  frame->insert(flat);
  EXPECT_NE(world.addBody(*flat, {}, {PhysicsShape::outline({{0, 0}, {10, 0}, {20, 0}})}), 0u);
  EXPECT_EQ(logs.errors(), 2);  // no pieces; shape left out
}

TEST(Outline, DisplayDrivenBodiesGoWhereTheirObjectIsAndOnlyReportContacts) {
  Logs logs;
  auto frame = std::make_shared<Group>();
  PhysicsWorld world(*frame, {.gravity = {0, 600}});
  auto wall = std::make_shared<Group>();
  wall->x = 200;
  frame->insert(wall);
  world.addBody(*wall, {.type = BodyType::Static}, {PhysicsShape::polygon({{-10, -50}, {10, -50}, {10, 50}, {-10, 50}})});
  auto rocket = std::make_shared<Group>();
  frame->insert(rocket);
  // Asked for as static: a driven body is dynamic anyway, or the static
  // wall would never touch it.
  world.addBody(*rocket, {.type = BodyType::Static, .drivenByDisplay = true},
                {PhysicsShape::outline(kRocket), PhysicsShape::circle(5)});
  std::vector<Contact::Phase> seen;
  world.onContact(*rocket, [&](const Contact& c) {
    if (c.other.get() == wall.get()) seen.push_back(c.phase);
  });
  // Left still for a second: no gravity pulls it, nothing sleeps.
  for (int i = 0; i < 30; ++i) world.step();
  EXPECT_FLOAT_EQ(rocket->x, 0);
  EXPECT_FLOAT_EQ(rocket->y, 0);
  // Moved through the wall by the display: no push-back, one contact that
  // begins and ends.
  for (int i = 0; i < 60; ++i) {
    rocket->x = static_cast<float>(i * 10);
    rocket->rotation = static_cast<float>(i % 5);
    world.step();
    EXPECT_FLOAT_EQ(rocket->x, static_cast<float>(i * 10));
    EXPECT_FLOAT_EQ(rocket->y, 0);
  }
  // One report a pair of fixtures: every one that began ended.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), Contact::Phase::Began);
  EXPECT_EQ(seen.back(), Contact::Phase::Ended);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), Contact::Phase::Began),
            std::count(seen.begin(), seen.end(), Contact::Phase::Ended));
  EXPECT_EQ(logs.errors(), 0);
}

TEST(Outline, RandomPicturesAndPolygonsReachBox2DWithoutAnAssert) {
  // Box2D aborts the run on a shape it cannot take: any of these would.
  std::mt19937 rng(22);
  std::uniform_real_distribution<float> unit(0, 1);
  Logs logs;
  auto frame = std::make_shared<Group>();
  PhysicsWorld world(*frame);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    // A star-shaped polygon (simple), with repeated, collinear and very
    // close corners among its own.
    const int n = 3 + static_cast<int>(unit(rng) * 40);
    const float scale = round % 3 == 0 ? 0.5f : 150;
    std::vector<Point> polygon;
    for (int i = 0; i < n; ++i) {
      const float a = 2 * 3.14159265f * (i + unit(rng) * 0.8f) / n, r = scale * (0.2f + unit(rng));
      Point p{r * std::cos(a), r * std::sin(a)};
      polygon.push_back(p);
      const float extra = unit(rng);
      if (extra < 0.1f) polygon.push_back(p);
      else if (extra < 0.2f) polygon.push_back({p.x + 1e-4f, p.y});
    }
    const auto pieces = convexPieces(polygon);
    float sum = 0;
    for (const auto& piece : pieces) {
      EXPECT_FALSE(convexPolygonFault(piece, kOutlineSlop));
      sum += area(piece);
    }
    if (!pieces.empty()) EXPECT_NEAR(sum, area(polygon), area(polygon) * 0.02f + 1);
    // Apart, so that the broad phase has no crowd to sort out.
    auto body = std::make_shared<Group>();
    body->x = 1000.f * static_cast<float>(round);
    frame->insert(body);
    world.addBody(*body, {.type = BodyType::Static}, {PhysicsShape::outline(polygon)});

    // A picture of a few random discs, traced and given to Box2D.
    const int w = 16 + static_cast<int>(unit(rng) * 100), h = 16 + static_cast<int>(unit(rng) * 100);
    std::vector<std::array<float, 3>> discs;
    for (int d = 0; d < 1 + static_cast<int>(unit(rng) * 4); ++d)
      discs.push_back({unit(rng) * w, unit(rng) * h, 3 + unit(rng) * 30});
    const ImageSource source = picture(w, h, [&](int x, int y) {
      for (const auto& d : discs)
        if (std::hypot(x - d[0], y - d[1]) < d[2]) return true;
      return false;
    });
    std::vector<PhysicsShape> shapes;
    for (auto& loop : traceOpaqueOutline(source)) shapes.push_back(PhysicsShape::outline(std::move(loop)));
    auto traced = std::make_shared<Group>();
    traced->x = body->x;
    traced->y = 1000;
    frame->insert(traced);
    world.addBody(*traced, {.type = BodyType::Static}, shapes);
  }
  world.step();
}
