/*
 * Has the battle manager, when there is one, drop this line's object, then blanks the text, which
 * still happens without an engine or manager.
 */
#include "match/notice_text.h"

#include "core/battle.h"
#include "core/global.h"
#include "engine/engine.h"

namespace match {

void NoticeText::Describe(engine::Describer<NoticeText>& d) {
  d.Field("selfText", &NoticeText::selfText).Method("RemoveCall", &NoticeText::RemoveCall);
}

void NoticeText::RemoveCall() {
  if (engine::Engine* e = engine()) {
    auto& manager = core::G(*e).ingameManager;
    if (manager) manager->RemoveNotice(gameObject());
  }
  if (selfText) selfText->SetText("");
}

}  // namespace match
