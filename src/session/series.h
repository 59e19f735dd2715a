// Learning in series, in one place: the last action bound to a button and
// to a fader, and which kind was bound last. A step that binds along a
// series records the last action of its kind before and after it
// (EditStep::Series); done, taken back or done again, it sets it here.
// Needs no display.
#pragma once

#include "model/action_catalogue.h"
#include "model/edit_history.h"
#include "model/mapping_table.h"

#include <string>

class Series {
 public:
  // The last action bound to a row of kind; empty with none yet, and for
  // a kind that has no series.
  const std::string& Last(ControlKind kind) const {
    static const std::string kNone;
    const int slot = Slot(kind);
    return slot < 0 ? kNone : last_[slot];
  }
  // The action after it in its series; empty past the end or with none.
  std::string Next(ControlKind kind) const {
    const std::string& last = Last(kind);
    return last.empty() ? std::string() : NextInSeries(last);
  }
  // The kind bound last, whose next action the status line tells.
  ControlKind LastKind() const { return last_kind_; }

  // action was bound to a row of kind.
  void Bound(ControlKind kind, const std::string& action) {
    const int slot = Slot(kind);
    if (slot < 0) return;
    last_[slot] = action;
    last_kind_ = kind;
  }
  // Along a plan of several rows (an import): the next action of kind,
  // taken as bound; empty, and nothing taken, past the end or with none.
  std::string Take(ControlKind kind) {
    const std::string next = Next(kind);
    if (!next.empty()) Bound(kind, next);
    return next;
  }
  // A step that bound along the series: the state it leaves, done (or
  // done again) or taken back.
  void Follow(const EditStep& step, bool taken_back) {
    if (taken_back) {
      for (auto s = step.series.rbegin(); s != step.series.rend(); ++s) Bound(s->kind, s->before);
    } else {
      for (const EditStep::Series& s : step.series) Bound(s.kind, s.after);
    }
  }
  // What a step records when it binds action to a row of kind.
  EditStep::Series StepTo(ControlKind kind, const std::string& action) const {
    return EditStep::Series{true, kind, Last(kind), action};
  }

 private:
  static int Slot(ControlKind kind) {
    return kind == ControlKind::Button ? 0 : kind == ControlKind::Fader ? 1 : -1;
  }
  std::string last_[2];
  ControlKind last_kind_ = ControlKind::Button;
};
