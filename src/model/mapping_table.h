// The mapping table: the whole document of the editor, 500 fixed slots.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// How a control signals a change. Stored in MappingSlot::mode; a row's
// number is the same 32-bit value as ever, and a file may still bring a
// value that names no mode (DetectionModeName says "mode N").
enum class MessageMode : int32_t {
  PressNote = 0,   // note-on / note-off pair
  ValueNote = 1,   // note messages toggling 0 / 127
  ChangeNote = 2,  // control changes toggling 0 / 127
  ChangeMode = 3,  // only from files
  Fader = 4,       // a moving value
  Encoder = 5,     // an endless knob: relative steps up or down
};
inline constexpr MessageMode kLastMessageMode = MessageMode::Encoder;

// What kind of console control a row drives. Stored in MappingSlot::kind,
// the same 32-bit value as ever.
enum class ControlKind : int32_t {
  Button = 0,
  Fader = 1,
  Encoder = 2,
};

// The actions of new rows until they are bound: a button does "BUTTON_DBO",
// a fader drives the master. The master is also the one fader action the
// file keeps as a flag (master="True") rather than by its number.
inline constexpr char kDefaultButtonAction[] = "BUTTON_DBO";
inline constexpr char kDefaultFaderAction[] = "FADER_MASTER";
// An encoder is two rows of one control, one per direction: its up row
// pages up, its down row pages down, until they are bound.
inline constexpr char kDefaultEncoderUpAction[] = "BUTTON_PAGEUP";
inline constexpr char kDefaultEncoderDownAction[] = "BUTTON_PAGEDOWN";

struct MappingSlot {
  MessageMode mode = MessageMode::PressNote;
  int32_t channel = 0;
  int32_t note = 0;
  ControlKind kind = ControlKind::Button;
  int32_t playback_number = 0;
  std::string action = kDefaultButtonAction;  // UTF-8, as all texts of the model
  bool up_only = false;
  bool in_use = false;
  // Not kept in the file, only while the editor runs:
  // A row learned, entered or imported keeps its kind's default action
  // until the user binds it (SetAction, a bank, a paste, learning in
  // series); rows read from a file count as bound.
  bool bound = true;
  // The control's name where a controller profile gave one ("Slider 1").
  std::string name;
  // Learned from the controller in this run (not read, pasted or
  // imported): an encoder learned later may take the place of such a fader.
  bool learned = false;
};

// What orders the rows: channel, then note, then mode. Learning makes two
// rows of one key only for an encoder, its up row and then its down row
// (the direction stays out of the order); a loaded file may hold any twins.
struct RowKey {
  int32_t channel = 0;
  int32_t note = 0;
  MessageMode mode = MessageMode::PressNote;
};
inline RowKey KeyOf(const MappingSlot& slot) { return RowKey{slot.channel, slot.note, slot.mode}; }
// The order of the rows, in one place: the table keeps its rows in it,
// finds a key by it, and reading a file sorts by it. Whether a sorts
// strictly before b.
inline bool KeyLess(const RowKey& a, const RowKey& b) {
  if (a.channel != b.channel) return a.channel < b.channel;
  if (a.note != b.note) return a.note < b.note;
  return a.mode < b.mode;
}
inline bool KeyLess(const MappingSlot& a, const MappingSlot& b) { return KeyLess(KeyOf(a), KeyOf(b)); }

// The words for a kind, as the grid's first column and noteloom-cli's list
// show it: "BUTTON", "FADER", "ENCODER"; "DEV" for a value that names no
// kind.
const char* ControlKindName(ControlKind kind);

// Puts one slot into the empty state.
void ResetSlot(MappingSlot& slot);
// Exchanges two slots completely; the action's storage changes owner.
void SwapSlots(MappingSlot& a, MappingSlot& b);
// A learned or hand-entered control as a row: a fader for mode Fader
// (action "FADER_MASTER"), else a button ("BUTTON_DBO").
MappingSlot NewControlRow(int32_t channel, int32_t note, MessageMode mode);
// One row of an encoder pair, unbound, with its direction's default action.
MappingSlot NewEncoderRow(int32_t channel, int32_t note, bool up);
// Whether two rows are one row of the table's lookup: the same key and,
// for encoders, the same direction (an encoder's up and down rows share
// their key).
bool SameRow(const MappingSlot& a, const MappingSlot& b);

// Exactly 500 slots. Used slots come first, ascending by (channel, note,
// mode); row i of the grid shows slot i.
class MappingTable {
 public:
  static constexpr int kCapacity = 500;

  MappingSlot& operator[](int index) { return slots_[index]; }
  const MappingSlot& operator[](int index) const { return slots_[index]; }

  // Whether index names a row in use; false for a free slot and for an
  // index out of range, so the grid may ask it of any of its 500 rows.
  bool IsRow(int index) const { return index >= 0 && index < kCapacity && slots_[index].in_use; }
  // Whether all 500 slots hold rows.
  bool Full() const { return FirstFreeSlot() < 0; }
  // The rows in use, in table order.
  const MappingSlot* begin() const { return slots_.data(); }
  const MappingSlot* end() const { return slots_.data() + UsedCount(); }

  // Index of the first free slot, or -1 when all 500 are used.
  int FirstFreeSlot() const;
  // Index of the first used slot with this key, or -1.
  int FindSlot(int32_t channel, int32_t note, MessageMode mode) const;
  // Of the first used rows, which are in key order, the first whose key
  // does not sort before row's (used when every one's does), by halves.
  int FirstNotBefore(const MappingSlot& row, int used) const;
  // Index of the first used row that is row's in the lookup (SameRow), or
  // -1.
  int FindRow(const MappingSlot& row) const;
  // Restores the ordering: a selection sort whose treatment of equal keys is
  // part of the file behaviour, so it is kept exactly as it is.
  void SortTable();
  // Frees one slot and closes the gap. Returns whether a row went (false
  // for a free slot or an index out of range).
  bool RemoveSlot(int index);
  // Every slot back to the empty state.
  void Clear();
  // Number of used slots (they stand contiguously from slot 0).
  int UsedCount() const;
  // Adds a learned or hand-entered control whose key no row holds
  // (NewControlRow) at PlaceOf it, the rows after it moving down by one.
  // Returns the row's index, -1 when the table is full.
  int AddControl(int32_t channel, int32_t note, MessageMode mode);
  // Where a new row goes in the order: after every row whose key does not
  // sort after it, so rows whose key a loaded file holds twice keep their
  // order. -1 when the table is full.
  int PlaceOf(const MappingSlot& row) const;
  // Puts slot (made used) at index, 0 to UsedCount(), the rows from there
  // on moving down by one, without sorting. False when the table is full or
  // index is out of that range.
  bool InsertSlot(int index, const MappingSlot& slot);
  // Frees the used slot at index, the rows after it moving up by one,
  // without sorting. False when index holds no row.
  bool EraseSlot(int index);

 private:
  std::array<MappingSlot, kCapacity> slots_;
};

// "%d/%02d" of channel and note: 0/60, 15/07, 3/127.
std::string FormatChannelNote(int32_t channel, int32_t note);
// "%d/%s" of octave (note / 12 - 1) and note name: 60 -> 4/C, 0 -> -1/C.
std::string FormatNoteName(int32_t note);
// How a row's control signals a change, in a few words: "press/release",
// "note value", "change note", "change mode", "fader", "encoder"; "mode N"
// for a number no mode has (files may carry any).
std::string DetectionModeName(MessageMode mode);
