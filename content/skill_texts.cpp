/*
 * Turns the skill text JSON into an input::SkillTexts, checking it strictly on the way.
 * ReadSkillTextsFrom opens the document and reads the shared lead-in texts first, because ReadPart
 * hands them down to ReadRow, which swaps a row's lead-in name for its text. Each row lands in the
 * slot of its champion index, and a bad value is reported through the reader that holds it, so
 * that the error can point at its place.
 */
#include "content/skill_texts.h"

#include <array>
#include <string_view>

#include "content/content.h"
#include "core/champion_kinds.h"
#include "engine/json_table.h"

namespace content {

namespace {

using engine::table::Name;
using engine::table::Reader;
using input::SkillRatio;
using input::SkillTextForm;
using input::SkillTextRow;

constexpr const char* kFile = "skill_texts.json";

constexpr Name<SkillTextForm> kForms[] = {{"standard", SkillTextForm::Standard},
                                          {"traps", SkillTextForm::Traps},
                                          {"grade", SkillTextForm::Grade},
                                          {"threeSwings", SkillTextForm::ThreeSwings},
                                          {"plain", SkillTextForm::Plain}};
constexpr Name<SkillRatio::Divisor> kDivisorNames[] = {{"traps", SkillRatio::Divisor::Traps}};
constexpr std::string_view kBonusFormats[] = {"0.#", "0.0"};

SkillRatio ReadRatio(const Reader& j) {
  SkillRatio r;
  r.plus = j.Float("plus", -1000.0f, 1000.0f);
  const auto divisor = j.Find("divisor");
  // Without a divisor the ratio is a flat "plus", and a "bonus" format is refused. With one, all
  // three keys are required.
  if (!divisor) {
    j.Exactly({"plus"});
    return r;
  }
  j.Exactly({"divisor", "plus", "bonus"});
  // A number such as 4 gives Divisor::Fixed with fixedDivisor 4, which must be above zero; any
  // other value must be a name in kDivisorNames.
  if (divisor->json().is_number()) {
    r.divisor = SkillRatio::Divisor::Fixed;
    r.fixedDivisor = divisor->FloatAbove(0.0f, 1000.0f);
  } else {
    r.divisor = divisor->Enum(kDivisorNames);
  }
  const Reader bonus = j.At("bonus");
  r.bonusFormat = bonus.String();
  bool known = false;
  for (std::string_view f : kBonusFormats) known = known || r.bonusFormat == f;
  if (!known) bonus.Fail("expected \"0.#\" or \"0.0\"");
  return r;
}

SkillTextRow ReadRow(const Reader& j, const Reader& leadIns) {
  SkillTextRow row;
  if (j.Has("form")) row.form = j.Enum("form", kForms);
  // The form decides which keys a row may have. Grade and Plain return from inside the switch,
  // since they have no lead-in or ratio; the other forms go on to the shared code below.
  switch (row.form) {
    case SkillTextForm::Standard:
    case SkillTextForm::ThreeSwings:
      j.Only({"champ", "form", "lead", "ratio", "closing"});
      break;
    case SkillTextForm::Traps:
      j.Only({"champ", "form", "lead", "ratio", "closing", "traps", "trapsClosing"});
      row.traps = j.Int("traps", 0, 100);
      row.trapsClosing = j.Text("trapsClosing");
      break;
    case SkillTextForm::Grade:
      j.Only({"champ", "form", "text", "perGrade", "closing"});
      row.text = j.Text("text");
      row.perGrade = j.Int("perGrade", 0, 1000);
      row.closing = j.Text("closing");
      return row;
    case SkillTextForm::Plain:
      j.Only({"champ", "form", "text"});
      row.text = j.Text("text");
      return row;
  }
  const Reader lead = j.At("lead");
  const std::string name = lead.Text();
  // The row names a key of leadIns and stores the text found there. The names in this message
  // repeat the list checked in ReadSkillTextsFrom, so a new lead-in has to be added in both
  // places.
  if (!leadIns.Has(name)) lead.Fail("expected one of area, single, wholeMap, nextThree");
  row.lead = leadIns.Text(name);
  row.ratio = ReadRatio(j.At("ratio"));
  // A row of another form never reads "traps", so a ratio divided by the trap count would have no
  // count from the file.
  if (row.ratio.divisor == SkillRatio::Divisor::Traps && row.form != SkillTextForm::Traps)
    j.At("ratio").At("divisor").Fail("the divisor \"traps\" needs the form \"traps\"");
  row.closing = j.Text("closing");
  return row;
}

input::SkillTextPart ReadPart(const Reader& j, const Reader& leadIns) {
  j.Exactly({"swing", "perReduction", "rows"});
  input::SkillTextPart part;
  part.swing = j.Int("swing", 0, 1000);
  part.perReduction = j.Int("perReduction", 0, 1000);
  for (const Reader& r : j.At("rows").Items(0, core::kChampCount)) {
    const Reader champ = r.At("champ");
    const core::ChampionKind* kind = core::KindByObjectName(champ.Text());
    if (!kind) champ.Fail("no champion kind has this name");
    // Slots go by champion index, so the order of rows in the file does not matter. A kind without
    // a row keeps an empty slot, and a filled slot reveals a duplicate.
    auto& slot = part.rows[static_cast<size_t>(core::ChampionIndex(kind->champ))];
    if (slot) champ.Fail("a second row for this kind");
    slot = ReadRow(r, leadIns);
  }
  return part;
}

}  // namespace

std::shared_ptr<const input::SkillTexts> ReadSkillTextsFrom(const std::string& path) {
  const Reader doc = Reader::Open(path);
  doc.Exactly({"layout", "leadIns", "skill", "ultimate"});
  const Reader leadIns = doc.At("leadIns");
  leadIns.Exactly({"area", "single", "wholeMap", "nextThree"});
  auto texts = std::make_shared<input::SkillTexts>();
  // Index 0 is the skill and index 1 the ultimate.
  texts->parts[0] = ReadPart(doc.At("skill"), leadIns);
  texts->parts[1] = ReadPart(doc.At("ultimate"), leadIns);
  return texts;
}

std::shared_ptr<const input::SkillTexts> ReadSkillTexts() {
  return ReadSkillTextsFrom(ContentPath(kFile));
}

}  // namespace content
