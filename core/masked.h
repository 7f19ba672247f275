// Masked integers: counters, stats and record fields are stored XOR-ed with one fixed mask,
// and every accessor applies it on each read and write. Masked zero is the mask itself. A
// value that crosses to the other player as stored relies on both using the same mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace core {

// The mask: a fixed constant with its top (sign) bit set, the same on every player.
inline constexpr int32_t kKeyValue = static_cast<int32_t>(0xB5A3C96Du);

class MaskedInt {
 public:
  // A field as the scene data holds it: the plain stored value (0 as stored by default).
  constexpr MaskedInt() = default;
  static constexpr MaskedInt FromStored(int32_t s) {
    MaskedInt m;
    m.stored_ = s;
    return m;
  }
  static constexpr MaskedInt Of(int32_t value) { return FromStored(value ^ kKeyValue); }
  constexpr int32_t Get() const { return stored_ ^ kKeyValue; }
  constexpr void Set(int32_t v) { stored_ = v ^ kKeyValue; }
  constexpr int32_t stored() const { return stored_; }
  constexpr void SetStored(int32_t s) { stored_ = s; }
  // Re-stores the stored value through the setter: masks a plain editor value.
  constexpr void MaskStored() { Set(stored_); }
  constexpr void Clear() { stored_ = kKeyValue; }
  // Wrapping, as 32-bit integer arithmetic does.
  constexpr void Increment() { Set(static_cast<int32_t>(static_cast<uint32_t>(Get()) + 1u)); }
  constexpr void Decrement() { Set(static_cast<int32_t>(static_cast<uint32_t>(Get()) - 1u)); }
  constexpr bool operator==(const MaskedInt&) const = default;

 private:
  int32_t stored_ = 0;
};

// A masked array: masked element by element.
class MaskedArray {
 public:
  MaskedArray() = default;
  // `n` elements, each 0 as stored (reading the mask's own value through the mask).
  explicit MaskedArray(size_t n) : stored_(n, 0) {}
  static MaskedArray FromStored(std::vector<int32_t> s) {
    MaskedArray a;
    a.stored_ = std::move(s);
    return a;
  }
  size_t size() const { return stored_.size(); }
  bool empty() const { return stored_.empty(); }
  int32_t Get(size_t i) const { return stored_[i] ^ kKeyValue; }
  void Set(size_t i, int32_t v) { stored_[i] = v ^ kKeyValue; }
  void Clear(size_t i) { stored_[i] = kKeyValue; }
  void ClearAll() {
    for (auto& s : stored_) s = kKeyValue;
  }
  void Increment(size_t i) { Set(i, static_cast<int32_t>(static_cast<uint32_t>(Get(i)) + 1u)); }
  void Decrement(size_t i) { Set(i, static_cast<int32_t>(static_cast<uint32_t>(Get(i)) - 1u)); }
  const std::vector<int32_t>& stored() const { return stored_; }
  void SetStoredAll(std::vector<int32_t> s) { stored_ = std::move(s); }
  void Resize(size_t n) { stored_.resize(n, 0); }

 private:
  std::vector<int32_t> stored_;
};

// The test for plain template stats. Stats typed into templates are plain numbers; a template
// is masked once, and only while still plain. Because the mask's top bit is set, any plain
// damage of 0 or more reads back negative through the mask: then `damage` and every other
// masked stat given are re-stored through the setter from their stored (plain) values. A
// template already masked reads its true damage (0 or more) and is left alone. Returns
// whether the template was masked now.
template <class... Rest>
bool MaskIfPlain(MaskedInt& damage, Rest&... rest) {
  if (damage.Get() >= 0) return false;
  damage.MaskStored();
  (rest.MaskStored(), ...);
  return true;
}

}  // namespace core
