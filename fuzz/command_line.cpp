// The command line: the input is the arguments, separated by NUL bytes.
#include <span>
#include <string>
#include <vector>

#include "app/runner.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back().push_back(static_cast<char>(data[i]));
  }
  app::RunOptions options;
  std::string error;
  app::ArgsResult r = app::ParseArgs(std::span<const std::string>(args), options, error);
  if (r == app::ArgsResult::Error && error.empty()) std::abort();  // a refusal says why
  if (r == app::ArgsResult::Run && options.frames < -1) std::abort();
  return 0;
}
