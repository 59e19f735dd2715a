#include "file/mapping_document.h"

#include <wx/filefn.h>

void MappingDocument::New() {
  table_.Clear();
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
  table_.SetModified(false);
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
  table_.SetModified(false);
  return save;
}
