// The record's cloud text (the saved game's data): it parses into a whole record or changes
// nothing, and a record parsed from it gives the same text back.
#include <string>

#include "engine/random.h"
#include "fuzz_input.h"
#include "meta/data_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Random random(5);
  meta::DataSet d;
  d.ResetData(random);
  const std::string before = d.CloudText();
  std::string error;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!d.ParseCloudText(bytes, error)) {
    if (error.empty() || d.CloudText() != before) std::abort();  // a refusal changes nothing
    return 0;
  }
  const std::string text = d.CloudText();
  engine::Random other(9);
  meta::DataSet e;
  e.ResetData(other);
  if (!e.ParseCloudText(text, error) || e.CloudText() != text) std::abort();
  return 0;
}
