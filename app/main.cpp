#include <cstdio>
#include <string>
#include <vector>

#include "shell/options.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  using namespace app::shell;
  ParseResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok()) {
    std::fprintf(stderr, "nubaandfidrel: %s\n%s", parsed.error.c_str(), usage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  if (parsed.options.resources.empty()) parsed.options.resources = NF_DEFAULT_RESOURCES;
  return run(parsed.options);
}
