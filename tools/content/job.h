#pragma once
// One output file of the content tree and what it is made from, as read from
// the description.
#include <string>
#include <variant>
#include <vector>

#include "colour.h"

namespace contentgen {

enum class ShapeKind { None, Rect, Rounded, Circle, Ellipse, Triangle, Diamond, Star, Hexagon, Arrow, Polygon };

struct ShapeSpec {
  ShapeKind kind = ShapeKind::None;
  Colour colour{255, 255, 255, 255};
  Colour outline{0, 0, 0, 0};
  double outlineWidth = 0;  // pixels
  double inset = 0.08;      // margin around the shape, as a fraction of the smaller side
  double rotation = 0;      // degrees, clockwise
  double radius = 0.25;     // corner radius of "rounded", as a fraction of the smaller half side
  int points = 5;           // points of "star"
  // Corners of "polygon", x, y pairs in pixels from the picture's top-left
  // corner; neither the inset nor the box applies.
  std::vector<double> corners;
  // The shape's box in pixels (left, top, width, height) instead of the
  // picture less the inset: a shape anywhere in the picture.
  bool hasBox = false;
  double box[4] = {0, 0, 0, 0};
};

struct ImageSpec {
  int width = 0, height = 0;
  Colour background{0, 0, 0, 0};
  ShapeSpec shape;
  std::string label;
  bool autoLabelColour = true;
  Colour labelColour{0, 0, 0, 255};
  int labelSize = 0;  // pixels; 0 fits the label to the picture
  bool jpeg = false;
  // A wall file of the content tree ("x", "y" of a wall's starting end from
  // the picture's centre, "width" its length along "rotation" in degrees,
  // "height" its thickness) drawn as bars over the shape, and marks
  // (squares centred on x, y from the centre) over those.
  std::string walls;
  Colour wallColour{110, 70, 40, 255};
  struct Bar {
    double x = 0, y = 0, width = 0, height = 0, rotation = 0;
    Colour colour;
  };
  // A vector drawing file of the content tree whose outlines are drawn as
  // bars of drawingWidth pixels, centred on the picture.
  std::string drawing;
  Colour drawingColour{0, 0, 0, 255};
  double drawingWidth = 6;
  std::vector<Bar> bars;   // the wall file's, filled as the description is checked
  std::vector<Bar> marks;  // drawn over the bars
};

struct SpeechSpec {
  std::string lang, voice, text;
  int speed = 150, pitch = 55, amplitude = 120;
};

enum class Recipe { Tone, Chord, Melody, Noise };

struct Note {
  double freq = 0;  // Hz; 0 is a rest
  double beats = 1;
};

struct SoundSpec {
  Recipe recipe = Recipe::Tone;
  std::string wave = "sine";     // sine, square, triangle, sawtooth, pluck
  double duration = 0.2;         // seconds (tone, chord, noise)
  double freq = 440, freqTo = 0; // tone; freqTo > 0 sweeps
  std::vector<double> chord;     // Hz
  std::vector<std::vector<Note>> parts;  // melody lines, mixed together
  double tempo = 120;            // beats per minute
  double gap = 0.1;              // melody: fraction of each note left silent
  std::string noise = "white";   // white, pink, brown
  double lowpass = 0, highpass = 0;
  double volume = 0.5;
  double attack = 0.005, release = 0.05;
  int reverb = 0;                // 0..100
  int bitrate = 64;              // kbit/s of the mp3
};

struct FileSpec {
  std::string text;
};

using Spec = std::variant<ImageSpec, SpeechSpec, SoundSpec, FileSpec>;

struct Job {
  std::string out;     // path inside the content tree
  std::string origin;  // where it was described, for messages
  std::string hash;    // of the canonical entry
  Spec spec;
};

}  // namespace contentgen
