// Reading the description: entries become jobs, mistakes become messages
// that name the file and the entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "description.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace contentgen {

namespace {

Description parse(const char* text) {
  Description d;
  parseDescriptionFile(json::parse(text), "test.json", d);
  return d;
}

std::string allErrors(const Description& d) {
  std::string s;
  for (const auto& e : d.errors) s += e + "\n";
  return s;
}

}  // namespace

TEST(ContentDescription, EntriesBecomeJobs) {
  Description d = parse(R"({
    "defaults": {"sounds": {"volume": 0.25}},
    "images": [{"out": "a/pic.jpg", "size": [30, 20], "background": "#102030", "shape": "star"}],
    "sounds": [{"out": "s/tap.mp3", "recipe": "tone", "freq": "A5", "to": 1000, "duration": 0.1},
               {"out": "s/tune.mp3", "recipe": "melody", "parts": ["C5 D5:2", "C3:3"], "volume": 1}],
    "files": [{"out": "x/data.json", "json": {"a": 1}}],
    "speech": [{"out": "speech/{lang}/hi.mp3", "speed": 120,
                "texts": {"en": "Hi", "es": "Hola", "la": "Hola", "de": "Hallo", "fr": "Salut",
                          "it": "Ciao", "pt": "Olá", "ru": "Привет"}}]
  })");
  ASSERT_TRUE(d.errors.empty()) << allErrors(d);
  ASSERT_EQ(d.jobs.size(), 4u + 8u);

  const auto& img = std::get<ImageSpec>(d.jobs[0].spec);
  EXPECT_TRUE(img.jpeg);
  EXPECT_EQ(img.width, 30);
  EXPECT_EQ(img.shape.kind, ShapeKind::Star);
  EXPECT_EQ(img.label, "pic");  // the file's name when no label is given

  const auto& tone = std::get<SoundSpec>(d.jobs[9].spec);  // images, speech, sounds, files
  EXPECT_NEAR(tone.freq, 880, 0.01);
  EXPECT_EQ(tone.freqTo, 1000);
  EXPECT_EQ(tone.volume, 0.25);  // from the defaults
  const auto& tune = std::get<SoundSpec>(d.jobs[10].spec);
  EXPECT_EQ(tune.parts.size(), 2u);
  EXPECT_EQ(tune.volume, 1);  // the entry wins over the defaults

  std::map<std::string, std::string> voices;
  for (const auto& job : d.jobs)
    if (auto* s = std::get_if<SpeechSpec>(&job.spec)) {
      voices[s->lang] = s->voice;
      EXPECT_EQ(job.out, "speech/" + s->lang + "/hi.mp3");
      EXPECT_EQ(s->speed, 120);
    }
  EXPECT_EQ(voices.size(), 8u);
  EXPECT_EQ(voices["la"], "es-419");
  EXPECT_EQ(voices["pt"], "pt");

  // The hash follows the entry, not its position.
  Description again = parse(R"({"images": [{"size": [30, 20], "out": "a/pic.jpg", "shape": "star", "background": "#102030"}]})");
  EXPECT_EQ(again.jobs.at(0).hash, d.jobs[0].hash);
  Description other = parse(R"({"images": [{"size": [31, 20], "out": "a/pic.jpg", "shape": "star", "background": "#102030"}]})");
  EXPECT_NE(other.jobs.at(0).hash, d.jobs[0].hash);
}

TEST(ContentDescription, MistakesAreReportedWithTheirEntry) {
  struct Case { const char* text; const char* says; };
  const Case cases[] = {
      {R"({"images": [{"out": "a.png", "size": [10, 10], "colour": "#fff"}]})", "unknown key \"colour\""},
      {R"({"images": [{"out": "a.png", "size": [10, 10], "shape": "blob"}]})", "unknown shape kind \"blob\""},
      {R"({"images": [{"out": "a.png", "size": [10, 10], "shape": {"kind": "star", "points": 2}}]})", "\"points\""},
      {R"({"images": [{"out": "a.png", "size": [0, 10]}]})", "width and height"},
      {R"({"images": [{"out": "a.gif", "size": [10, 10]}]})", ".png, .jpg or .jpeg"},
      {R"({"images": [{"out": "../a.png", "size": [10, 10]}]})", "'..'"},
      {R"({"images": [{"out": "/a.png", "size": [10, 10]}]})", "relative path"},
      {R"({"images": [{"out": "a.jpg", "size": [10, 10]}]})", "JPEG has no transparency"},
      {R"({"images": [{"out": "a.png", "size": [10, 10], "background": "blue"}]})", "\"background\" must be a colour"},
      {R"({"speech": [{"out": "s/a.mp3", "texts": {"en": "x"}, "languages": ["en"]}]})", "must contain {lang}"},
      {R"({"speech": [{"out": "s/{lang}/a.mp3", "texts": {"en": "x"}}]})", "no text for language \"es\""},
      {R"({"speech": [{"out": "s/{lang}/a.mp3", "texts": {"xx": "x"}, "languages": ["xx"]}]})", "no espeak-ng voice"},
      {R"({"speech": [{"out": "s/{lang}/a.mp3", "texts": {"de": "x"}, "languages": ["en"]}]})", "not among the languages"},
      {R"({"sounds": [{"out": "a.mp3", "recipe": "drum"}]})", "unknown \"recipe\" \"drum\""},
      {R"({"sounds": [{"out": "a.mp3", "recipe": "tone", "wave": "noisy"}]})", "unknown \"wave\""},
      {R"({"sounds": [{"out": "a.mp3", "recipe": "tone", "freq": "Q4"}]})", "\"freq\" must be a note"},
      {R"({"sounds": [{"out": "a.mp3", "recipe": "melody", "notes": "C4 Z9"}]})", "bad note 'Z9'"},
      {R"({"sounds": [{"out": "a.mp3", "recipe": "noise", "wave": "sine"}]})", "unknown key \"wave\""},
      {R"({"sounds": [{"out": "a.wav", "recipe": "tone"}]})", "must end in .mp3"},
      {R"({"sounds": [{"out": "a.mp3", "recipe": "tone", "volume": "loud"}]})", "\"volume\" must be a number"},
      {R"({"files": [{"out": "a.txt"}]})", "either \"text\" or \"json\""},
      {R"({"picture": []})", "unknown section \"picture\""},
  };
  for (const auto& c : cases) {
    Description d = parse(c.text);
    ASSERT_FALSE(d.errors.empty()) << c.text;
    EXPECT_NE(d.errors[0].find(c.says), std::string::npos) << d.errors[0];
    EXPECT_EQ(d.errors[0].rfind("test.json", 0), 0u) << d.errors[0];
    EXPECT_TRUE(d.jobs.empty()) << c.text;
  }
  // The entry is named by its place and its output.
  Description d = parse(R"({"images": [{"out": "ok.png", "size": [1, 1]}, {"out": "bad.png", "size": [1, 1], "x": 1}]})");
  ASSERT_EQ(d.errors.size(), 1u);
  EXPECT_EQ(d.errors[0], "test.json: images[1] (bad.png): unknown key \"x\"");
  EXPECT_EQ(d.jobs.size(), 1u);
}

TEST(ContentDescription, FolderReadsEveryFileAndRejectsTwoMakersOfOneOutput) {
  fs::path dir = fs::temp_directory_path() / ("contentgen-desc-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "a.json") << R"({"images": [{"out": "x.png", "size": [2, 2]}]})";
  std::ofstream(dir / "b.json") << "// comments are allowed\n" R"({"files": [{"out": "x.png", "text": "t"}]})";
  std::ofstream(dir / "c.json") << "{ not json";
  std::ofstream(dir / "notes.txt") << "ignored";
  Description d = loadDescription(dir.string());
  fs::remove_all(dir);
  ASSERT_EQ(d.errors.size(), 2u) << allErrors(d);
  EXPECT_NE(d.errors[0].find("c.json: not valid JSON"), std::string::npos);
  EXPECT_NE(d.errors[1].find("\"x.png\" is also made by a.json: images[0]"), std::string::npos) << d.errors[1];
}

}  // namespace contentgen
