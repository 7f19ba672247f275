// The cloud text of the player record, and every road of the splash's cloud operation.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/app.h"
#include "engine/random.h"
#include "tests/meta/record_fixture.h"

namespace fs = std::filesystem;

namespace {

// The low byte is written first by hand, so the result is little-endian whatever the byte order of
// the machine running the test.
std::string Utf16(const std::u16string& t) {
  std::string b;
  for (char16_t c : t) {
    b.push_back(static_cast<char>(c & 0xff));
    b.push_back(static_cast<char>(c >> 8));
  }
  return b;
}

// Widens each char to one code unit, which is right for ASCII only; it is used here for the digits
// of a number.
std::u16string Ascii(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

std::u16string Repeat(const std::u16string& s, int n) {
  std::u16string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Compares the values through the getters, not the texts, so a mistake made alike in writing and
// reading cannot hide.
void ExpectSameValues(const meta::DataSet& a, const meta::DataSet& b) {
  EXPECT_EQ(a.SkinCoin(), b.SkinCoin());
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(a.GetClear(i), b.GetClear(i)) << i;
    EXPECT_EQ(a.GetCurrentSkin(i), b.GetCurrentSkin(i)) << i;
    // A fatal check, because 10,000 entries could otherwise flood the output. It leaves this
    // helper only; the calling test goes on.
    for (int j = 0; j < 100; ++j) ASSERT_EQ(a.GetSkin(i, j), b.GetSkin(i, j)) << i << "," << j;
  }
}

TEST(CloudTextTest, AFreshRecordsTextIsExactlyTheListsBetweenTheMarkers) {
  const meta::DataSet d = FreshRecord();
  // The layout is the coin count, then the clear, skin and current-skin lists, each introduced by
  // its marker, then the end marker. Each list value is followed by a space, the last one
  // included, while the coin count runs straight into its marker.
  std::u16string expected = u"0\uD074\uB824" + Repeat(u"0 ", 100) + u"\uC2A4\uD0A8";
  // In a fresh record the first 99 entries of each skin row are zero, but entry 99 is not a
  // constant, so it is taken from the record itself.
  for (int k = 0; k < 100; ++k)
    expected += Repeat(u"0 ", 99) + Ascii(std::to_string(d.GetSkin(k, 99))) + u" ";
  expected += u"\uD604\uC7AC" + Repeat(u"0 ", 100) + u"\uB05D";
  EXPECT_EQ(d.CloudText(), Utf16(expected));  // little-endian, no byte-order mark

  // The text is read into a record made with another argument, so that equality has to come from
  // the parse.
  meta::DataSet other = FreshRecord(9);
  std::string error;
  ASSERT_TRUE(other.ParseCloudText(d.CloudText(), error)) << error;
  ExpectSameValues(other, d);
}

TEST(CloudTextTest, NegativeAndExtremeValuesReadBackAndShortListsKeepTheRest) {
  meta::DataSet d = FreshRecord();
  d.SetSkinCoin(-5);
  // The smallest value has no positive counterpart in 32 bits, so a reader that collects the
  // digits first and negates afterwards would overflow on it.
  d.SetClear(3, INT32_MIN);
  d.SetClear(99, 61);
  d.SetSkin(0, 0, 6636);
  // Entry 98 of the last row is the last but one of the 10,000 values, so the position within the
  // long list is tested as well.
  d.SetSkin(99, 98, INT32_MAX);
  d.SetCurrentSkin(0, -1);
  meta::DataSet back = FreshRecord(11);
  std::string error;
  ASSERT_TRUE(back.ParseCloudText(d.CloudText(), error)) << error;
  ExpectSameValues(back, d);

  // A list may hold fewer values than its array.
  meta::DataSet shortLists = FreshRecord(12);
  // A copy taken before the parse, since the entries beyond the short lists must keep exactly
  // these values.
  const meta::DataSet before = shortLists;
  ASSERT_TRUE(shortLists.ParseCloudText(Utf16(u"7\uD074\uB824"
                                              u"1 -2 \uC2A4\uD0A8"
                                              u"3 \uD604\uC7AC"
                                              u"4 \uB05D"),
                                        error))
      << error;
  EXPECT_EQ(shortLists.SkinCoin(), 7);
  EXPECT_EQ(shortLists.GetClear(0), 1);
  EXPECT_EQ(shortLists.GetClear(1), -2);
  // The clear list held two values, 1 and -2, so index 2 is the first entry the parse must leave
  // alone.
  EXPECT_EQ(shortLists.GetClear(2), before.GetClear(2));
  EXPECT_EQ(shortLists.GetSkin(0, 0), 3);
  // The skin list is one flat run that fills row 0 first. Its single value goes to entry 0, and
  // the rest of the row stays.
  EXPECT_EQ(shortLists.GetSkin(0, 99), before.GetSkin(0, 99));
  EXPECT_EQ(shortLists.GetCurrentSkin(0), 4);
}

// The text of a record with the clear list replaced by `clear`.
std::u16string WithClear(const std::u16string& clear) {
  // Everything but the clear list is well formed, so a refusal can be traced to that list. The
  // argument must bring its own closing space: "1 " is valid, "1 2" is not.
  return u"0\uD074\uB824" + clear +
         u"\uC2A4\uD0A8"
         u"1 \uD604\uC7AC"
         u"2 \uB05D";
}

TEST(CloudTextTest, AMalformedTextLeavesTheRecordAndItsFileByteIdentical) {
  struct Case {
    const char* name;
    std::string bytes;
    // A fragment that the error must contain. Values are counted from zero, so in "1 x " the
    // letter is value 1, and in "- " the lone minus is value 0.
    const char* reason;
  };
  const Case cases[] = {
      {"an odd byte count", Utf16(WithClear(u"1 ")) + "x", "odd"},
      {"an oversize text", Utf16(WithClear(u"1 ") + std::u16string(300000, u' ')), "bytes"},
      {"no clear marker",
       Utf16(u"0 1 \uC2A4\uD0A8"
             u"1 \uD604\uC7AC"
             u"2 \uB05D"),
       "clear marker"},
      {"no skin marker",
       Utf16(u"0\uD074\uB824"
             u"1 \uD604\uC7AC"
             u"2 \uB05D"),
       "skin marker"},
      {"no current-skin marker",
       Utf16(u"0\uD074\uB824"
             u"1 \uC2A4\uD0A8"
             u"2 \uB05D"),
       "current-skin marker"},
      {"no end marker",
       Utf16(u"0\uD074\uB824"
             u"1 \uC2A4\uD0A8"
             u"1 \uD604\uC7AC"
             u"2 "),
       "end marker"},
      {"no coin count", Utf16(WithClear(u"1 ").substr(1)), "coin"},
      {"a plus sign", Utf16(u"+" + WithClear(u"1 ")), "coin"},
      {"an empty list", Utf16(WithClear(u"")), "empty"},
      {"a list not ended by a space", Utf16(WithClear(u"1 2")), "not ended"},
      {"two spaces", Utf16(WithClear(u"1  2 ")), "value 1"},
      {"a letter", Utf16(WithClear(u"1 x ")), "value 1"},
      {"a lone minus", Utf16(WithClear(u"- ")), "value 0"},
      {"beyond 32 bits", Utf16(WithClear(u"2147483648 ")), "32-bit"},
      {"below 32 bits", Utf16(WithClear(u"-2147483649 ")), "32-bit"},
      {"more values than the array", Utf16(WithClear(Repeat(u"1 ", 101))), "more than 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a world of its own, so files and menu counts do not carry over.
    RecordWorld w;
    meta::DataSet fresh;
    fresh.LoadData(*w.e);
    auto d = w.g().data;
    // A saved coin count of 8 gives the comparison a file and a value that a reset record would
    // not have.
    d->SetSkinCoin(8);
    ASSERT_TRUE(d->SaveData(*w.e));
    const std::string file = w.RecordBytes();
    const std::string text = d->CloudText();
    std::string error;
    // The direct parse works on a copy, so the record itself is still untouched when the same
    // bytes arrive through the read's answer.
    meta::DataSet probe = *d;
    EXPECT_FALSE(probe.ParseCloudText(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // Through the read's answer: nothing changes, the menu follows.
    d->OnSavedGameDataRead(*w.e, engine::SavedGameStatus::Success, c.bytes);
    // The menu is counted after one more frame, in which the scene change requested by the answer
    // can take place.
    w.e->StepFixed(1);
    EXPECT_EQ(d->CloudText(), text);
    EXPECT_EQ(w.RecordBytes(), file);
    // The mark has to survive a refused text: it is what makes the next start download again
    // instead of uploading over the cloud.
    EXPECT_TRUE(d->unreconciled());
    EXPECT_EQ(w.MenuLoads(), 1);
  }
}

TEST(CloudTextTest, SeededMutationsEitherParseOrChangeNothing) {
  const std::string good = FreshRecord(3).CloudText();
  // A fixed seed makes the 400 rounds repeatable, so a failing mutation can be reproduced.
  engine::Random random(99);
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    std::string b = good;
    // The upper bound of Range is excluded, so a round makes one to three edits. The loop stops on
    // an empty text, which has no position left to pick.
    for (int e = random.Range(1, 4); e > 0 && !b.empty(); --e) {
      const auto at = static_cast<size_t>(random.Range(0, static_cast<int32_t>(b.size())));
      switch (random.Range(0, 3)) {
        case 0:
          b[at] = static_cast<char>(random.Range(0, 256));
          break;
        case 1:
          // Removes one to eight bytes, fewer at the end of the text. An odd number shifts the
          // pairing of bytes into code units.
          b.erase(at, static_cast<size_t>(random.Range(1, 9)));
          break;
        default:
          // Two equal bytes keep the total even, so this mutation gets past the check of the byte
          // count and reaches the parsing proper.
          b.insert(at, 2, static_cast<char>(random.Range(0, 256)));
          break;
      }
    }
    meta::DataSet d = FreshRecord(4);
    const std::string before = d.CloudText();
    std::string error;
    // A mutation may still be well formed, for instance when one digit becomes another. Such a
    // round is accepted without further checks; the promise tested here concerns refusals.
    if (!d.ParseCloudText(b, error)) {
      ++refused;
      ASSERT_EQ(d.CloudText(), before) << error;
    }
  }
  // More than half of the rounds must be refused, or the check inside the loop would have had
  // little to work on.
  EXPECT_GT(refused, 200);
}

// ---- the splash's roads ----

struct Road {
  const char* name;
  // Runs before the splash starts, so it can prepare the local record, the cloud file and the
  // answers of the services.
  std::function<void(RecordWorld&)> setUp;
  // Expected afterwards:
  std::optional<int32_t> coins;  // of the record in memory
  bool fileSaved;                // the local file exists (holding `coins`)
  bool marked;                   // still unreconciled
  // Whether the trace holds an Authenticate call. Both defaults describe the usual road, so only
  // the sign-in failures spell them out.
  bool asksSignIn = true;
  bool authenticated = true;
};

// A record on disk with `coins`, optionally marked unreconciled.
void LocalRecord(RecordWorld& w, int32_t coins, bool marked) {
  // Written through a separate object, so the splash has to find the record on disk as it would at
  // a real start.
  meta::DataSet d;
  d.ResetData(w.e->random());
  d.SetSkinCoin(coins);
  ASSERT_TRUE(d.SaveData(*w.e));
  // The mark is the presence of this file; the roads below compare its existence with
  // unreconciled().
  if (marked) std::ofstream(w.MarkPath()) << "";
}

std::string CloudOf(int32_t coins) {
  meta::DataSet d = FreshRecord(21);
  d.SetSkinCoin(coins);
  d.SetClear(0, 45);
  return d.CloudText();
}

TEST(SplashTest, EveryRoadOfTheCloudOperationLoadsTheMenuOnce) {
  const Road roads[] = {
      {"first start downloads", [](RecordWorld& w) { w.PutCloud(CloudOf(42)); }, 42, true, false},
      {"first start with an empty saved game", [](RecordWorld&) {}, 0, true, false},
      {"a later start uploads",
       [](RecordWorld& w) {
         // The coin counts differ, 9 on disk and 1 in the cloud, so the result tells which side
         // won.
         LocalRecord(w, 9, false);
         w.PutCloud(CloudOf(1), 7777);
       },
       9, true, false},
      {"an unreconciled record downloads instead",
       [](RecordWorld& w) {
         // The same local record with the mark set: now the cloud's 42 replaces the 9.
         LocalRecord(w, 9, true);
         w.PutCloud(CloudOf(42));
       },
       42, true, false},
      {"a failed open",
       [](RecordWorld& w) {
         // The saved game holds 42 coins, so a result of 0 shows that nothing was taken from it
         // after the failure.
         w.e->config().Set("services.local.open", "fail");
         w.PutCloud(CloudOf(42));
       },
       0, false, true},
      {"a failed read",
       [](RecordWorld& w) {
         w.e->config().Set("services.local.read", "fail");
         w.PutCloud(CloudOf(42));
       },
       0, false, true},
      {"an open that never answers",
       [](RecordWorld& w) { w.e->config().Set("services.local.open", "never"); }, 0, false, true},
      {"a read that never answers",
       [](RecordWorld& w) {
         w.e->config().Set("services.local.read", "never");
         w.PutCloud(CloudOf(42));
       },
       0, false, true},
      {"a failed sign-in saves and waits",
       [](RecordWorld& w) { w.e->config().Set("services.local.signIn", "fail"); }, 0, true, true,
       true, false},
      {"a sign-in that never answers",
       [](RecordWorld& w) { w.e->config().Set("services.local.signIn", "never"); }, 0, true, true,
       true, false},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.name);
    RecordWorld w;
    r.setUp(w);
    // At 30 frames a second this is 15 seconds.
    w.RunSplash(450);  // past every time-out and the two-second wait
    const auto& d = *w.g().data;
    // Exactly one load on each road: a second would mean that an answer and its time-out had both
    // moved on to the menu.
    EXPECT_EQ(w.MenuLoads(), 1);
    EXPECT_EQ(d.SkinCoin(), *r.coins);
    EXPECT_EQ(fs::exists(w.RecordPath()), r.fileSaved);
    // The flag in memory and the mark on disk must agree, otherwise the next start would choose
    // the wrong direction.
    EXPECT_EQ(d.unreconciled(), r.marked);
    EXPECT_EQ(fs::exists(w.MarkPath()), r.marked);
    EXPECT_EQ(w.g().authenticated, r.authenticated);
    EXPECT_EQ(w.Traced("\"call\":\"Authenticate\""), r.asksSignIn);
    if (r.fileSaved) {
      meta::DataSet again;
      again.LoadData(*w.e);
      EXPECT_EQ(w.g().data->SkinCoin(), *r.coins);
    }
  }
}

TEST(SplashTest, AnUploadKeepsTheCloudsPlayedTimeAndWritesTheRecordsText) {
  RecordWorld w;
  LocalRecord(w, 9, false);
  // The played time of 7777 exists in the cloud only, so finding it after the upload proves that
  // it was carried over.
  w.PutCloud(CloudOf(1), 7777);
  w.RunSplash(5);
  const std::string cloud = w.CloudFile();
  // The cloud file is one line of description followed by the raw text. The first line end is the
  // divider; a later byte of the same value belongs to the text.
  const size_t eol = cloud.find('\n');
  ASSERT_NE(eol, std::string::npos);
  EXPECT_NE(cloud.find("\"playedTimeMs\":7777"), std::string::npos) << cloud.substr(0, eol);
  EXPECT_NE(cloud.find("\"description\":\"Saved game at "), std::string::npos);
  EXPECT_EQ(cloud.substr(eol + 1), w.g().data->CloudText());
  EXPECT_EQ(w.MenuLoads(), 1);
  EXPECT_FALSE(w.g().data->firstSave);
}

TEST(SplashTest, OnTheDesktopTheMenuFollowsTwoSecondsLaterWithoutSignIn) {
  RecordWorld w("desktop");
  w.RunSplash(60);  // frames 0 to 59: the game time reaches 1.967 s
  EXPECT_EQ(w.MenuLoads(), 0);
  // The local record is already written while the menu is still pending.
  EXPECT_TRUE(fs::exists(w.RecordPath()));
  w.e->StepFixed(1);  // frame 60, at 2 s
  EXPECT_EQ(w.MenuLoads(), 1);
  EXPECT_TRUE(w.Traced(R"({"f":60,"t":2,"e":"scene","name":"MainMenu"})"));
  EXPECT_FALSE(w.Traced("Authenticate"));
  EXPECT_FALSE(w.g().authenticated);
  EXPECT_EQ(w.e->app().targetFrameRate, 30);
  EXPECT_EQ(w.e->app().sleepTimeout, -1);
}

TEST(SplashTest, DeletingTheSavedGameOpensItAndDeletesIt) {
  RecordWorld w;
  w.PutCloud(CloudOf(42));
  meta::DataSet fresh;
  fresh.LoadData(*w.e);
  // The splash does not run in this test, so the services are activated by hand before the
  // deletion.
  engine::Services(*w.e).Activate({true});
  w.g().data->DeleteGameData(*w.e, "data");
  // The deletion goes through an open whose answer comes later, so the file is still there
  // directly after the call.
  EXPECT_TRUE(fs::exists(w.dir.path / "cloud" / "data"));
  w.e->StepFixed(2);
  EXPECT_FALSE(fs::exists(w.dir.path / "cloud" / "data"));
  EXPECT_EQ(w.MenuLoads(), 0);
}

// Holds the open's answer instead of giving it.
struct HoldingServices : engine::LocalGameServices {
  using LocalGameServices::LocalGameServices;
  // Keeps the callback so that the test can decide when the answer arrives. The other calls behave
  // as in the base class.
  Opened held;
  void OpenSavedGame(const std::string&, Opened answer) override { held = std::move(answer); }
};

TEST(SplashTest, AnAnswerAfterTheTimeOutChangesNothing) {
  RecordWorld w;
  auto services = std::make_unique<HoldingServices>(*w.e);
  // The plain pointer is taken before ownership moves to the engine and is valid only while the
  // engine keeps these services.
  HoldingServices* s = services.get();
  engine::SetGameServices(*w.e, std::move(services));
  w.PutCloud(CloudOf(42));
  // The time-out is bracketed: no menu after 9 seconds, and the menu after 11.
  w.RunSplash(9 * 30);
  EXPECT_EQ(w.MenuLoads(), 0);
  w.e->StepFixed(2 * 30);
  EXPECT_EQ(w.MenuLoads(), 1);  // the open timed out as a failure
  ASSERT_TRUE(s->held);
  engine::SavedGame game;
  game.name = "data";
  // A success is delivered long after the open was given up. It must neither start a read nor load
  // the menu a second time.
  s->held(engine::SavedGameStatus::Success, game);
  w.e->StepFixed(5);
  EXPECT_EQ(w.MenuLoads(), 1);
  EXPECT_FALSE(w.Traced("ReadSavedGame"));
  // The cloud's 42 coins must not reach the record, because the menu is already using it.
  EXPECT_EQ(w.g().data->SkinCoin(), 0);
  EXPECT_TRUE(w.Traced("late answer"));
}

}  // namespace
