#include "file/mapping_document.h"

#include "platform/platform.h"

namespace {

// Takes the table from one side of a change to the other; false, with the
// table as it was, when that side does not fit.
bool ChangeRow(MappingTable& table, int32_t index, const MappingSlot& from, const MappingSlot& to) {
  switch (EditOf(from, to)) {
    case RowEdit::Insert:
      return table.InsertSlot(index, to);
    case RowEdit::Erase:
      return table.EraseSlot(index);
    case RowEdit::Replace:
      if (!table.IsRow(index)) return false;
      table[index] = to;
      return true;
    case RowEdit::None:
      break;
  }
  return false;
}

}  // namespace

bool MappingDocument::Apply(const EditStep& step) {
  for (size_t i = 0; i < step.rows.size(); ++i) {
    const RowChange& change = step.rows[i];
    if (ChangeRow(table_, change.index, change.before, change.after)) continue;
    // The changes made so far go back: the step is made whole or not at all.
    while (i-- > 0) ChangeRow(table_, step.rows[i].index, step.rows[i].after, step.rows[i].before);
    return false;
  }
  return true;
}

bool MappingDocument::Revert(const EditStep& step) {
  for (size_t i = step.rows.size(); i-- > 0;) {
    const RowChange& change = step.rows[i];
    if (ChangeRow(table_, change.index, change.after, change.before)) continue;
    for (++i; i < step.rows.size(); ++i) {
      ChangeRow(table_, step.rows[i].index, step.rows[i].before, step.rows[i].after);
    }
    return false;
  }
  return true;
}

bool MappingDocument::Edit(const EditStep& step) {
  if (step.rows.empty() || !Apply(step)) return false;
  history_.Push(step);
  return true;
}

const EditStep* MappingDocument::Undo() {
  if (!history_.CanUndo()) return nullptr;
  const EditStep& step = history_.Undo();
  Revert(step);
  return &step;
}

const EditStep* MappingDocument::Redo() {
  if (!history_.CanRedo()) return nullptr;
  const EditStep& step = history_.Redo();
  Apply(step);
  return &step;
}

void MappingDocument::MarkAllBound() {
  const int used = table_.UsedCount();
  for (int i = 0; i < used; ++i) table_[i].bound = true;
  // A row as it is now comes back bound when Undo and Redo bring it back:
  // the state saved is the one the history calls saved, and it was saved
  // with this row.
  history_.ForEachKeptRow([this, used](MappingSlot& kept) {
    if (!kept.in_use || kept.bound) return;
    const int low = table_.FirstNotBefore(kept, used);
    for (int i = low; i < used && !KeyLess(kept, table_[i]); ++i) {
      const MappingSlot& row = table_[i];
      if (row.kind == kept.kind && row.up_only == kept.up_only && row.action == kept.action &&
          row.playback_number == kept.playback_number) {
        kept.bound = true;
        return;
      }
    }
  });
}

void MappingDocument::TakeRows(const MappingTable& rows, bool changed) {
  table_ = rows;
  history_.Clear(!changed);
}

void MappingDocument::New() {
  table_.Clear();
  history_.Clear();
  path_.clear();
  loss_ = FileLoss{};
}

DocumentLoad MappingDocument::Load(const std::string& path) {
  DocumentLoad result;
  pugi::xml_document doc;
  result.parse = ParseMappingFile(path, doc);
  if (!result.parse.ok) return result;
  table_.Clear();
  result.stats = ReadMappingDocument(doc, table_);
  history_.Clear();
  path_ = path;
  loss_ = FileLoss{result.stats};
  return result;
}
SavePlan MappingDocument::PlanSave(const std::string& path, bool confirmed) const {
  SavePlan plan;
  plan.path = CompleteExtension(path);
  // Nobody has agreed to replace a file of the lengthened name.
  if (plan.path != path) confirmed = false;
  if (plan.path == path_ && loss_.Any()) {
    // The file this document came from holds more than the table: the
    // question must name what would go, whoever asked before.
    plan.loss = loss_;
    plan.ask = platform::FileExists(plan.path);
    return plan;
  }
  // The file this document came from, or was last written to.
  if (plan.path == path_) confirmed = true;
  plan.ask = !confirmed && platform::FileExists(plan.path);
  return plan;
}

MappingSave MappingDocument::Save(const SavePlan& plan) {
  const MappingSave save = SaveMappingFile(table_, plan.path);
  if (!save.ok) return save;
  path_ = plan.path;
  loss_ = FileLoss{};
  history_.MarkSaved();
  return save;
}
