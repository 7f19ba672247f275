#include "champions/shot_classes.h"

#include <array>
#include <utility>

#include "champions/grovek.h"
#include "champions/hadvel.h"
#include "champions/hubbok.h"
#include "champions/kestor.h"
#include "champions/pelmi.h"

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
