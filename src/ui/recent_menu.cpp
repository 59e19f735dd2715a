#include "ui/recent_menu.h"

void ShowRecentFiles(wxMenu& menu, wxMenuItem* clear_item, const std::vector<wxString>& paths) {
  // "Clear" is kept; everything else goes and comes anew.
  menu.Remove(clear_item);
  while (menu.GetMenuItemCount() > 0) menu.Destroy(menu.FindItemByPosition(0));
  for (size_t i = 0; i < paths.size(); ++i) {
    // The full name, as the file prompts and the status bar show it; an
    // ampersand in it is no mnemonic.
    wxString label = paths[i];
    label.Replace("&", "&&");
    label.Replace("\t", " ");
    menu.Append(RecentFileId(static_cast<int>(i)), label);
  }
  if (!paths.empty()) menu.AppendSeparator();
  menu.Append(clear_item);
  clear_item->Enable(!paths.empty());
}
