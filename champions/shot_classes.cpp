/*
 * Turns a projectile class name into a component on a template root. A constexpr table pairs each
 * name with a factory stamped from one template; AddShot searches the table from the front and
 * calls the factory of the first match. A class without a line in the table cannot be added by
 * name, even when its header is included. The numbers of a projectile do not pass through here:
 * SkillShot::Awake looks them up later under the name of the component's own type, so the string
 * and the class of a line have to be kept in step.
 */
#include "champions/shot_classes.h"

#include <array>
#include <utility>

#include "champions/grovek.h"
#include "champions/hadvel.h"
#include "champions/hubbok.h"
#include "champions/kestor.h"
#include "champions/pelmi.h"
// Rosters II and III.
#include "champions/buldar.h"
#include "champions/korvel.h"
#include "champions/mavo.h"
#include "champions/olvane.h"
#include "champions/ondrel.h"
#include "champions/quiselle.h"
#include "champions/serwen.h"
#include "champions/tolgar.h"
#include "champions/vinthra.h"
// The fourth and fifth rosters.
#include "champions/belvorn.h"
#include "champions/delmok.h"
#include "champions/drevik.h"
#include "champions/faskel.h"
#include "champions/lirien.h"
#include "champions/ludmi.h"
#include "champions/pimbo.h"
#include "champions/tobrin.h"

namespace champions {

namespace {

using Factory = SkillShot& (*)(engine::GameObject&);

// Instantiated once per class in the table. AddComponent needs its class at compile time, while
// the table needs a single function pointer type, and this template bridges the two. T must be a
// complete type, hence the include of every champion header, and it must derive from SkillShot, or
// the return does not compile.
template <class T>
SkillShot& Make(engine::GameObject& o) {
  return o.AddComponent<T>();
}

// One line per class.
constexpr std::array kShots = {
    std::pair<std::string_view, Factory>{"HubbokSkill", &Make<HubbokSkill>},
    std::pair<std::string_view, Factory>{"HubbokUltimate", &Make<HubbokUltimate>},
    std::pair<std::string_view, Factory>{"KestorSkill", &Make<KestorSkill>},
    std::pair<std::string_view, Factory>{"KestorUltimate", &Make<KestorUltimate>},
    std::pair<std::string_view, Factory>{"GrovekSkill", &Make<GrovekSkill>},
    std::pair<std::string_view, Factory>{"GrovekUltimate", &Make<GrovekUltimate>},
    std::pair<std::string_view, Factory>{"PelmiSkill", &Make<PelmiSkill>},
    std::pair<std::string_view, Factory>{"PelmiUltimate", &Make<PelmiUltimate>},
    std::pair<std::string_view, Factory>{"HadvelSkill", &Make<HadvelSkill>},
    std::pair<std::string_view, Factory>{"HadvelUltimate", &Make<HadvelUltimate>},
    // Rosters II and III.
    std::pair<std::string_view, Factory>{"BuldarSkill", &Make<BuldarSkill>},
    std::pair<std::string_view, Factory>{"BuldarUltimate", &Make<BuldarUltimate>},
    std::pair<std::string_view, Factory>{"KorvelSkill", &Make<KorvelSkill>},
    std::pair<std::string_view, Factory>{"KorvelUltimate", &Make<KorvelUltimate>},
    std::pair<std::string_view, Factory>{"TolgarSkill", &Make<TolgarSkill>},
    std::pair<std::string_view, Factory>{"TolgarUltimate", &Make<TolgarUltimate>},
    std::pair<std::string_view, Factory>{"OndrelSkill", &Make<OndrelSkill>},
    std::pair<std::string_view, Factory>{"OndrelUltimate", &Make<OndrelUltimate>},
    std::pair<std::string_view, Factory>{"SerwenSkill", &Make<SerwenSkill>},
    std::pair<std::string_view, Factory>{"SerwenUltimate", &Make<SerwenUltimate>},
    std::pair<std::string_view, Factory>{"QuiselleSkill", &Make<QuiselleSkill>},
    std::pair<std::string_view, Factory>{"QuiselleUltimate", &Make<QuiselleUltimate>},
    std::pair<std::string_view, Factory>{"MavoSkill", &Make<MavoSkill>},
    std::pair<std::string_view, Factory>{"MavoUltimate", &Make<MavoUltimate>},
    std::pair<std::string_view, Factory>{"OlvaneSkill", &Make<OlvaneSkill>},
    std::pair<std::string_view, Factory>{"OlvaneUltimate", &Make<OlvaneUltimate>},
    std::pair<std::string_view, Factory>{"VinthraSkill", &Make<VinthraSkill>},
    std::pair<std::string_view, Factory>{"VinthraUltimate", &Make<VinthraUltimate>},
    // The fourth and fifth rosters.
    std::pair<std::string_view, Factory>{"TobrinSkill", &Make<TobrinSkill>},
    std::pair<std::string_view, Factory>{"TobrinUltimate", &Make<TobrinUltimate>},
    std::pair<std::string_view, Factory>{"DelmokSkill", &Make<DelmokSkill>},
    std::pair<std::string_view, Factory>{"DelmokUltimate", &Make<DelmokUltimate>},
    std::pair<std::string_view, Factory>{"PimboSkill", &Make<PimboSkill>},
    std::pair<std::string_view, Factory>{"PimboUltimate", &Make<PimboUltimate>},
    std::pair<std::string_view, Factory>{"BelvornSkill1", &Make<BelvornSkill1>},
    std::pair<std::string_view, Factory>{"BelvornSkill2", &Make<BelvornSkill2>},
    std::pair<std::string_view, Factory>{"BelvornSkill3", &Make<BelvornSkill3>},
    std::pair<std::string_view, Factory>{"LudmiUltimate", &Make<LudmiUltimate>},
    std::pair<std::string_view, Factory>{"LirienUltimate", &Make<LirienUltimate>},
    std::pair<std::string_view, Factory>{"FaskelSkill", &Make<FaskelSkill>},
    std::pair<std::string_view, Factory>{"FaskelUltimate", &Make<FaskelUltimate>},
    std::pair<std::string_view, Factory>{"DrevikSkill", &Make<DrevikSkill>},
    std::pair<std::string_view, Factory>{"DrevikUltimate", &Make<DrevikUltimate>},
};

}  // namespace

// Compares whole names, case included: "SerwenSkill" finds its factory, while "Serwen" and
// "serwenskill" run through the table and give null. If a name stood in two lines, the first would
// win and the second would never be reached.
SkillShot* AddShot(engine::GameObject& o, std::string_view name) {
  for (const auto& [n, make] : kShots)
    if (n == name) {
      // The factory runs only after a match, so a failed search leaves the object as it was. The
      // pointer refers to the component just added to the object, not to a copy. A second call on
      // the same object asks AddComponent again, as nothing here looks for an earlier projectile.
      SkillShot& s = make(o);
      return &s;
    }
  // Null is the only sign of an unknown name, as nothing is logged here; the caller has to test
  // it.
  return nullptr;
}

}  // namespace champions
