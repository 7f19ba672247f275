// The record serialiser against fixtures written byte by byte from the published format
// (nrbf_fixtures.h).
#include "engine/nrbf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/random.h"
#include "tests/engine/nrbf_fixtures.h"

namespace n = engine::nrbf;
using namespace nrbf_fixtures;

namespace {

// Find's result is dereferenced unchecked and std::get throws if the member holds another type, so
// use this only for names the graph is known to have. The returned reference points into g, which
// must outlive it.
const n::IntArray& Ints(const n::ClassObject& g, const char* name) {
  return std::get<n::IntArray>(g.Find(name)->value);
}

TEST(NrbfTest, ARecordGraphReadsFieldForFieldAndIsWrittenByteForByte) {
  // Any library name reads; ours is written.
  for (const std::string& library : {std::string("Assembly-Other, Version=0.0.0.0"), kOurLibrary}) {
    SCOPED_TRACE(library);
    const std::string fixture = DataSetFixture(library);
    n::ClassObject g;
    std::string error;
    ASSERT_TRUE(n::Read(fixture, g, error)) << error;
    EXPECT_EQ(g.className, "DataSet");
    EXPECT_EQ(g.libraryName, library);
    ASSERT_EQ(g.members.size(), 6u);
    // Each array starts at a different value (1000, -50, and k * 100 for row k of skins), so
    // swapped references or rows show up as a mismatch.
    EXPECT_EQ(Ints(g, "clear"), Seq(100, 1000));
    EXPECT_EQ(Ints(g, "currentSkins"), Seq(100, -50));
    const auto& skins = std::get<n::JaggedArray>(g.Find("skins")->value);
    ASSERT_TRUE(skins);
    ASSERT_EQ(skins->size(), 100u);
    for (int32_t k = 0; k < 100; ++k) EXPECT_EQ((*skins)[k], Seq(100, k * 100)) << k;
    EXPECT_EQ(std::get<int32_t>(g.Find("skinCoin")->value), -7);
    EXPECT_FALSE(std::get<bool>(g.Find("firstSave")->value));
    EXPECT_TRUE(std::get<bool>(g.Find("saveState")->value));
    if (library == kOurLibrary) {
      // Byte equality also pins the ids and record order: class 1, library 2, member arrays 3 to
      // 5, then the inner arrays 6 to 105.
      EXPECT_EQ(n::Write(g), fixture);
    }
  }
  const std::string mastery = MasteryFixture(kOurLibrary);
  n::ClassObject m;
  std::string error;
  ASSERT_TRUE(n::Read(mastery, m, error)) << error;
  EXPECT_EQ(m.className, "Mastery");
  EXPECT_EQ(Ints(m, "mastery"), Seq(100, 7, 3));
  // The four bytes of 0x1234567 all differ (67 45 23 01 in the stream), so a wrong byte order
  // can't go unnoticed.
  EXPECT_EQ(std::get<int32_t>(m.Find("point")->value), 0x1234567);
  EXPECT_EQ(Ints(m, "maxMastery"), Seq(100, -1, -1));
  EXPECT_EQ(n::Write(m), mastery);
}

TEST(NrbfTest, TheReaderTakesInlineArraysBackwardReferencesAndRunsOfNulls) {
  Bytes f;
  f.Header(9);
  // The arrays come first; the class refers back to them; the library comes last but one.
  f.Ints(4, {5, 6});
  // Library id 77 is named here before its record appears, so the reader can't insist on knowing a
  // library when it meets the class.
  f.U8(5).I32(9).Lps("R").I32(3).Lps("a").Lps("j").Lps("n");
  f.U8(7).U8(3).U8(7).U8(8).Lps("System.Int32[][]").U8(8).I32(77);
  f.Ref(4);
  // An array of arrays inline: one array inline, a run of 3 nulls (ObjectNullMultiple256), a
  // run of 300 (ObjectNullMultiple), a single null (ObjectNull).
  f.U8(7).I32(5).U8(0).I32(1).I32(305).U8(7).U8(8);
  f.Ints(6, {1});
  // The runs must fill the declared length exactly: 1 array + 3 + 300 + 1 nulls = 305 elements.
  // Type 13 carries its count in one byte, type 14 in four.
  f.U8(13).U8(3).U8(14).I32(300).U8(10);
  f.U8(10);  // member n: null
  f.Library(77, "x");
  f.End();
  n::ClassObject g;
  std::string error;
  ASSERT_TRUE(n::Read(f.b, g, error)) << error;
  EXPECT_EQ(Ints(g, "a"), (std::vector<int32_t>{5, 6}));
  // A null array member is still found by name and keeps its array type; it just holds no vector.
  EXPECT_FALSE(Ints(g, "n"));
  const auto& j = std::get<n::JaggedArray>(g.Find("j")->value);
  ASSERT_EQ(j->size(), 305u);
  EXPECT_EQ((*j)[0], std::vector<int32_t>{1});
  for (size_t i = 1; i < 305; ++i) EXPECT_FALSE((*j)[i]) << i;

  // What we write of such a graph reads back the same.
  n::ClassObject again;
  // Compared by value, not by bytes, because the input's order and inline arrays are not the
  // layout of the fixtures that Write reproduces.
  ASSERT_TRUE(n::Read(n::Write(g), again, error)) << error;
  EXPECT_EQ(std::get<n::JaggedArray>(again.Find("j")->value), j);
  EXPECT_FALSE(Ints(again, "n"));
}

// Replaces the bytes at `at` of `s` by `with`.
std::string Patch(std::string s, size_t at, const std::string& with) {
  // The length stays the same unless `with` runs past the end; then the string grows. `at` must
  // not exceed the size, or replace throws.
  return s.replace(at, with.size(), with);
}

TEST(NrbfTest, DamagedGraphsAreRefusedWithAReason) {
  const std::string good = MasteryFixture(kOurLibrary);
  // Offsets in the mastery fixture: header 17 bytes, library 5 + 1 + 31 = 37 (ends at 54).
  const size_t classAt = 54;
  // Type, id, "Mastery", member count, three names, three type bytes, three primitive types,
  // library id: 52 bytes, so the values start at 106. The first array is then at 120 and the
  // second at 530.
  const size_t valuesAt = classAt + 1 + 4 + 8 + 4 + 8 + 6 + 11 + 3 + 3 + 4;
  const size_t firstArrayAt = valuesAt + 5 + 4 + 5;
  const size_t secondArrayAt = firstArrayAt + 10 + 400;
  // Checks that each offset lands on a record type byte, since after a change to the fixture the
  // patches below would damage other fields.
  ASSERT_EQ(static_cast<uint8_t>(good[classAt]), 5);
  ASSERT_EQ(static_cast<uint8_t>(good[valuesAt]), 9);
  ASSERT_EQ(static_cast<uint8_t>(good[firstArrayAt]), 15);
  ASSERT_EQ(static_cast<uint8_t>(good[secondArrayAt]), 15);

  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"no header", Patch(good, 0, "\x01"), "header"},
      {"another version", Patch(good, 9, Bytes().I32(2).b), "version"},
      {"unknown record", Patch(good, secondArrayAt, "\x16"), "record type 22"},
      {"unsupported record", Patch(good, secondArrayAt, "\x01"), "record type 1"},
      {"array length past the end", Patch(good, firstArrayAt + 5, Bytes().I32(0x7fffffff).b),
       "past the end"},
      {"negative array length", Patch(good, firstArrayAt + 5, Bytes().I32(-1).b), "negative"},
      {"string length past the end", Patch(good, 22, "\xff\xff\xff\x7f"), "past the end"},
      {"unresolved id", Patch(good, valuesAt + 1, Bytes().I32(99).b), "unresolved id 99"},
      {"repeated id", Patch(good, secondArrayAt + 1, Bytes().I32(3).b), "used twice"},
      {"one array referred to twice", Patch(good, valuesAt + 10, Bytes().I32(3).b), "second time"},
      {"unresolved library", Patch(good, valuesAt - 4, Bytes().I32(5).b), "library id 5"},
      {"unresolved root", Patch(good, 1, Bytes().I32(8).b), "root id 8"},
      {"root not a class", Patch(good, 1, Bytes().I32(3).b), "not a class"},
      {"member of an unsupported type", Patch(good, valuesAt - 10, "\x01"), "unsupported type"},
      {"unsupported primitive", Patch(good, valuesAt - 7, "\x06"), "primitive type 6"},
      {"array of another primitive", Patch(good, firstArrayAt + 9, "\x06"), "array type"},
      {"reference to a record of the wrong kind", Patch(good, valuesAt + 1, Bytes().I32(1).b),
       "wrong kind"},
      {"no message end", good.substr(0, good.size() - 1), "ends early"},
      {"trailing bytes", good + "\x0b", "after the message end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    n::ClassObject g;
    std::string error;
    EXPECT_FALSE(n::Read(c.bytes, g, error));
    // Matching the reason proves that the intended check refused the input, not an earlier one
    // tripped by the same patch.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // Cut at every point.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    n::ClassObject g;
    std::string error;
    EXPECT_FALSE(n::Read(good.substr(0, cut), g, error)) << cut;
  }
}

TEST(NrbfTest, SeededMutationsNeverCrashTheReader) {
  const std::string seeds[] = {DataSetFixture(kOurLibrary), MasteryFixture(kOurLibrary)};
  // The fixed seed repeats the same mutations on each run of a build.
  engine::Random random(20261227);
  int read = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string b = seeds[round % 2];
    const int edits = random.Range(1, 6);
    for (int e = 0; e < edits; ++e) {
      // Range excludes its top, so `at` is a valid index as long as b isn't empty.
      const auto at = static_cast<size_t>(random.Range(0, static_cast<int32_t>(b.size())));
      switch (random.Range(0, 4)) {
        case 0:
          b[at] = static_cast<char>(random.Range(0, 256));
          break;
        case 1:
          b.erase(at, static_cast<size_t>(random.Range(1, 64)));
          break;
        case 2:
          b.insert(at, std::string(static_cast<size_t>(random.Range(1, 8)),
                                   static_cast<char>(random.Range(0, 256))));
          break;
        default:
          // Within the last three bytes this lengthens b: at size - 1 it adds three.
          b = Patch(b, at, Bytes().I32(random.Range(INT32_MIN, INT32_MAX)).b);
          break;
      }
      // Stops editing because no index is left; the empty input still goes to the reader.
      if (b.empty()) break;
    }
    n::ClassObject g;
    std::string error;
    // Success is allowed, as an edit inside an array's values leaves a valid graph. A refusal must
    // give a reason.
    if (n::Read(b, g, error)) {
      ++read;
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  EXPECT_LT(read, 3000);
}

}  // namespace
