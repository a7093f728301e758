#include "content_update.h"

#include "drawing_outline.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "description.h"
#include "hash.h"
#include "image_maker.h"
#include "mirror.h"
#include "stamps.h"

namespace fs = std::filesystem;

namespace contentgen {

namespace {

std::string writeText(const std::string& text, const std::string& path) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text;
    f.flush();
    if (!f) return "cannot write " + tmp;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return ec ? "cannot write " + path + ": " + ec.message() : "";
}

std::string makeOne(const Job& job, const UpdateConfig& cfg) {
  fs::path out = fs::path(cfg.out) / job.out;
  std::error_code ec;
  fs::create_directories(out.parent_path(), ec);
  if (ec) return "cannot make " + out.parent_path().string() + ": " + ec.message();
  fs::path work = fs::path(cfg.work) / hashHex(job.out);
  fs::remove_all(work, ec);
  fs::create_directories(work, ec);
  if (ec) return "cannot make " + work.string() + ": " + ec.message();

  std::string err;
  if (auto* img = std::get_if<ImageSpec>(&job.spec)) {
    std::string tmp = out.string() + ".tmp";
    err = makeImage(*img, tmp, cfg.font);
    if (err.empty()) {
      fs::rename(tmp, out, ec);
      if (ec) err = "cannot write " + out.string() + ": " + ec.message();
    }
    if (!err.empty()) fs::remove(tmp, ec);
  } else if (auto* speech = std::get_if<SpeechSpec>(&job.spec)) {
    err = makeSpeech(*speech, out.string(), work.string(), cfg.tools);
  } else if (auto* sound = std::get_if<SoundSpec>(&job.spec)) {
    err = makeSound(*sound, out.string(), work.string(), cfg.tools);
  } else if (auto* file = std::get_if<FileSpec>(&job.spec)) {
    err = writeText(file->text, out.string());
  }
  fs::remove_all(work, ec);
  return err;
}

}  // namespace

UpdateSummary updateContent(const UpdateConfig& cfg) {
  UpdateSummary sum;
  auto log = [&](const std::string& line) {
    if (cfg.log) cfg.log(line);
  };
  auto error = [&](const std::string& what) { log("[contentgen] - Error: " + what); };

  Description d = loadDescription(cfg.description);
  for (const auto& e : d.errors) error(e);
  bool described = d.errors.empty();

  MirrorReport mirror = mirrorHandWritten(cfg.source, cfg.out, fs::path(cfg.description).filename().string());
  for (const auto& e : mirror.errors) error(e);

  Stamps stamps = Stamps::load(cfg.stamps);
  std::vector<const Job*> pending;
  std::set<std::string> wanted;
  sum.total = static_cast<int>(d.jobs.size());
  for (auto& job : d.jobs) {
    // A different font is a different picture.
    if (std::holds_alternative<ImageSpec>(job.spec)) job.hash = hashHex(job.hash + "\n" + cfg.font);
    // Walls drawn from a file of the content tree: the file is part of the stamp.
    if (auto* img = std::get_if<ImageSpec>(&job.spec); img && !img->walls.empty()) {
      std::ifstream in(fs::path(cfg.source) / img->walls);
      std::stringstream text;
      text << in.rdbuf();
      const auto walls = nlohmann::json::parse(text.str(), nullptr, false);
      if (!in || !walls.is_array()) {
        error(job.origin + ": \"" + job.out + "\": the wall file \"" + img->walls + "\" is missing or not a list");
        ++sum.failed;
        continue;
      }
      for (const auto& w : walls) {
        auto num = [&](const char* k) { return w.is_object() && w.contains(k) && w[k].is_number() ? w[k].get<double>() : 0.0; };
        img->bars.push_back({num("x"), num("y"), num("width"), num("height"), num("rotation"), img->wallColour});
      }
      job.hash = hashHex(job.hash + "\n" + text.str());
    }
    // Outlines of a drawing file, likewise part of the stamp.
    if (auto* img = std::get_if<ImageSpec>(&job.spec); img && !img->drawing.empty()) {
      std::ifstream in(fs::path(cfg.source) / img->drawing);
      std::stringstream text;
      text << in.rdbuf();
      const auto bars = drawingOutline(nlohmann::json::parse(text.str(), nullptr, false), img->drawingWidth,
                                       img->drawingColour);
      if (!in || !bars) {
        error(job.origin + ": \"" + job.out + "\": the drawing file \"" + img->drawing + "\" is missing or not a list");
        ++sum.failed;
        continue;
      }
      for (const auto& b : *bars) img->marks.push_back(b);
      job.hash = hashHex(job.hash + "\n" + text.str());
    }
    wanted.insert(job.out);
    if (mirror.files.count(job.out)) {
      error(job.origin + ": \"" + job.out + "\" is also a hand-written file of the content tree");
      ++sum.failed;
      continue;
    }
    std::error_code ec;
    auto it = stamps.outputs.find(job.out);
    bool fresh = !cfg.force && it != stamps.outputs.end() && it->second == job.hash &&
                 fs::is_regular_file(fs::symlink_status(fs::path(cfg.out) / job.out, ec));
    if (fresh) ++sum.upToDate;
    else pending.push_back(&job);
  }

  // Outputs nobody describes any more; only when the description read cleanly,
  // so a file with a typo does not wipe its outputs.
  if (described) {
    for (auto it = stamps.outputs.begin(); it != stamps.outputs.end();) {
      if (wanted.count(it->first)) {
        ++it;
        continue;
      }
      fs::path p = fs::path(cfg.out) / it->first;
      std::error_code ec;
      if (fs::is_regular_file(fs::symlink_status(p, ec))) fs::remove(p, ec);
      ++sum.removed;
      it = stamps.outputs.erase(it);
    }
  }

  if (!pending.empty()) {
    bool images = std::any_of(pending.begin(), pending.end(),
                              [](const Job* j) { return std::holds_alternative<ImageSpec>(j->spec); });
    if (images) {
      TTF_Init();
      IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    std::mutex mutex;
    std::atomic<size_t> next{0};
    auto worker = [&] {
      for (size_t i; (i = next++) < pending.size();) {
        const Job& job = *pending[i];
        std::string err = makeOne(job, cfg);
        std::lock_guard<std::mutex> lock(mutex);
        if (err.empty()) {
          stamps.outputs[job.out] = job.hash;
          ++sum.made;
          log("[contentgen] made " + job.out);
        } else {
          stamps.outputs.erase(job.out);
          std::error_code ec;
          fs::remove(fs::path(cfg.out) / job.out, ec);
          ++sum.failed;
          error(job.origin + ": " + err);
        }
      }
    };
    int hw = static_cast<int>(std::thread::hardware_concurrency());
    int n = cfg.jobs > 0 ? cfg.jobs : std::clamp(hw, 1, 8);
    n = std::min<int>(n, static_cast<int>(pending.size()));
    std::vector<std::thread> threads;
    for (int t = 1; t < n; ++t) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
    if (images) {
      IMG_Quit();
      TTF_Quit();
    }
  }

  std::error_code ec;
  fs::create_directories(fs::path(cfg.stamps).parent_path(), ec);
  bool saved = stamps.save(cfg.stamps);
  if (!saved) error("cannot write " + cfg.stamps);
  fs::remove(cfg.work, ec);  // only when empty

  sum.ok = described && mirror.errors.empty() && sum.failed == 0 && saved;
  log("[contentgen] " + std::to_string(sum.total) + " outputs: " + std::to_string(sum.made) + " made, " +
      std::to_string(sum.upToDate) + " up to date, " + std::to_string(sum.removed) + " removed, " +
      std::to_string(sum.failed) + " failed; " + std::to_string(mirror.files.size()) + " hand-written files");
  return sum;
}

}  // namespace contentgen
