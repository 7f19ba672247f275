#include "meta/data_set.h"

#include "engine/random.h"

namespace meta {

namespace {

bool InRange(const core::MaskedArray& a, int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < a.size();
}

// `n` elements, each masked 0.
core::MaskedArray Zeros(int32_t n) {
  core::MaskedArray a(static_cast<size_t>(n));
  a.ClearAll();
  return a;
}

}  // namespace

void DataSet::ResetData(engine::Random& random) {
  SetSkinCoin(0);
  skins.assign(static_cast<size_t>(kSkinKinds), Zeros(kSkinIndices));
  currentSkins = Zeros(kSkinKinds);
  clear = Zeros(kClears);
  for (auto& kind : skins) kind.Set(static_cast<size_t>(kStampIndex), random.Range(1, 10000));
}

void DataSet::SetClear(int32_t index, int32_t value) {
  if (InRange(clear, index)) clear.Set(static_cast<size_t>(index), value);
}

int32_t DataSet::GetClear(int32_t index) const {
  return InRange(clear, index) ? clear.Get(static_cast<size_t>(index)) : 0;
}

bool DataSet::HoldsSkin(int32_t kind, int32_t index) const {
  return kind >= 0 && static_cast<size_t>(kind) < skins.size() &&
         InRange(skins[static_cast<size_t>(kind)], index);
}

void DataSet::SetSkin(int32_t kind, int32_t index, int32_t value) {
  if (HoldsSkin(kind, index))
    skins[static_cast<size_t>(kind)].Set(static_cast<size_t>(index), value);
}

int32_t DataSet::GetSkin(int32_t kind, int32_t index) const {
  return HoldsSkin(kind, index) ? skins[static_cast<size_t>(kind)].Get(static_cast<size_t>(index))
                                : 0;
}

}  // namespace meta
