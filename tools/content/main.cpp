// contentgen: makes the placeholder media of the content tree from the
// description. Run by the build (target "content"); see docs/content-format.md.
#include <cstdlib>
#include <iostream>
#include <string>

#include "content_update.h"

namespace {

void usage() {
  std::cout << "usage: contentgen --description DIR --source DIR --out DIR --stamps FILE --work DIR --font FILE\n"
               "                  [--espeak PROG] [--sox PROG] [--lame PROG] [-j N] [--force]\n";
}

}  // namespace

int main(int argc, char** argv) {
  contentgen::UpdateConfig cfg;
  cfg.log = [](const std::string& line) { std::cerr << line << "\n"; };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::cerr << "[contentgen] - Error: " << a << " needs a value\n";
        std::exit(2);
      }
      into = argv[++i];
    };
    std::string jobs;
    if (a == "--description") value(cfg.description);
    else if (a == "--source") value(cfg.source);
    else if (a == "--out") value(cfg.out);
    else if (a == "--stamps") value(cfg.stamps);
    else if (a == "--work") value(cfg.work);
    else if (a == "--font") value(cfg.font);
    else if (a == "--espeak") value(cfg.tools.espeak);
    else if (a == "--sox") value(cfg.tools.sox);
    else if (a == "--lame") value(cfg.tools.lame);
    else if (a == "--force") cfg.force = true;
    else if (a == "-j") {
      value(jobs);
      cfg.jobs = std::atoi(jobs.c_str());
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::cerr << "[contentgen] - Error: unknown option " << a << "\n";
      usage();
      return 2;
    }
  }
  if (cfg.description.empty() || cfg.source.empty() || cfg.out.empty() || cfg.stamps.empty() || cfg.work.empty() ||
      cfg.font.empty()) {
    usage();
    return 2;
  }
  return contentgen::updateContent(cfg).ok ? 0 : 1;
}
