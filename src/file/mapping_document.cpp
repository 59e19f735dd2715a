#include "file/mapping_document.h"

#include <wx/filefn.h>

int MappingDocument::AddControl(int32_t channel, int32_t note, int32_t mode) {
  const int index = table_.AddControl(channel, note, mode);
  if (index >= 0) modified_ = true;
  return index;
}

bool MappingDocument::RemoveRow(int index) {
  if (!table_.EraseSlot(index)) return false;
  modified_ = true;
  return true;
}

bool MappingDocument::InsertRow(int index, const MappingSlot& row) {
  if (!table_.InsertSlot(index, row)) return false;
  modified_ = true;
  return true;
}

bool MappingDocument::ReplaceRow(int index, const MappingSlot& row) {
  if (index < 0 || index >= MappingTable::kCapacity || !table_[index].in_use) return false;
  table_[index] = row;
  table_[index].in_use = true;
  modified_ = true;
  return true;
}

void MappingDocument::TakeRows(const MappingTable& rows, bool changed) {
  table_ = rows;
  modified_ = changed;
}

void MappingDocument::New() {
  table_.Clear();
  modified_ = false;
  path_.clear();
  loss_ = FileLoss{};
}

DocumentLoad MappingDocument::Load(const wxString& path) {
  DocumentLoad result;
  pugi::xml_document doc;
  result.parse = ParseMappingFile(path, doc);
  if (!result.parse.ok) return result;
  table_.Clear();
  result.stats = ReadMappingDocument(doc, table_);
  modified_ = false;
  path_ = path;
  loss_ = FileLoss{result.stats};
  return result;
}

SavePlan MappingDocument::PlanSave(const wxString& path, bool confirmed) const {
  SavePlan plan;
  plan.path = CompleteExtension(path);
  // Nobody has agreed to replace a file of the lengthened name.
  if (plan.path != path) confirmed = false;
  if (plan.path == path_ && loss_.Any()) {
    // The file this document came from holds more than the table: the
    // question must name what would go, whoever asked before.
    plan.loss = loss_;
    plan.ask = wxFileExists(plan.path);
    return plan;
  }
  // The file this document came from, or was last written to.
  if (plan.path == path_) confirmed = true;
  plan.ask = !confirmed && wxFileExists(plan.path);
  return plan;
}

MappingSave MappingDocument::Save(const SavePlan& plan) {
  const MappingSave save = SaveMappingFile(table_, plan.path);
  if (!save.ok) return save;
  path_ = plan.path;
  loss_ = FileLoss{};
  modified_ = false;
  return save;
}
