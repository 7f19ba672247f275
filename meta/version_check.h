// The store-version check that comes before every battle start from the main menu. It fetches
// the store page, finds the published version and decides how the battle starts:
//
//   offline start  the request ended with a network error (no connection, no answer within
//                  the time-out): skins applied, offline, not authenticated, "Loading";
//   online start   the page's version equals the app's: skins applied, online, "Loading";
//   update dialog  the page's version differs;
//   error dialog   the page can't be read (no marker, a short window, no version, an answer
//                  past the body cap, an address that isn't http or https): logged.
//
// Every road ends with the menu's closing step (`finish`: `wait` cleared, the difficulty
// buttons back to their normal look). With no store page configured (an empty
// "links.storePage") the request is skipped, logged, and the battle starts as with an equal
// version.
//
// Reading the page. The body is decoded from UTF-8 (bad sequences become U+FFFD) and counted
// in UTF-16 units. The window is the 120 units that begin at the first "Current Version", or
// failing that at the first `data:["`. The deciding version is the smallest a.b.c (a from 1
// upward in decimal, b and c one digit each, ordered by a, then b, then c) that occurs in the
// window as a substring, wherever it stands (1.0.0 is found inside 11.0.0); the five units
// that begin at its first occurrence are compared with the app's version.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine.h"

namespace engine {
class Engine;
}

namespace meta {

enum class VersionOutcome { OfflineStart, OnlineStart, UpdateDialog, ErrorDialog };

inline constexpr size_t kVersionWindow = 120;

// The text of a store page as UTF-16 units.
std::u16string DecodePage(std::string_view utf8);

// The position in `window` of the first occurrence of its deciding version; none when no
// candidate occurs in it.
std::optional<size_t> FindVersionCandidate(std::u16string_view window);

// The five units to compare with the app's version, or the reason the page can't be read.
struct StoreVersion {
  std::u16string version;
  std::string error;  // empty when `version` was found
};
StoreVersion ReadStoreVersion(std::u16string_view page);

// What the check drives on the main menu.
struct VersionCheckMenu {
  std::function<void()> fade;                   // plays "Fade" on the fade animator
  std::function<void()> applySkins;             // dresses the battle in the chosen skins
  std::function<void()> showUpdate;             // shows the update dialog
  std::function<void()> showError;              // shows the error dialog
  std::function<void()> finish;                 // clears `wait`, buttons back to their normal look
  std::function<void(VersionOutcome)> decided;  // optional: the outcome, once known
};

// The routine: start it on the menu's behaviour and do not wait for it. Reads the store
// page ("links.storePage"), its time-out ("net.storePageTimeout", seconds) and the app's
// version from the configuration of `e`.
engine::Routine VersionCheck(engine::Engine& e, VersionCheckMenu menu);

}  // namespace meta
