#pragma once

// The Jinja2 comparison of bench_generate: the same server unit rendered by
// bench/jinja2/render.py (Debian's python3-jinja2) from the model as
// `quorvanc dump` writes it, timed beside our engine on the same module, and
// the two units compared byte for byte.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/modeljson.h"
#include "templates/engine.h"

namespace quorvan::bench {

// Prints both CPU times and the ratio; false when the units differ or the
// script fails (a missing python3-jinja2 only skips the comparison). ours is
// the best CPU time of our runs of macro, measured by the caller in a process
// of its own, as the script measures Jinja2 in its own.
inline bool CompareWithJinja2(const std::filesystem::path& dir, const TTemplateSet& set, const TModule& module,
                              const char* macro, double ours) {
  namespace fs = std::filesystem;
  const fs::path script = fs::path(QUORVAN_JINJA2_DIR) / "render.py";
  const char* python = "/usr/bin/python3";
  if (std::system((std::string(python) + " -c 'import jinja2' 2>/dev/null").c_str()) != 0) {
    std::printf("  Jinja2: skipped (python3-jinja2 is not installed: bash scripts/deps.sh --bench)\n");
    return true;
  }
  const std::string text = RunMacro(set, module, macro);
  std::ofstream(dir / "model.json", std::ios::binary) << DumpModule(module);
  const fs::path theirs = dir / "jinja2.pas";
  const std::string command = std::string(python) + " '" + script.string() + "' '" + (dir / "model.json").string() +
                              "' '" + (dir / "security.txt").string() + "' '" + theirs.string() + "' 3";
  FILE* pipe = popen(command.c_str(), "r");
  double seconds = 0;
  size_t bytes = 0;
  const bool read = pipe && std::fscanf(pipe, "%lf %zu", &seconds, &bytes) == 2;
  const int status = pipe ? pclose(pipe) : -1;
  if (!read || status != 0) {
    std::printf("  Jinja2: %s failed\n", script.string().c_str());
    return false;
  }
  std::ifstream in(theirs, std::ios::binary);
  std::ostringstream rendered;
  rendered << in.rdbuf();
  const bool same = rendered.str() == text;
  std::printf("  %-7s ours %.3f s CPU, Jinja2 %.3f s CPU (%.1f MB): ours %.1fx faster; units %s\n", macro, ours,
              seconds, static_cast<double>(bytes) / 1e6, seconds / ours, same ? "identical" : "DIFFER");
  return same;
}

}  // namespace quorvan::bench
