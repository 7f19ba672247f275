// The input script of headless runs: every text either parses or names its faulty line.
#include <string>
#include <vector>

#include "engine/script.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<engine::ScriptAction> actions;
  std::string error;
  bool ok = engine::ParseScript(fuzz::Text(data, size), actions, error);
  if (!ok && error.rfind("line ", 0) != 0) std::abort();  // every error names its line
  if (ok) {
    for (size_t i = 1; i < actions.size(); ++i)
      if (actions[i].frame < actions[i - 1].frame) std::abort();  // played in frame order
  }
  return 0;
}
