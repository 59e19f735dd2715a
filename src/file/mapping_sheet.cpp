/*
 * Turns a mapping table into a sheet to be read on paper: header lines with totals, one row per
 * used slot, then the bound rows gathered by playback and by remaining action. The rows are filled
 * first, and every later part refers to them by index, which is also the slot's index in the
 * table. Whether several channels are in use has to be settled before the header is built, because
 * each reference to a row depends on it. The action catalogue supplies the fader names and the
 * order of the remaining actions.
 */
#include "file/mapping_sheet.h"

#include "model/action_catalogue.h"
#include "model/doubles.h"

#include <map>
#include <set>

// Index k means the same button kind here, in kSheetButtonActions and in SheetPlayback::buttons,
// so a change of order has to be made in both arrays.
const std::array<const char*, kSheetButtonKinds> kSheetButtonHeadings = {
    "SELECT", "GO", "FLASH", "REL", "PREV", "NEXT", "PAUSE"};
const std::array<const char*, kSheetButtonKinds> kSheetButtonActions = {
    "BUTTON_SELECT", "BUTTON_GO", "BUTTON_FLASH", "BUTTON_REL",
    "BUTTON_PREV",   "BUTTON_NEXT", "BUTTON_PAUSE"};

namespace {

// Button actions numbered above this get no playback cell: "BUTTON_GO 31" is listed among the
// other actions.
constexpr int kPlaybacks = 30;

// "1 button", "2 buttons".
std::string Count(int n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

// Two buttons and a fader give "3: 2 buttons, 1 fader, 0 encoders"; the unknown kinds are named
// only when there are some.
std::string RowsLine(const MappingTable& table) {
  int buttons = 0, faders = 0, encoders = 0, others = 0;
  const int used = table.UsedCount();
  for (int i = 0; i < used; ++i) {
    switch (table[i].kind) {
      case ControlKind::Button: ++buttons; break;
      case ControlKind::Fader: ++faders; break;
      case ControlKind::Encoder: ++encoders; break;
      default: ++others; break;
    }
  }
  std::string line = std::to_string(used) + ": " + Count(buttons, "button") + ", " +
                     Count(faders, "fader") + ", " + Count(encoders, "encoder");
  if (others > 0) line += ", " + std::to_string(others) + " of no known kind";
  return line;
}

// Which actions the playbacks' cells take: the exact names the action
// chooser offers, one playback and one column each (-1 for the fader).
struct PlaybackPlace {
  int number;
  int column;
};

// The key is the whole action text, so "BUTTON_GO 5" leads to playback 5, column 1.
std::map<std::string, PlaybackPlace> PlaybackActions() {
  std::map<std::string, PlaybackPlace> places;
  for (int n = 1; n <= kPlaybacks; ++n) {
    for (int k = 0; k < kSheetButtonKinds; ++k) {
      places[std::string(kSheetButtonActions[k]) + " " + std::to_string(n)] = {n, k};
    }
  }
  ActionCatalogue catalogue;
  BuildActionCatalogue(catalogue);
  for (const std::string& fader : catalogue.fader_actions) {
    const int n = FaderPlaybackNumber(fader);
    // A fader action with no playback number stays out of the map and so ends up among the
    // globals.
    if (n >= 1) places[fader] = {n, -1};
  }
  return places;
}

}  // namespace

// row must be a valid index into rows, and channels_differ must already be set.
std::string MappingSheet::RowReference(int row) const {
  const SheetRow& r = rows[row];
  if (!channels_differ) return r.control;
  return r.control + " (ch " + std::to_string(r.channel) + ")";
}

std::string MappingSheet::CellText(const std::vector<int>& cell) const {
  std::vector<std::string> parts;
  for (int row : cell) parts.push_back(RowReference(row));
  return Joined(parts, ", ");
}

MappingSheet BuildMappingSheet(const MappingTable& table, const std::string& file_name,
                               const std::string& date) {
  MappingSheet sheet;
  sheet.file_name = file_name;
  const int used = table.UsedCount();
  const Doubles doubles = Doubles::Find(table);

  std::set<int> channels;
  for (int i = 0; i < used; ++i) {
    const MappingSlot& slot = table[i];
    SheetRow row;
    row.control = ControlText(slot);
    row.channel = slot.channel;
    row.action = slot.action;
    // A row that is both unbound and doubled is marked only as not bound.
    if (!slot.bound) {
      row.remark = "not bound";
    } else if (doubles.IsDoubled(i)) {
      row.remark = "doubled";
    }
    channels.insert(slot.channel);
    sheet.rows.push_back(std::move(row));
  }
  sheet.channels_differ = channels.size() > 1;

  // The header names the rows never bound and the doubled ones.
  std::vector<std::string> unbound;
  for (int i = 0; i < used; ++i) {
    if (!table[i].bound) unbound.push_back(sheet.RowReference(i));
  }
  std::vector<std::string> doubled;
  for (const DoubleGroup& group : doubles.Groups()) {
    // A group shares either its action or its control. The second kind reads like "Note 41 on 2
    // rows (BUTTON_GO 1, BUTTON_GO 2)", named after its first row.
    if (group.why == DoubleGroup::Why::Action) {
      doubled.push_back(group.action + " on " + sheet.CellText(group.rows));
    } else {
      std::vector<std::string> actions;
      for (int row : group.rows) actions.push_back(sheet.rows[row].action);
      doubled.push_back(sheet.RowReference(group.rows.front()) + " on " +
                        std::to_string(group.rows.size()) + " rows (" + Joined(actions, ", ") + ")");
    }
  }
  sheet.header = {
      {"File", file_name},
      {"Date", date},
      {"Rows", RowsLine(table)},
      {"Not bound", unbound.empty() ? "none"
                                    : std::to_string(unbound.size()) + ": " + Joined(unbound, ", ")},
      {"Doubled", doubled.empty() ? "none" : Joined(doubled, "; ")},
  };

  // By playback, then the other actions; rows never bound drive nothing.
  const std::map<std::string, PlaybackPlace> places = PlaybackActions();
  // Keyed by number, so the playbacks come out ascending whatever the row order, and one that
  // nothing drives gets no entry.
  std::map<int, SheetPlayback> playbacks;
  std::map<std::string, std::vector<int>> others;
  std::vector<std::string> first_seen;
  for (int i = 0; i < used; ++i) {
    if (!table[i].bound) continue;
    const std::string& action = sheet.rows[i].action;
    const auto place = places.find(action);
    if (place != places.end()) {
      SheetPlayback& playback = playbacks[place->second.number];
      playback.number = place->second.number;
      (place->second.column < 0 ? playback.fader : playback.buttons[place->second.column]).push_back(i);
      continue;
    }
    std::vector<int>& rows = others[action];
    // The list is empty only when the lookup has just created it, so each action enters first_seen
    // once.
    if (rows.empty()) first_seen.push_back(action);
    rows.push_back(i);
  }
  for (auto& entry : playbacks) sheet.playbacks.push_back(std::move(entry.second));

  ActionCatalogue catalogue;
  BuildActionCatalogue(catalogue);
  // Moves an action's rows to the globals and erases the entry, so a name offered twice is listed
  // once. The last pass, over first_seen, therefore finds only what the catalogue did not offer.
  const auto take = [&](const std::string& action) {
    const auto found = others.find(action);
    if (found == others.end()) return;
    sheet.globals.push_back({action, std::move(found->second)});
    others.erase(found);
  };
  for (const std::string& action : catalogue.fader_actions) take(action);
  for (const std::string& action : catalogue.button_actions) take(action);
  for (const std::string& action : first_seen) take(action);
  return sheet;
}

SafeReplace WriteSheetFile(const std::string& path, const std::string& content) {
  return ReplaceFileSafely(path,
                           [&content](int fd) { return WriteAllBytes(fd, content.data(), content.size()); });
}
