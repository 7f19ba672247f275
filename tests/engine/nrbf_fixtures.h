// Fixtures of the record serialiser, written byte by byte from the published format: each
// record is spelled out field by field (record type, ids, lengths, length-prefixed strings,
// type enumerations), never produced by a program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nrbf_fixtures {

// ---- the format's primitives ----
struct Bytes {
  std::string b;
  Bytes& U8(uint8_t v) {
    b.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& I32(int32_t v) {  // little-endian
    const auto u = static_cast<uint32_t>(v);
    return U8(u & 0xff).U8((u >> 8) & 0xff).U8((u >> 16) & 0xff).U8(u >> 24);
  }
  // A length-prefixed string: the length in 7-bit groups, low group first, high bit = more.
  Bytes& Lps(const std::string& s) {
    size_t len = s.size();
    do {
      uint8_t g = len & 0x7f;
      len >>= 7;
      U8(len ? (g | 0x80) : g);
    } while (len);
    b += s;
    return *this;
  }
  // SerializationHeaderRecord: type 0, RootId, HeaderId, MajorVersion 1, MinorVersion 0.
  Bytes& Header(int32_t root) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  // BinaryLibrary: type 12, LibraryId, LibraryName.
  Bytes& Library(int32_t id, const std::string& name) { return U8(12).I32(id).Lps(name); }
  // MemberReference: type 9, IdRef.
  Bytes& Ref(int32_t id) { return U8(9).I32(id); }
  // ArraySinglePrimitive: type 15, ObjectId, Length, PrimitiveType 8 (Int32), the values.
  Bytes& Ints(int32_t id, const std::vector<int32_t>& v) {
    U8(15).I32(id).I32(static_cast<int32_t>(v.size())).U8(8);
    for (int32_t x : v) I32(x);
    return *this;
  }
  Bytes& End() { return U8(11); }
};

inline std::vector<int32_t> Seq(int32_t n, int32_t from, int32_t step = 1) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(from + i * step);
  return v;
}

const std::string kOurLibrary = "randef.records, Version=1.0.0.0";

// The record graph with clear, skins (100 x 100), currentSkins, skinCoin, firstSave and
// saveState, laid out as a breadth-first writer lays it out.
inline std::string DataSetFixture(const std::string& library, int32_t coin = -7) {
  Bytes f;
  f.Header(1).Library(2, library);
  // ClassWithMembersAndTypes: type 5; ClassInfo (ObjectId, Name, MemberCount, MemberNames);
  // MemberTypeInfo (BinaryTypeEnums, then AdditionalInfos); LibraryId.
  f.U8(5).I32(1).Lps("DataSet").I32(6);
  for (const char* m : {"clear", "skins", "currentSkins", "skinCoin", "firstSave", "saveState"})
    f.Lps(m);
  f.U8(7).U8(3).U8(7).U8(0).U8(0).U8(
      0);  // PrimitiveArray, SystemClass, PrimitiveArray, 3 x Primitive
  f.U8(8).Lps("System.Int32[][]").U8(8).U8(8).U8(1).U8(1);  // Int32, class name, Int32, Int32,
                                                            // Boolean, Boolean
  f.I32(2);
  // Member values: three references, then the inline primitives.
  f.Ref(3).Ref(4).Ref(5).I32(coin).U8(0).U8(1);
  f.Ints(3, Seq(100, 1000));
  // BinaryArray: type 7, ObjectId, BinaryArrayType 1 (Jagged), Rank 1, Lengths, TypeEnum 7
  // (PrimitiveArray), AdditionalTypeInfo 8 (Int32); then its elements.
  f.U8(7).I32(4).U8(1).I32(1).I32(100).U8(7).U8(8);
  for (int32_t k = 0; k < 100; ++k) f.Ref(6 + k);
  f.Ints(5, Seq(100, -50));
  for (int32_t k = 0; k < 100; ++k) f.Ints(6 + k, Seq(100, k * 100));
  f.End();
  return f.b;
}

// The mastery graph: mastery (100), point, maxMastery (100).
inline std::string MasteryFixture(const std::string& library) {
  Bytes f;
  f.Header(1).Library(2, library);
  f.U8(5).I32(1).Lps("Mastery").I32(3).Lps("mastery").Lps("point").Lps("maxMastery");
  f.U8(7).U8(0).U8(7).U8(8).U8(8).U8(8).I32(2);
  f.Ref(3).I32(0x1234567).Ref(4);
  f.Ints(3, Seq(100, 7, 3));
  f.Ints(4, Seq(100, -1, -1));
  f.End();
  return f.b;
}

}  // namespace nrbf_fixtures
