// The document being edited: the mapping table, the history of its edits
// and the file it belongs to. It is the one holder of the table, the
// history, the file's path, whether that file may be overwritten without
// asking, and what the loaded file held that the table does not keep. Needs
// no display: each operation returns what happened, and the editing session
// tells the window and asks the user where a question is due.
//
// The rows change only by steps (Edit, Undo, Redo), each of which goes
// through Apply or Revert, and the history alone says whether the table
// differs from the state last saved, loaded or made new: no caller has to
// remember it.
#pragma once

#include "file/mapping_reader.h"
#include "file/mapping_writer.h"
#include "model/edit_history.h"
#include "model/mapping_table.h"

#include <string>

// What a file held that the table could not take in, so that writing the
// table over that file would lose it.
// That is rows past the table's capacity, or a root element other than
// MIDIMAP; not the values of INFO and HARDWARE or unknown elements, which
// the file format does not keep.
struct FileLoss {
  MappingReadStats stats;  // what the file held: rows read and dropped, its root
  bool Any() const { return stats.dropped > 0 || !stats.foreign_root.empty(); }
};

struct DocumentLoad {
  MappingParse parse;      // parse.ok false: the document is as it was
  MappingReadStats stats;  // what was read, when parse.ok
};

// Where a save goes and whether the user must be asked first.
struct SavePlan {
  std::string path;  // the file to write (UTF-8, as every path here): ".vtmidi" appended where it is missing
  // "File exists over write?" must be answered Yes first.
  bool ask = false;
  // What that file holds that writing the table would lose; when Any(), the
  // question says so and "No" is its default.
  FileLoss loss;
};

class MappingDocument {
 public:
  const MappingTable& Table() const { return table_; }

  const EditHistory& History() const { return history_; }

  // ---- Edits: each a step of the history ----
  // Applies step (an edit, or one done again) to the table: its changes in
  // order. False, with the table as it was, when a change does not fit the
  // table (no row where one is to go or change, a full table).
  bool Apply(const EditStep& step);
  // Takes step back from the table, which must be as step left it: its
  // changes in reverse order.
  bool Revert(const EditStep& step);
  // An edit: applied, and kept as the history's newest step. False, with
  // nothing changed or kept, when it does not fit the table.
  bool Edit(const EditStep& step);
  // Takes the newest step back, or does the last one taken back again;
  // returns that step, nullptr when there is none.
  const EditStep* Undo();
  const EditStep* Redo();
  // Takes rows in place of the table, as they are (used slots first and in
  // order, as the table keeps them), with a new history: changed or not.
  // The file stays.
  void TakeRows(const MappingTable& rows, bool changed);
  // Every row counts as bound from now on ("Save anyway"): no edit of the
  // rows, which the file does not tell apart. The rows the history keeps
  // that are one of these rows as it is now count as bound too, so that
  // Undo and Redo back to the saved state bring them back bound.
  void MarkAllBound();

  // The file "Save" writes to; empty for a new document.
  const std::string& Path() const { return path_; }
  // Whether "Save" may write to Path() without asking.
  // That is, unless the loaded file held more than the table keeps.
  bool MayOverwrite() const { return !loss_.Any(); }
  // What the loaded file held that the table does not keep.
  const FileLoss& Loss() const { return loss_; }
  // Whether the rows differ from the state last emptied, loaded or saved,
  // as the history says.
  bool IsModified() const { return !history_.AtSaved(); }
  // Whether setting the document aside (New, Load, closing) would lose
  // changes, so the user must be asked first.
  bool NeedsAskingBeforeSettingAside() const { return IsModified(); }

  // An empty table belonging to no file, with a new history.
  void New();
  // Reads path. On success the table holds its rows (the first 500), the
  // document belongs to that file and is unchanged, with a new history; a file that holds more
  // than the table keeps must not be written over without asking. On
  // failure nothing changes.
  DocumentLoad Load(const std::string& path);
  // Where a save to path goes and what must be asked first. confirmed: the
  // user has already agreed to replace path (a file dialog asked); it does
  // not cover a name lengthened by ".vtmidi", nor a loaded file whose
  // contents the table does not hold in full.
  SavePlan PlanSave(const std::string& path, bool confirmed) const;
  // Writes the table to plan.path. Only when the file was written does the
  // document belong to it, unchanged, free to be overwritten; a failed
  // save leaves the path, the permission and the changes as they were.
  // The state saved is the history's saved one.
  MappingSave Save(const SavePlan& plan);

 private:
  MappingTable table_;
  EditHistory history_;
  std::string path_;
  FileLoss loss_;
};
