/*
 * Compares the app's version with the one on the store page and starts the battle or opens a
 * dialog accordingly. VersionCheck fetches the page, DecodePage turns it into UTF-16, and
 * ReadStoreVersion cuts a window in which FindVersionCandidate picks a position. Decoding has to
 * come first because the window is measured in UTF-16 units. Reading failures travel as text in
 * StoreVersion and end in the error dialog, whereas a network error skips the reading and starts
 * offline.
 */
#include "meta/version_check.h"

#include <memory>

#include "core/global.h"
#include "engine/app.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/http.h"

namespace meta {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Callers pass no surrogates and nothing above 0x10FFFF. Larger values become a pair: 0x1F600 less
// 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
void Append(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

std::u16string Widen(std::string_view ascii) {
  return DecodePage(ascii);
}

}  // namespace

std::u16string DecodePage(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    // `min` is the smallest code point that needs this length; it rejects overlong forms such as
    // C0 AF, which would decode to 0x2F.
    char32_t cp = 0, min = 0;
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // `j` counts the bytes taken, lead included. A byte that breaks the sequence isn't taken, so
    // E2 82 41 yields one U+FFFD and then 'A'.
    size_t j = 1;
    for (; j <= static_cast<size_t>(extra); ++j) {
      if (i + j >= s.size()) break;
      const auto b = static_cast<unsigned char>(s[i + j]);
      if ((b & 0xC0) != 0x80) break;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (j <= static_cast<size_t>(extra) || cp < min || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      i += j;  // the bytes taken so far, at least the lead
      continue;
    }
    Append(out, cp);
    i += j;
  }
  return out;
}

std::optional<size_t> FindVersionCandidate(std::u16string_view w) {
  // Every occurrence of a candidate ends in ".b.c" after a run of digits; at each such place
  // the smallest candidate is the shortest tail of the run that doesn't start with 0.
  struct Key {
    std::u16string_view a;
    char16_t b, c;
    // Length comes first because `a` has no leading zero: "9" sorts before "10", which a plain
    // text comparison would reverse.
    bool operator<(const Key& o) const {
      if (a.size() != o.a.size()) return a.size() < o.a.size();
      if (a != o.a) return a < o.a;
      if (b != o.b) return b < o.b;
      return c < o.c;
    }
  };
  std::optional<Key> best;
  for (size_t p = 1; p + 3 < w.size(); ++p) {
    if (w[p] != u'.' || !IsDigit(w[p + 1]) || w[p + 2] != u'.' || !IsDigit(w[p + 3])) continue;
    std::optional<size_t> start;
    // Walks left to the nearest nonzero digit: "11.0.0" gives "1.0.0", "10.2.3" passes the 0 and
    // gives "10.2.3", and "0.1.2" gives nothing.
    for (size_t j = p; j > 0 && IsDigit(w[j - 1]); --j) {
      if (w[j - 1] != u'0') {
        start = j - 1;
        break;
      }
    }
    if (!start) continue;
    Key k{w.substr(*start, p - *start), w[p + 1], w[p + 3]};
    if (!best || k < *best) best = k;
  }
  if (!best) return std::nullopt;
  std::u16string text(best->a);
  text += u'.';
  text += best->b;
  text += u'.';
  text += best->c;
  return w.find(text);
}

StoreVersion ReadStoreVersion(std::u16string_view page) {
  size_t at = page.find(u"Current Version");
  // Tried only when the first marker is absent; a first marker with no version after it is an
  // error, not a reason to look here.
  if (at == std::u16string_view::npos) at = page.find(u"data:[\"");
  if (at == std::u16string_view::npos) return {{}, "the page has no version marker"};
  if (page.size() - at < kVersionWindow) {
    return {{},
            "the page ends " + std::to_string(page.size() - at) +
                " characters after its version marker, short of " + std::to_string(kVersionWindow)};
  }
  const std::u16string_view window = page.substr(at, kVersionWindow);
  const auto found = FindVersionCandidate(window);
  if (!found) return {{}, "no version after the page's version marker"};
  return {std::u16string(window.substr(*found, 5)), {}};
}

// `menu` is taken by value because the routine outlives the call that starts it; `e` is a
// reference and must last until the routine ends.
engine::Routine VersionCheck(engine::Engine& e, VersionCheckMenu menu) {
  core::Global& g = core::G(e);
  auto decide = [&](VersionOutcome o) {
    if (menu.decided) menu.decided(o);
  };
  auto start = [&](bool offline) {
    if (menu.applySkins) menu.applySkins();
    // Both flags are written before LoadScene because the loading scene reads them. An online
    // start leaves `authenticated` as it was.
    g.offline = offline;
    if (offline) g.authenticated = false;
    decide(offline ? VersionOutcome::OfflineStart : VersionOutcome::OnlineStart);
    e.LoadScene("Loading");
  };
  const engine::Config& config = e.config();
  const std::string url = config.Has("links.storePage") ? config.Get("links.storePage") : "";
  std::shared_ptr<const engine::HttpRequest> request;
  if (url.empty()) {
    e.Log("version check: no store page configured; starting as with an equal version");
  } else {
    engine::HttpOptions options;
    if (config.Has("net.storePageTimeout")) {
      options.timeoutSeconds = config.GetFloat("net.storePageTimeout");
    }
    request = e.http().Get(url, options);
    // A named wait: a temporary holding a shared pointer inside co_await is not safe with
    // every compiler.
    const engine::HttpRequest* pending = request.get();
    const engine::WaitUntil untilDone{[pending] { return pending->done(); }};
    co_await untilDone;
    if (request->outcome() == engine::HttpRequest::Outcome::NetworkError) {
      e.Log("version check: the store page can't be reached (" + request->error() +
            "); starting offline");
      start(true);
      if (menu.finish) menu.finish();
      co_return;
    }
  }

  if (menu.fade) menu.fade();
  co_await g.oneSec;

  StoreVersion found;
  if (!request) {
    // Without a request the app's own version stands in, so the equality test below leads to an
    // online start.
    found.version = Widen(e.app().version());
  } else if (request->outcome() != engine::HttpRequest::Outcome::Answer) {
    found.error = request->error();
  } else {
    found = ReadStoreVersion(DecodePage(request->body()));
  }
  // Tested before the versions: on an error `version` is empty and would otherwise pass for a
  // different one.
  if (!found.error.empty()) {
    e.Log("version check: the store page " + url + " can't be read: " + found.error);
    decide(VersionOutcome::ErrorDialog);
    if (menu.showError) menu.showError();
  } else if (found.version == Widen(e.app().version())) {
    start(false);
  } else {
    decide(VersionOutcome::UpdateDialog);
    if (menu.showUpdate) menu.showUpdate();
  }
  if (menu.finish) menu.finish();
}

}  // namespace meta
