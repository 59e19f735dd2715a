#include "ui/about_box.h"

#include "noteloom_icon_png.h"
#include "noteloom_version.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/arrstr.h>
#include <wx/mstream.h>

#ifdef __WXMSW__
#include <wx/generic/aboutdlgg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#endif

const char* const kLicenceNotice =
    "Noteloom is free software: you can redistribute it and/or modify it under the terms of "
    "the GNU General Public License as published by the Free Software Foundation, either "
    "version 3 of the License, or (at your option) any later version.\n"
    "\n"
    "Noteloom is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; "
    "without even the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. "
    "See the GNU General Public License for more details.\n"
    "\n"
    "You should have received a copy of the GNU General Public License along with Noteloom. "
    "If not, see <https://www.gnu.org/licenses/>.";

wxIcon NoteloomIcon() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream png(kNoteloomIconPng, sizeof kNoteloomIconPng);
  const wxImage image(png, wxBITMAP_TYPE_PNG);
  wxIcon icon;
  if (image.IsOk()) icon.CopyFromBitmap(wxBitmap(image));
  return icon;
}

wxAboutDialogInfo BuildAboutInfo() {
  wxAboutDialogInfo info;
  info.SetName("Noteloom");
  info.SetVersion(NOTELOOM_VERSION_TEXT);
  info.SetDescription(_("XML for Vantorel serie product"));
  // The toolkit shows "(C)" as the copyright sign.
  info.SetCopyright(NOTELOOM_COPYRIGHT);
  // No web site: the program has none.
  info.AddDeveloper("Noteloom is made by:");
  info.AddDeveloper("Ada Varga (main window and dialogs)");
  info.AddDeveloper("Bruno Keller (MIDI input)");
  info.AddDeveloper("Chiara Lindqvist (mapping files)");
  // Given explicitly: the toolkit would show its own picture otherwise.
  info.SetIcon(NoteloomIcon());
  info.SetLicence(kLicenceNotice);
  return info;
}

#ifdef __WXMSW__
namespace {

// Windows has no native About box that shows credits or a licence, and the
// toolkit's own box puts them into collapsible panes, which this build of
// the toolkit leaves out; so they are shown as plain texts, the credits
// under the web site and the licence notice below them.
class AboutDialog : public wxGenericAboutDialog {
 public:
  AboutDialog(const wxAboutDialogInfo& info, wxWindow* parent) : info_(info) {
    Create(info_, parent);
    SetIcon(info_.GetIcon());
    CentreOnParent(wxBOTH);
  }

 protected:
  void DoAddCustomControls() override {
#if !wxUSE_COLLPANE
    AddText(wxJoin(info_.GetDevelopers(), '\n', '\0'));
    auto* licence = new wxStaticText(this, wxID_ANY, info_.GetLicence());
    licence->Wrap(FromDIP(420));
    AddControl(licence, wxSizerFlags().Border(wxUP | wxDOWN).Centre());
#endif
  }

 private:
  wxAboutDialogInfo info_;
};

}  // namespace

void ShowAboutBox(wxWindow* parent) {
  AboutDialog dialog(BuildAboutInfo(), parent);
  dialog.ShowModal();
}
#else
// GTK's box stands over parent and takes its icon.
void ShowAboutBox(wxWindow* parent) { wxAboutBox(BuildAboutInfo(), parent); }
#endif
