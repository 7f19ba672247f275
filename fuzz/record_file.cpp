// The player's record file: whatever it holds is read strictly or refused with a reason, and
// a record that was read writes back to a file that reads to the same record.
#include <string>

#include "engine/random.h"
#include "fuzz_input.h"
#include "meta/data_manager.h"
#include "meta/data_set.h"

namespace {
meta::DataSet Fresh() {
  engine::Random random(5);
  meta::DataSet d;
  d.ResetData(random);
  return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::Write(".record", data, size);
  meta::DataSet d = Fresh();
  std::string error;
  meta::ReadStatus status = meta::DataManager::BinaryDeserialize(path, d, error);
  if (status == meta::ReadStatus::Unreadable && error.empty()) std::abort();  // says why
  if (status != meta::ReadStatus::Ok) return 0;
  const std::string again = fuzz::ScratchFile(".again");
  if (!meta::DataManager::BinarySerialize(d, again, error)) std::abort();
  meta::DataSet e = Fresh();
  if (meta::DataManager::BinaryDeserialize(again, e, error) != meta::ReadStatus::Ok) std::abort();
  if (e.CloudText() != d.CloudText()) std::abort();  // the round trip changed a value
  return 0;
}
