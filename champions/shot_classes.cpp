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

namespace champions {

namespace {

using Factory = SkillShot& (*)(engine::GameObject&);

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
};

}  // namespace

SkillShot* AddShot(engine::GameObject& o, std::string_view name) {
  for (const auto& [n, make] : kShots)
    if (n == name) {
      SkillShot& s = make(o);
      return &s;
    }
  return nullptr;
}

}  // namespace champions
