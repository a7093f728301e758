#include "description.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "entry_reader.h"
#include "hash.h"
#include "notes.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace contentgen {

namespace {

// Bumped when a generator's output changes for the same entry, so that old
// outputs are remade.
constexpr int kImageVersion = 2;
constexpr int kSpeechVersion = 1;
constexpr int kSoundVersion = 2;
constexpr int kFileVersion = 1;

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string extensionOf(const std::string& path) { return lower(fs::path(path).extension().string()); }

// A relative path that stays inside the content tree.
bool goodOutPath(const std::string& out, std::string& why) {
  if (out.empty()) { why = "empty \"out\""; return false; }
  if (out.front() == '/' || out.find('\\') != std::string::npos) { why = "\"out\" must be a relative path with '/'"; return false; }
  for (const auto& part : fs::path(out)) {
    std::string p = part.string();
    if (p == ".." || p == "." || p.empty()) { why = "\"out\" must not contain '.', '..' or empty parts"; return false; }
  }
  if (out.back() == '/') { why = "\"out\" names a folder"; return false; }
  return true;
}

std::string canonical(const char* kind, int version, const json& entry) {
  json key = {{"kind", kind}, {"v", version}, {"entry", entry}};
  return hashHex(key.dump());
}

std::optional<ShapeKind> shapeKind(const std::string& name) {
  static const std::pair<const char*, ShapeKind> kinds[] = {
      {"none", ShapeKind::None},       {"rect", ShapeKind::Rect},         {"rounded", ShapeKind::Rounded},
      {"circle", ShapeKind::Circle},   {"ellipse", ShapeKind::Ellipse},   {"triangle", ShapeKind::Triangle},
      {"diamond", ShapeKind::Diamond}, {"star", ShapeKind::Star},         {"hexagon", ShapeKind::Hexagon},
      {"arrow", ShapeKind::Arrow},     {"polygon", ShapeKind::Polygon}};
  for (const auto& [n, k] : kinds)
    if (name == n) return k;
  return std::nullopt;
}

void readShape(const json& value, EntryReader& r, ShapeSpec& shape) {
  if (value.is_string()) {
    auto k = shapeKind(value.get<std::string>());
    if (!k) r.fail("unknown shape kind \"" + value.get<std::string>() + "\"");
    else shape.kind = *k;
    return;
  }
  if (!value.is_object()) {
    r.fail("\"shape\" must be a kind name or an object");
    return;
  }
  EntryReader s(value, r.where() + " shape", r.errors());
  std::string kind = s.string("kind", "rect");
  auto k = shapeKind(kind);
  if (!k) s.fail("unknown shape kind \"" + kind + "\"");
  else shape.kind = *k;
  shape.colour = s.colour("color", shape.colour);
  shape.outline = s.colour("outline", shape.outline);
  shape.outlineWidth = s.number("outlineWidth", shape.outline.a ? 2.0 : 0.0, 0, 1000);
  shape.inset = s.number("inset", shape.inset, 0, 0.49);
  shape.rotation = s.number("rotation", 0, -3600, 3600);
  shape.radius = s.number("radius", shape.radius, 0, 1);
  shape.points = s.integer("points", 5, 3, 64);
  if (s.has("corners")) {
    const json& corners = s.raw("corners");
    bool ok = corners.is_array() && corners.size() >= 3 && corners.size() <= 256;
    for (size_t i = 0; ok && i < corners.size(); ++i) {
      const json& c = corners[i];
      ok = c.is_array() && c.size() == 2 && c[0].is_number() && c[1].is_number();
      if (ok) {
        shape.corners.push_back(c[0].get<double>());
        shape.corners.push_back(c[1].get<double>());
      }
    }
    if (!ok) s.fail("\"corners\" must be a list of 3 to 256 [x, y] points");
  }
  if (shape.kind == ShapeKind::Polygon && shape.corners.empty()) s.fail("a \"polygon\" needs \"corners\"");
  if (s.has("box")) {
    const json& box = s.raw("box");
    if (!box.is_array() || box.size() != 4 || !box[0].is_number() || !box[1].is_number() || !box[2].is_number() ||
        !box[3].is_number() || box[2].get<double>() <= 0 || box[3].get<double>() <= 0) {
      s.fail("\"box\" must be [left, top, width, height] with a positive width and height");
    } else {
      shape.hasBox = true;
      for (int i = 0; i < 4; ++i) shape.box[i] = box[static_cast<size_t>(i)].get<double>();
    }
  }
  s.finish();
  if (s.failed()) r.fail("");
}

void readImage(const json& entry, const json& own, const std::string& where, Description& d) {
  EntryReader r(entry, where, d.errors, &own);
  Job job;
  job.out = r.string("out", "");
  job.origin = where;
  ImageSpec img;
  std::string ext = extensionOf(job.out);
  if (ext == ".jpg" || ext == ".jpeg") img.jpeg = true;
  else if (ext != ".png") r.fail("an image's \"out\" must end in .png, .jpg or .jpeg");
  if (r.has("size")) {
    const json& size = r.raw("size");
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer())
      r.fail("\"size\" must be [width, height]");
    else {
      img.width = size[0].get<int>();
      img.height = size[1].get<int>();
    }
  } else {
    img.width = r.integer("width", 0, 0, 1 << 14);
    img.height = r.integer("height", 0, 0, 1 << 14);
  }
  if (img.width < 1 || img.height < 1 || img.width > 8192 || img.height > 8192)
    r.fail("width and height must be 1..8192 (give \"size\": [w, h])");
  img.background = r.colour("background", Colour{0, 0, 0, 0});
  if (r.has("shape")) readShape(r.raw("shape"), r, img.shape);
  img.label = r.string("label", fs::path(job.out).stem().string());
  if (r.has("labelColor")) {
    img.autoLabelColour = false;
    img.labelColour = r.colour("labelColor", img.labelColour);
  }
  img.labelSize = r.integer("labelSize", 0, 0, 1000);
  img.walls = r.string("walls", "");
  if (r.has("wallColor")) img.wallColour = r.colour("wallColor", img.wallColour);
  img.drawing = r.string("drawing", "");
  if (r.has("drawingColor")) img.drawingColour = r.colour("drawingColor", img.drawingColour);
  if (r.has("drawingWidth")) img.drawingWidth = r.integer("drawingWidth", 6, 1, 100);
  if (r.has("marks")) {
    const json& marks = r.raw("marks");
    bool ok = marks.is_array();
    for (size_t i = 0; ok && i < marks.size(); ++i) {
      const json& m = marks[i];
      ok = m.is_object() && m.value("x", json()).is_number() && m.value("y", json()).is_number() &&
           m.value("size", json()).is_number() && m.value("color", json()).is_string();
      std::optional<Colour> c = ok ? parseColour(m["color"].get<std::string>()) : std::nullopt;
      ok = ok && c;
      if (ok) {
        const double size = m["size"].get<double>();
        img.marks.push_back({m["x"].get<double>() - size / 2, m["y"].get<double>(), size, size, 0, *c});
      }
    }
    if (!ok) r.fail("\"marks\" must be a list of {\"x\", \"y\", \"size\", \"color\"}");
  }
  if (img.jpeg && img.background.a != 255) r.fail("a JPEG has no transparency: give an opaque \"background\"");
  r.finish();
  std::string why;
  if (!r.failed() && !goodOutPath(job.out, why)) r.fail(why);
  if (r.failed()) return;
  job.hash = canonical("image", kImageVersion, entry);
  job.spec = img;
  d.jobs.push_back(std::move(job));
}

void readSpeech(const json& entry, const json& own, const std::string& where, Description& d) {
  EntryReader r(entry, where, d.errors, &own);
  std::string pattern = r.string("out", "");
  if (pattern.find("{lang}") == std::string::npos) r.fail("a speech \"out\" must contain {lang}");
  if (extensionOf(pattern) != ".mp3") r.fail("a speech \"out\" must end in .mp3");
  json texts = r.has("texts") ? r.raw("texts") : json::object();
  if (!texts.is_object() || texts.empty()) r.fail("\"texts\" must be an object of language code to text");
  json voices = r.has("voices") ? r.raw("voices") : json::object();
  if (!voices.is_object()) r.fail("\"voices\" must be an object of language code to espeak-ng voice");

  std::vector<std::string> langs;
  if (r.has("languages")) {
    const json& l = r.raw("languages");
    if (!l.is_array()) r.fail("\"languages\" must be a list of codes");
    else
      for (const auto& c : l) {
        if (c.is_string()) langs.push_back(c.get<std::string>());
        else r.fail("\"languages\" must be a list of codes");
      }
  } else {
    for (const auto& lang : appLanguages()) langs.push_back(lang.code);
  }
  int speed = r.integer("speed", 150, 80, 450);
  int pitch = r.integer("pitch", 55, 0, 99);
  int amplitude = r.integer("amplitude", 120, 0, 200);
  r.finish();
  if (texts.is_object())
    for (const auto& [code, _] : texts.items())
      if (std::find(langs.begin(), langs.end(), code) == langs.end())
        r.fail("text for \"" + code + "\", which is not among the languages spoken");
  if (r.failed()) return;

  std::vector<Job> jobs;
  for (const auto& code : langs) {
    std::string voice;
    if (voices.contains(code) && voices[code].is_string()) voice = voices[code].get<std::string>();
    for (const auto& lang : appLanguages())
      if (voice.empty() && code == lang.code) voice = lang.voice;
    if (voice.empty()) {
      r.fail("no espeak-ng voice for language \"" + code + "\" (give \"voices\")");
      continue;
    }
    if (!texts.contains(code) || !texts[code].is_string() || texts[code].get<std::string>().empty()) {
      r.fail("no text for language \"" + code + "\"");
      continue;
    }
    Job job;
    job.out = pattern;
    for (size_t at; (at = job.out.find("{lang}")) != std::string::npos;) job.out.replace(at, 6, code);
    std::string why;
    if (!goodOutPath(job.out, why)) {
      r.fail(why);
      return;
    }
    job.origin = where + " [" + code + "]";
    SpeechSpec s{code, voice, texts[code].get<std::string>(), speed, pitch, amplitude};
    json key = {{"out", job.out}, {"lang", code}, {"voice", voice}, {"text", s.text},
                {"speed", speed}, {"pitch", pitch}, {"amplitude", amplitude}};
    job.hash = canonical("speech", kSpeechVersion, key);
    job.spec = s;
    jobs.push_back(std::move(job));
  }
  // All languages or none: a half-made entry would hide its mistake.
  if (r.failed()) return;
  for (auto& job : jobs) d.jobs.push_back(std::move(job));
}

std::optional<double> readFrequency(EntryReader& r, const char* key, double fallback) {
  if (!r.has(key)) return fallback;
  const json& v = r.raw(key);
  if (v.is_number() && v.get<double>() > 0) return v.get<double>();
  if (v.is_string())
    if (auto f = noteFrequency(v.get<std::string>()); f && *f > 0) return f;
  r.fail(std::string("\"") + key + "\" must be a note name (\"A4\") or a frequency in Hz");
  return std::nullopt;
}

void readSound(const json& entry, const json& own, const std::string& where, Description& d) {
  EntryReader r(entry, where, d.errors, &own);
  Job job;
  job.out = r.string("out", "");
  job.origin = where;
  if (extensionOf(job.out) != ".mp3") r.fail("a sound's \"out\" must end in .mp3");
  SoundSpec s;
  std::string recipe = r.string("recipe", "");
  s.volume = r.number("volume", s.volume, 0, 4);
  s.attack = r.number("attack", s.attack, 0, 10);
  s.release = r.number("release", s.release, 0, 10);
  s.reverb = r.integer("reverb", 0, 0, 100);
  s.bitrate = r.integer("bitrate", 64, 8, 320);
  auto readWave = [&] {
    s.wave = r.string("wave", "sine");
    static const std::set<std::string> waves = {"sine", "square", "triangle", "sawtooth", "pluck"};
    if (!waves.count(s.wave)) r.fail("unknown \"wave\" \"" + s.wave + "\" (sine, square, triangle, sawtooth, pluck)");
  };
  if (recipe == "tone") {
    s.recipe = Recipe::Tone;
    readWave();
    s.duration = r.number("duration", 0.2, 0.001, 60);
    if (auto f = readFrequency(r, "freq", 440)) s.freq = *f;
    if (auto f = readFrequency(r, "to", 0)) s.freqTo = *f;
  } else if (recipe == "chord") {
    s.recipe = Recipe::Chord;
    readWave();
    s.duration = r.number("duration", 1, 0.001, 60);
    const json& notes = r.has("notes") ? r.raw("notes") : json();
    std::string error;
    if (notes.is_string()) {
      if (auto parsed = parseNotes(notes.get<std::string>(), error))
        for (const auto& n : *parsed) s.chord.push_back(n.freq);
    } else if (notes.is_array()) {
      for (const auto& n : notes) {
        std::optional<double> f;
        if (n.is_number()) f = n.get<double>();
        else if (n.is_string()) f = noteFrequency(n.get<std::string>());
        if (f && *f > 0) s.chord.push_back(*f);
        else error = "bad note " + n.dump();
      }
    }
    if (!error.empty()) r.fail("\"notes\": " + error);
    else if (s.chord.empty()) r.fail("a chord needs \"notes\"");
    if (std::count(s.chord.begin(), s.chord.end(), 0.0)) r.fail("a chord has no rests");
  } else if (recipe == "melody") {
    s.recipe = Recipe::Melody;
    readWave();
    s.tempo = r.number("tempo", 120, 10, 1000);
    s.gap = r.number("gap", 0.1, 0, 0.9);
    std::vector<std::string> lines;
    if (r.has("notes")) {
      if (r.raw("notes").is_string()) lines.push_back(r.raw("notes").get<std::string>());
      else r.fail("\"notes\" must be a string like \"C5:1 E5:1 R:0.5\"");
    }
    if (r.has("parts")) {
      const json& parts = r.raw("parts");
      if (!parts.is_array()) r.fail("\"parts\" must be a list of note strings");
      else
        for (const auto& p : parts) {
          if (p.is_string()) lines.push_back(p.get<std::string>());
          else r.fail("\"parts\" must be a list of note strings");
        }
    }
    if (lines.empty()) r.fail("a melody needs \"notes\" or \"parts\"");
    for (const auto& line : lines) {
      std::string error;
      if (auto notes = parseNotes(line, error)) s.parts.push_back(*notes);
      else r.fail("notes \"" + line + "\": " + error);
    }
  } else if (recipe == "noise") {
    s.recipe = Recipe::Noise;
    s.duration = r.number("duration", 0.1, 0.001, 60);
    s.noise = r.string("noise", "white");
    if (s.noise != "white" && s.noise != "pink" && s.noise != "brown")
      r.fail("unknown \"noise\" \"" + s.noise + "\" (white, pink, brown)");
    s.lowpass = r.number("lowpass", 0, 0, 100000);
    s.highpass = r.number("highpass", 0, 0, 100000);
  } else {
    r.fail("unknown \"recipe\" \"" + recipe + "\" (tone, chord, melody, noise)");
  }
  r.finish();
  std::string why;
  if (!r.failed() && !goodOutPath(job.out, why)) r.fail(why);
  if (r.failed()) return;
  job.hash = canonical("sound", kSoundVersion, entry);
  job.spec = s;
  d.jobs.push_back(std::move(job));
}

void readFile(const json& entry, const json& own, const std::string& where, Description& d) {
  EntryReader r(entry, where, d.errors, &own);
  Job job;
  job.out = r.string("out", "");
  job.origin = where;
  FileSpec f;
  if (r.has("text") == r.has("json")) r.fail("a file needs either \"text\" or \"json\"");
  else if (r.has("text")) f.text = r.string("text", "");
  else f.text = r.raw("json").dump(2) + "\n";
  r.finish();
  std::string why;
  if (!r.failed() && !goodOutPath(job.out, why)) r.fail(why);
  if (r.failed()) return;
  job.hash = canonical("file", kFileVersion, entry);
  job.spec = f;
  d.jobs.push_back(std::move(job));
}

using Reader = void (*)(const json&, const json&, const std::string&, Description&);

}  // namespace

const std::vector<Language>& appLanguages() {
  static const std::vector<Language> langs = {{"en", "en"}, {"es", "es"}, {"la", "es-419"}, {"de", "de"},
                                              {"fr", "fr"}, {"it", "it"}, {"pt", "pt"},     {"ru", "ru"}};
  return langs;
}

void parseDescriptionFile(const json& file, const std::string& name, Description& into) {
  if (!file.is_object()) {
    into.errors.push_back(name + ": the file must hold an object");
    return;
  }
  static const std::pair<const char*, Reader> sections[] = {
      {"images", readImage}, {"speech", readSpeech}, {"sounds", readSound}, {"files", readFile}};
  json defaults = file.value("defaults", json::object());
  if (!defaults.is_object()) {
    into.errors.push_back(name + ": \"defaults\" must be an object");
    defaults = json::object();
  }
  for (const auto& [key, _] : file.items()) {
    bool known = key == "defaults" || key == "comment";
    for (const auto& [section, __] : sections) known = known || key == section;
    if (!known) into.errors.push_back(name + ": unknown section \"" + key + "\" (images, speech, sounds, files, defaults, comment)");
  }
  for (const auto& [key, _] : defaults.items()) {
    bool known = false;
    for (const auto& [section, __] : sections) known = known || key == section;
    if (!known) into.errors.push_back(name + ": unknown section \"" + key + "\" in \"defaults\"");
  }
  for (const auto& [section, read] : sections) {
    if (!file.contains(section)) continue;
    const json& list = file[section];
    if (!list.is_array()) {
      into.errors.push_back(name + ": \"" + section + "\" must be a list");
      continue;
    }
    json base = defaults.value(section, json::object());
    for (size_t i = 0; i < list.size(); ++i) {
      std::string where = name + ": " + section + "[" + std::to_string(i) + "]";
      if (!list[i].is_object()) {
        into.errors.push_back(where + ": an entry must be an object");
        continue;
      }
      if (list[i].contains("out") && list[i]["out"].is_string()) where += " (" + list[i]["out"].get<std::string>() + ")";
      json entry = base.is_object() ? base : json::object();
      entry.merge_patch(list[i]);
      read(entry, list[i], where, into);
    }
  }
}

Description loadDescription(const std::string& folder) {
  Description d;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    d.errors.push_back(folder + ": no description folder");
    return d;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path);
    json file = json::parse(in, nullptr, false, true);  // comments allowed
    if (file.is_discarded()) {
      d.errors.push_back(path.string() + ": not valid JSON");
      continue;
    }
    parseDescriptionFile(file, path.filename().string(), d);
  }
  // One output, one entry.
  std::map<std::string, std::string> seen;
  for (const auto& job : d.jobs) {
    auto [it, fresh] = seen.emplace(job.out, job.origin);
    if (!fresh) d.errors.push_back(job.origin + ": \"" + job.out + "\" is also made by " + it->second);
  }
  return d;
}

}  // namespace contentgen
