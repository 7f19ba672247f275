// The store-version check: the reading of a page, and the routine against a server on the
// loopback address, polled between frames.
#include "meta/version_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/global.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "tests/engine/http_server.h"

namespace {

using meta::VersionOutcome;
using testing_http::LoopbackServer;

// `head` padded with spaces to `size` bytes.
std::string Padded(std::string head, size_t size = 200) {
  // Only ever lengthens: a head already at or over `size` comes back unchanged. The default of 200
  // leaves room for a whole window after a marker near the front, so a short page fails for its
  // contents and not for its length.
  if (head.size() < size) head.append(size - head.size(), ' ');
  return head;
}

// Each row goes through DecodePage and then ReadStoreVersion, without an engine or a server.
TEST(StoreVersionTest, ATableOfPages) {
  // 15 units long, which the window rows below depend on.
  const std::string marker = "Current Version";
  struct Case {
    const char* what;
    std::string page;
    std::u16string version;  // empty: the page can't be read
  };
  // The window rows work on exact counts. With 100 spaces, "1.2.3" ends 105 units past the marker
  // and is read; with 110 it ends at 115 and is not. Two Hangul syllables after 98 spaces take one
  // unit each, 98 + 2 + 5 = 105, though they are six bytes; two emoji take two each, 98 + 4 + 5 =
  // 107, and push the version out. In the row padded to 120 the count includes the marker itself,
  // 15 + 105, so that is the shortest page of this shape shown to be read.
  const std::vector<Case> cases = {
      {"the version after the marker", Padded(marker + " 1.2.3"), u"1.2.3"},
      {"the smaller candidate decides wherever it stands", Padded(marker + " 2.0.1 1.9.0"),
       u"1.9.0"},
      {"a is ordered as a number", Padded(marker + " 10.0.0 9.9.9"), u"9.9.9"},
      {"found inside a larger number, read from there", Padded(marker + " 11.0.0"), u"1.0.0"},
      {"a two-digit first number gives five units of it", Padded(marker + " 10.1.2"), u"10.1."},
      {"b and c are one digit each", Padded(marker + " 1.10.0 0.1.2"), u""},
      {"its first occurrence", Padded(marker + " 3.4.5 x 3.4.5"), u"3.4.5"},
      {"the second marker", Padded("<script>data:[\"4.0.2\"]"), u"4.0.2"},
      {"the first marker wins over the second", Padded("data:[\"4.0.2\"] " + marker + " 4.0.3"),
       u"4.0.3"},
      {"a version before the marker is not read", Padded("1.2.3 " + marker), u""},
      {"a version past the window is not read", Padded(marker + std::string(110, ' ') + "1.2.3"),
       u""},
      {"a version ending at the window's end is read",
       Padded(marker + std::string(100, ' ') + "1.2.3"), u"1.2.3"},
      {"characters are counted in UTF-16 units",
       Padded(marker + std::string(98, ' ') + "\xea\xb0\x80\xea\xb0\x80" + "1.2.3"), u"1.2.3"},
      {"a character past the basic plane counts twice",
       Padded(marker + std::string(98, ' ') + "\xf0\x9f\x98\x80\xf0\x9f\x98\x80" + "1.2.3"), u""},
      {"fewer than 120 units after the marker", marker + " 1.2.3", u""},
      {"exactly 120 units after the marker", Padded(marker + " 1.2.3", 120), u"1.2.3"},
      {"no marker", Padded("Version 1.2.3"), u""},
      {"no version", Padded(marker + " soon"), u""},
      {"an empty page", "", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const meta::StoreVersion v = meta::ReadStoreVersion(meta::DecodePage(c.page));
    EXPECT_EQ(v.version, c.version);
    // Ties the two fields together: a page that was read carries no error, and one that wasn't
    // must say why. The streamed text shows the reason when the row fails.
    EXPECT_EQ(v.error.empty(), !c.version.empty()) << v.error;
  }
}

// The reader counts in UTF-16 units, so decoding has to give a surrogate pair for a character past
// the basic plane and must not drop or reject malformed bytes.
TEST(StoreVersionTest, DecodingReplacesBadSequences) {
  EXPECT_EQ(meta::DecodePage("a\xea\xb0\x80z"), u"a\uac00z");
  EXPECT_EQ(meta::DecodePage("\xf0\x9f\x98\x80").size(), 2u);
  // In order: a byte that never occurs in UTF-8, an overlong form, an encoded surrogate, a
  // sequence cut short, and a continuation byte with no lead. Only the first unit is compared, so
  // how many replacement characters a sequence yields is left open.
  for (const char* bad : {"\xff", "\xc0\xaf", "\xed\xa0\x80", "\xea\xb0", "\x80"}) {
    const std::u16string d = meta::DecodePage(bad);
    ASSERT_FALSE(d.empty()) << bad;
    EXPECT_EQ(d[0], u'\uFFFD');
  }
}

// The menu's owner of the routine; what the check does to the menu is written to a record
// outside the engine, since a start loads the next scene and the owner goes with it.
class MenuProbe : public engine::Behaviour {
  RANDEF_COMPONENT(MenuProbe, engine::Behaviour)
};

struct MenuRecord {
  std::vector<std::string> calls;
  std::vector<VersionOutcome> outcomes;
  // The emptiness test must come first, as back() on an empty vector is undefined. A call made
  // after "finish" would make this false again.
  bool finished() const { return !calls.empty() && calls.back() == "finish"; }
};

// Each callback holds its own shared_ptr to the record, so the record outlives the probe and the
// routine. The callbacks are matched by position, so their order here must follow the fields of
// VersionCheckMenu.
meta::VersionCheckMenu MenuFor(const std::shared_ptr<MenuRecord>& r) {
  auto note = [r](const char* what) { return [r, what] { r->calls.push_back(what); }; };
  return {note("fade"),  note("skins"),  note("update"),
          note("error"), note("finish"), [r](VersionOutcome o) { r->outcomes.push_back(o); }};
}

struct CheckRun {
  std::vector<std::string> calls;
  std::vector<VersionOutcome> outcomes;
  std::string scene;
  bool offline = false, authenticated = false;
};

// Runs the check on a fresh engine until the menu's closing step, then one more frame.
CheckRun Check(const std::string* url, const std::string& appVersion = "1.2.3",
               const char* timeout = "5") {
  LoopbackServer::NoProxies();
  engine::EngineOptions o;
  o.version = appVersion;
  engine::Engine e(o);
  e.RegisterScene("MainMenu", [](engine::Engine&) {});
  e.RegisterScene("Loading", [](engine::Engine&) {});
  e.LoadSceneNow("MainMenu");
  // A null `url` leaves the key unset, while a pointer to an empty string sets it to empty; the
  // tests cover both.
  if (url) e.config().Set("links.storePage", *url);
  e.config().Set("net.storePageTimeout", timeout);
  // Both flags start at the opposite of what an offline start leaves behind, so a check that fails
  // to change either one shows up.
  core::G(e).authenticated = true;
  core::G(e).offline = false;
  auto& probe = e.CreateObject("MainMenu")->AddComponent<MenuProbe>();
  e.StepFixed();
  auto record = std::make_shared<MenuRecord>();
  probe.StartRoutine(meta::VersionCheck(e, MenuFor(record)));
  // The deadline is in real time, because the request is too. If "finish" never comes, the loop
  // ends and the caller's comparisons fail instead of the test hanging.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!record->finished() && std::chrono::steady_clock::now() < end) {
    e.StepFixed();
    // Gives the network some real time between frames; without it the loop would spin through
    // frames while the answer is still on its way.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  CheckRun run;
  run.calls = record->calls;
  run.outcomes = record->outcomes;
  // The scene is read only after this frame, so that a load asked for by the routine has taken
  // effect.
  e.StepFixed();
  run.scene = e.activeScene();
  run.offline = core::G(e).offline;
  run.authenticated = core::G(e).authenticated;
  return run;
}

std::string StorePage(const std::string& version) {
  // Puts 12 units of markup between the marker and the version, well inside the window, and pads
  // to 400 so the window is full.
  return Padded("<html><div>Current Version</div><span>" + version + "</span>", 400);
}

TEST(VersionCheckTest, TheFourOutcomesAndTheClosingStepOnEveryRoad) {
  using V = VersionOutcome;
  // The lists are compared whole, so order and absence count too: an offline start has no fade,
  // and the two dialogs leave out "skins".
  const std::vector<std::string> start = {"fade", "skins", "finish"};
  const std::vector<std::string> offline = {"skins", "finish"};
  const std::vector<std::string> update = {"fade", "update", "finish"};
  const std::vector<std::string> error = {"fade", "error", "finish"};
  struct Case {
    const char* what;
    std::string reply;  // empty: no server (a closed port)
    LoopbackServer::Mode mode;
    std::string appVersion;
    V outcome;
    std::vector<std::string> calls;
  };
  const auto R = LoopbackServer::Mode::Reply;
  // The 404 and 503 rows together show that the page decides and not the status: the first fails
  // for want of a marker, the second starts the game because its version matches.
  const std::vector<Case> cases = {
      {"equal version", LoopbackServer::Answer(200, StorePage("1.2.3")), R, "1.2.3", V::OnlineStart,
       start},
      {"another version", LoopbackServer::Answer(200, StorePage("1.2.3")), R, "1.2.4",
       V::UpdateDialog, update},
      {"an error status whose page has no marker", LoopbackServer::Answer(404, Padded("Not Found")),
       R, "1.2.3", V::ErrorDialog, error},
      {"an error status is read like any page", LoopbackServer::Answer(503, StorePage("1.2.3")), R,
       "1.2.3", V::OnlineStart, start},
      {"a page without a version", LoopbackServer::Answer(200, StorePage("soon")), R, "1.2.3",
       V::ErrorDialog, error},
      {"a body past the cap", LoopbackServer::Answer(200, std::string(5u << 20, 'x')), R, "1.2.3",
       V::ErrorDialog, error},
      {"no connection", "", R, "1.2.3", V::OfflineStart, offline},
      {"no answer within the time-out", "", LoopbackServer::Mode::Silent, "1.2.3", V::OfflineStart,
       offline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<LoopbackServer> server;
    std::string url = LoopbackServer::ClosedUrl();
    // A silent server has an empty reply as well, so the mode must be tested too; otherwise that
    // row would use the closed port and never reach the time-out.
    if (!c.reply.empty() || c.mode == LoopbackServer::Mode::Silent) {
      server = std::make_unique<LoopbackServer>(c.reply, c.mode);
      url = server->Url("/store/app");
    }
    // Half a second keeps the silent row short, since it has to wait the time-out out.
    const CheckRun run = Check(&url, c.appVersion, "0.5");
    EXPECT_EQ(run.outcomes, std::vector<V>{c.outcome});
    EXPECT_EQ(run.calls, c.calls);
    // Only the two starts load "Loading"; after a dialog the menu scene stays active.
    const bool starts = c.outcome == V::OnlineStart || c.outcome == V::OfflineStart;
    EXPECT_EQ(run.scene, starts ? "Loading" : "MainMenu");
    EXPECT_EQ(run.offline, c.outcome == V::OfflineStart);
    EXPECT_EQ(run.authenticated, c.outcome != V::OfflineStart);
  }
}

TEST(VersionCheckTest, WithoutAStorePageTheBattleStartsAsWithAnEqualVersion) {
  const std::string empty;
  const CheckRun run = Check(&empty);
  EXPECT_EQ(run.outcomes, std::vector<VersionOutcome>{VersionOutcome::OnlineStart});
  EXPECT_EQ(run.calls, (std::vector<std::string>{"fade", "skins", "finish"}));
  EXPECT_EQ(run.scene, "Loading");
  // A null pointer leaves the setting out altogether, which must give the same result as the empty
  // address above.
  const CheckRun unset = Check(nullptr);
  EXPECT_EQ(unset.outcomes, std::vector<VersionOutcome>{VersionOutcome::OnlineStart});
  // An address of another scheme is a page that can't be read, never a request.
  const std::string file = "file:///etc/hostname";
  const CheckRun refused = Check(&file);
  EXPECT_EQ(refused.outcomes, std::vector<VersionOutcome>{VersionOutcome::ErrorDialog});
  EXPECT_EQ(refused.scene, "MainMenu");
}

TEST(VersionCheckTest, TheFadeLastsOneSecondBeforeTheDecision) {
  LoopbackServer::NoProxies();
  LoopbackServer server(LoopbackServer::Answer(200, StorePage("1.2.3")));
  engine::EngineOptions o;
  o.version = "1.2.3";
  engine::Engine e(o);
  e.RegisterScene("Loading", [](engine::Engine&) {});
  e.config().Set("links.storePage", server.Url());
  auto& probe = e.CreateObject("MainMenu")->AddComponent<MenuProbe>();
  e.StepFixed();
  auto record = std::make_shared<MenuRecord>();
  probe.StartRoutine(meta::VersionCheck(e, MenuFor(record)));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Stops at the first recorded call, so the frames counted below begin right after the fade.
  while (record->calls.empty() && std::chrono::steady_clock::now() < end) {
    e.StepFixed();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(record->calls, std::vector<std::string>{"fade"});
  // These frames run without sleeping, so the fade is measured in engine steps and not in real
  // time. After 29 nothing more may have happened; after 31 the routine must be done. The end thus
  // falls on frame 30 or 31, with one frame of leeway for rounding.
  e.StepFixed(29);
  EXPECT_EQ(record->calls.size(), 1u);
  e.StepFixed(2);
  EXPECT_TRUE(record->finished());
}

}  // namespace
