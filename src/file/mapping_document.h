// The document being edited: the mapping table and the file it belongs to.
// It is the one holder of the table, the file's path, whether that file may
// be overwritten without asking, whether the table changed since it was
// last loaded or saved, and what the loaded file held that the table does
// not keep. Needs no display: each operation returns what happened, and the
// editing session tells the window and asks the user where a question is
// due. The rows change only through the edits below, each of which marks
// the table changed when it changed a row: no caller has to remember it.
#pragma once

#include "file/mapping_reader.h"
#include "file/mapping_writer.h"
#include "model/mapping_table.h"

#include <wx/string.h>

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
  wxString path;  // the file to write: ".vtmidi" appended where it is missing
  // "File exists over write?" must be answered Yes first.
  bool ask = false;
  // What that file holds that writing the table would lose; when Any(), the
  // question says so and "No" is its default.
  FileLoss loss;
};

class MappingDocument {
 public:
  const MappingTable& Table() const { return table_; }

  // Edits of the rows.
  // A learned or hand-entered control as a new row (MappingTable::AddControl):
  // its index after sorting, -1 when the table is full.
  int AddControl(int32_t channel, int32_t note, int32_t mode);
  // Removes the row at index, the rows after it moving up; false when
  // there is none.
  bool RemoveRow(int index);
  // Puts row at index (0 to the used count), the rows from there on moving
  // down, as it is: the order is not restored. False when the table is full
  // or index is out of that range.
  bool InsertRow(int index, const MappingSlot& row);
  // Puts row in place of the used row at index, as it is: its key must be
  // the old one, since the order is not restored. False when index holds
  // no row.
  bool ReplaceRow(int index, const MappingSlot& row);
  // Takes rows in place of the table, as they are (used slots first and in
  // order, as the table keeps them), changed or not. The file stays.
  void TakeRows(const MappingTable& rows, bool changed);

  // The file "Save" writes to; empty for a new document.
  const wxString& Path() const { return path_; }
  // Whether "Save" may write to Path() without asking.
  // That is, unless the loaded file held more than the table keeps.
  bool MayOverwrite() const { return !loss_.Any(); }
  // What the loaded file held that the table does not keep.
  const FileLoss& Loss() const { return loss_; }
  // Whether the rows changed since the table was last emptied, loaded or
  // saved.
  bool IsModified() const { return modified_; }
  // For the history of edits, which knows when undoing has brought the
  // rows back to the state last emptied, loaded or saved.
  void SetModified(bool modified) { modified_ = modified; }
  // Whether setting the document aside (New, Load, closing) would lose
  // changes, so the user must be asked first.
  bool NeedsAskingBeforeSettingAside() const { return IsModified(); }

  // An empty table belonging to no file.
  void New();
  // Reads path. On success the table holds its rows (the first 500), the
  // document belongs to that file and is unchanged; a file that holds more
  // than the table keeps must not be written over without asking. On
  // failure nothing changes.
  DocumentLoad Load(const wxString& path);
  // Where a save to path goes and what must be asked first. confirmed: the
  // user has already agreed to replace path (a file dialog asked); it does
  // not cover a name lengthened by ".vtmidi", nor a loaded file whose
  // contents the table does not hold in full.
  SavePlan PlanSave(const wxString& path, bool confirmed) const;
  // Writes the table to plan.path. Only when the file was written does the
  // document belong to it, unchanged, free to be overwritten; a failed
  // save leaves the path, the permission and the changes as they were.
  MappingSave Save(const SavePlan& plan);

 private:
  MappingTable table_;
  bool modified_ = false;
  wxString path_;
  FileLoss loss_;
};
