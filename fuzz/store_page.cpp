// The store page's answer, as the version check reads it: any body is decoded and searched,
// or refused with a reason. Besides "no crash": the decoded text is whole UTF-16 (no lone
// surrogate), ASCII passes unchanged, and the version found is the one a plain search of the
// window over every candidate finds.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "meta/version_check.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Digit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Every candidate a.b.c of the window (a without a leading 0, b and c one digit), the
// smallest by a's value, then b, then c; the position of its first occurrence.
std::optional<size_t> PlainSearch(std::u16string_view w) {
  std::optional<std::u16string> best;
  auto smaller = [](const std::u16string& x, const std::u16string& y) {
    const size_t ax = x.size() - 4, ay = y.size() - 4;
    if (ax != ay) return ax < ay;
    return x < y;  // same length of a: unit order is number order
  };
  for (size_t i = 0; i < w.size(); ++i) {
    if (!Digit(w[i]) || w[i] == u'0') continue;
    for (size_t j = i + 1; j < w.size() && Digit(w[j - 1]); ++j) {
      if (j + 3 < w.size() && w[j] == u'.' && Digit(w[j + 1]) && w[j + 2] == u'.' &&
          Digit(w[j + 3])) {
        std::u16string c(w.substr(i, j + 4 - i));
        if (!best || smaller(c, *best)) best = c;
      }
    }
  }
  if (!best) return std::nullopt;
  return w.find(*best);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body = fuzz::Text(data, size);
  const std::u16string page = meta::DecodePage(body);
  Check(page.size() <= body.size());
  bool ascii = true;
  for (char c : body) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) Check(page == std::u16string(body.begin(), body.end()));
  for (size_t i = 0; i < page.size(); ++i) {
    const char16_t u = page[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      Check(i + 1 < page.size() && page[i + 1] >= 0xDC00 && page[i + 1] <= 0xDFFF);
      ++i;
    } else {
      Check(!(u >= 0xDC00 && u <= 0xDFFF));
    }
  }

  // Any text as a window: the search agrees with the plain one.
  const std::u16string_view window = std::u16string_view(page).substr(0, meta::kVersionWindow);
  Check(meta::FindVersionCandidate(window) == PlainSearch(window));

  const meta::StoreVersion found = meta::ReadStoreVersion(page);
  if (found.error.empty()) {
    Check(found.version.size() == 5 && Digit(found.version[0]) && found.version[0] != u'0');
    Check(page.find(found.version) != std::u16string::npos);
  } else {
    Check(found.version.empty());
  }
  return 0;
}
