// fuzz_arguments.cpp - arbitrary argument vectors through the argument scan.
//
// The input is split at zero bytes into arguments after the program name.
// The scan must agree with a plain restatement of the rules (first "-h"
// wins, a "-f" without a following word ends the scan, the last "-f" path
// is kept, "-v" and "r"/"-r" set their flags) and its path must point at
// the argument after a "-f".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "heartsim_cli.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words = {"heartsim"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty()) words.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  heartsim_options got;
  heartsim_action action = scan_arguments(argc, argv.data(), &got);

  heartsim_action want = HEARTSIM_GENERATE;
  bool verbose = false;
  bool randomize = false;
  int path = -1;
  for (int i = 1; i < argc && want == HEARTSIM_GENERATE; ++i) {
    const std::string& w = words[i];
    if (w == "-h") {
      want = HEARTSIM_HELP;
    } else if (w == "-v") {
      verbose = true;
    } else if (w == "r" || w == "-r") {
      randomize = true;
    } else if (w == "-f") {
      if (i + 1 == argc) {
        want = HEARTSIM_MISSING_FILENAME;
      } else {
        path = ++i;
      }
    }
  }
  if (action != want) std::abort();
  if (want == HEARTSIM_GENERATE) {
    if (got.verbose != verbose || got.randomize != randomize) std::abort();
    if (path < 0 ? got.output_path != nullptr : got.output_path != argv[path]) std::abort();
  }
  return 0;
}
