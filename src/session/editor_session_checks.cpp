// The checks before a save: rows never bound, and doubled actions and
// controls, which "Save anyway" saves as they are.
#include "session/editor_session.h"

#include "session/encoder_edit.h"
#include "session/slot_view.h"
#include "session/texts.h"

#include <algorithm>

std::vector<int> EditorSession::DoubledRows() const {
  const Doubles doubles = Doubles::Find(Table());
  std::vector<int> rows;
  for (int i = 0; i < Table().UsedCount(); ++i) {
    if (doubles.IsDoubled(i)) rows.push_back(i);
  }
  return rows;
}

void EditorSession::SelectDoubled() {
  const std::vector<int> rows = DoubledRows();
  if (!rows.empty()) SelectRows(rows);
}

// ---- Rows never bound --------------------------------------------------------------

wxString EditorSession::UnboundText() const {
  int faders = 0;
  int buttons = 0;
  std::vector<int> unbound = UnboundRows();
  for (int index : unbound) {
    const ControlKind kind = Table()[index].kind;
    if (kind != ControlKind::Encoder) (kind == ControlKind::Fader ? faders : buttons) += 1;
  }
  const int encoders = UnboundEncoders(Table(), unbound);
  wxString text;
  if (faders > 0) text = wxString::Format("%d %s on %s", faders, faders == 1 ? "fader" : "faders", kDefaultFaderAction);
  if (buttons > 0) {
    if (!text.empty()) text += ", ";
    text += wxString::Format("%d %s on %s", buttons, buttons == 1 ? "button" : "buttons", kDefaultButtonAction);
  }
  if (encoders > 0) {
    if (!text.empty()) text += ", ";
    text += wxString::Format("%d %s on %s/%s", encoders, encoders == 1 ? "encoder" : "encoders",
                             kDefaultEncoderUpAction, kDefaultEncoderDownAction);
  }
  return text;
}

namespace {

// A doubled action or control as its rows are now: any change of one of
// them, or a row more, makes it another.
wxString DoubleSignature(const MappingTable& table, const DoubleGroup& group) {
  wxString signature;
  for (int row : group.rows) {
    const MappingSlot& slot = table[row];
    signature += wxString::Format("%d/%d/%d/%d/%d/", slot.channel, slot.note, static_cast<int>(slot.mode),
                                  static_cast<int>(slot.kind), slot.up_only ? 1 : 0) +
                 Wx(slot.action) + "\n";
  }
  return signature;
}

}  // namespace

std::vector<DoubleGroup> EditorSession::DoublesToAsk() const {
  std::vector<DoubleGroup> groups;
  const Doubles doubles = Doubles::Find(Table());
  for (const DoubleGroup& group : doubles.Groups()) {
    const wxString signature = DoubleSignature(Table(), group);
    if (std::find(saved_doubles_.begin(), saved_doubles_.end(), signature) == saved_doubles_.end()) {
      groups.push_back(group);
    }
  }
  return groups;
}

bool EditorSession::MaySaveUnbound() {
  const wxString counts = UnboundText();
  const std::vector<DoubleGroup> doubled = DoublesToAsk();
  if (counts.empty() && doubled.empty()) return true;
  if (!view_.AskSaveUnbound(counts, DoublesQuestionText(Table(), doubled))) {
    std::vector<int> rows = UnboundRows();
    for (const DoubleGroup& group : doubled) rows.insert(rows.end(), group.rows.begin(), group.rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    SelectRows(rows);
    return false;
  }
  if (!counts.empty()) {
    document_.MarkAllBound();
    view_.RowsRearranged({});
    view_.SelectionChanged(selection_.Cursor());
  }
  // Saved as they are: not asked about again while their rows stay so.
  saved_doubles_.clear();
  const Doubles doubles = Doubles::Find(Table());
  for (const DoubleGroup& group : doubles.Groups()) {
    saved_doubles_.push_back(DoubleSignature(Table(), group));
  }
  return true;
}

// ---- The history moved -----------------------------------------------------------

void EditorSession::HistoryMoved() {
  // A double saved anyway that a step undid is asked about again, also
  // when a later step makes it anew.
  if (!saved_doubles_.empty()) {
    std::vector<wxString> still;
    const Doubles doubles = Doubles::Find(Table());
    for (const DoubleGroup& group : doubles.Groups()) {
      const wxString signature = DoubleSignature(Table(), group);
      if (std::find(saved_doubles_.begin(), saved_doubles_.end(), signature) != saved_doubles_.end()) {
        still.push_back(signature);
      }
    }
    saved_doubles_.swap(still);
  }
  view_.HistoryChanged();
}
