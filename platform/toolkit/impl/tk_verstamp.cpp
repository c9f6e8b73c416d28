// Version stamps. A stamp is a value: each distinct stamp text is kept once, for the life of the
// process, so a stamp handed out before a session reset still compares correctly afterwards.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/toolkit/impl/tk_call_gate.h"
#include "platform/toolkit/impl/tk_handles.h"
#include "platform/toolkit/pro_verstamp.h"

namespace tk {

struct Verstamp {
  std::string text;
};

}  // namespace tk

namespace {

struct StampStore {
  std::map<std::string, std::unique_ptr<tk::Verstamp>> byText;
  std::set<const tk::Verstamp*> handles;

  ProVerstamp intern(const std::string& text) {
    std::unique_ptr<tk::Verstamp>& held = byText[text];
    if (!held) {
      held = std::make_unique<tk::Verstamp>(tk::Verstamp{text});
      handles.insert(held.get());
    }
    return held.get();
  }
  bool holds(ProVerstamp stamp) const { return handles.count(stamp) > 0; }
};

StampStore& stamps() {
  static StampStore store;
  return store;
}

}  // namespace

ProError ProMdlVerstampGet(ProMdl model, ProVerstamp* stamp) {
  TK_ENTER();
  if (!stamp || !tk::knownModel(model, __func__)) return PROTK_BAD_INPUTS;
  *stamp = stamps().intern(model->versionStamp);
  return PROTK_OK;
}

ProError ProVerstampEqual(ProVerstamp a, ProVerstamp b) {
  TK_ENTER();
  if (!stamps().holds(a) || !stamps().holds(b)) {
    tk::session().reportFault("ProVerstampEqual of a handle that is no version stamp");
    return PROTK_BAD_INPUTS;
  }
  return a == b ? 1 : 0;
}
