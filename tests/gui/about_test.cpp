// The About box: its record names the licence, carries the program's icon
// and the build's version and copyright years, and no web address (the
// program has none); the box that "About" opens shows them (on GTK the
// toolkit's native dialog, read back through GTK itself).
#include "gui_test_support.h"

#include "noteloom_version.h"
#include "ui/about_box.h"

#include <wx/image.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#include <vector>

namespace {

// The icon's pixels, RGBA, row by row.
std::vector<unsigned char> Rgba(const wxImage& image) {
  std::vector<unsigned char> out;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      out.push_back(image.GetRed(x, y));
      out.push_back(image.GetGreen(x, y));
      out.push_back(image.GetBlue(x, y));
      out.push_back(image.HasAlpha() ? image.GetAlpha(x, y) : 255);
    }
  }
  return out;
}

std::vector<unsigned char> Rgba(const wxIcon& icon) {
  wxBitmap bitmap;
  bitmap.CopyFromIcon(icon);
  return Rgba(bitmap.ConvertToImage());
}

// The main window's icon (the one it was given) as RGBA rows.
std::vector<unsigned char> WindowIcon(const wxTopLevelWindow& window) {
  const wxIconBundle& icons = window.GetIcons();
  EXPECT_EQ(icons.GetIconCount(), 1u);
  if (icons.GetIconCount() == 0) return {};
  return Rgba(icons.GetIconByIndex(0));
}

TEST_F(FrameTest, AboutRecordNamesTheLicenceAndTheBuildsVersionAndCarriesTheWindowsIcon) {
  const wxAboutDialogInfo info = BuildAboutInfo();
  EXPECT_TRUE(info.HasLicence());
  for (const char* part : {"GNU General Public License", "either version 3 of the License",
                           "(at your option) any later version", "WITHOUT ANY WARRANTY",
                           "https://www.gnu.org/licenses/"}) {
    EXPECT_TRUE(info.GetLicence().Contains(part)) << part;
  }

  // The same picture as the main window's icon, not the toolkit's stand-in.
  ASSERT_TRUE(info.HasIcon());
  EXPECT_EQ(info.GetIcon().GetWidth(), 64);
  EXPECT_EQ(info.GetIcon().GetHeight(), 64);
  EXPECT_EQ(Rgba(info.GetIcon()), WindowIcon(*frame));

  EXPECT_EQ(info.GetName(), "Noteloom");
  EXPECT_EQ(info.GetVersion(), NOTELOOM_VERSION_TEXT);
  EXPECT_EQ(info.GetDescription(), "XML for Vantorel serie product");
  EXPECT_EQ(info.GetCopyrightToDisplay(),
            wxString::FromUTF8("\xc2\xa9 " NOTELOOM_COPYRIGHT_YEARS " The Noteloom developers"));
  EXPECT_FALSE(info.HasWebSite());
  ASSERT_EQ(info.GetDevelopers().size(), 4u);
  EXPECT_TRUE(info.GetDevelopers()[0].EndsWith(":"));  // the heading comes first
}

#ifdef __WXGTK__
// GTK's own accessors, found in the running process: the toolkit is
// linked against GTK, but its headers are not part of this build.
struct GList {
  void* data;
  GList* next;
  GList* prev;
};

template <class F>
F Gtk(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, name));
}

// The native About dialogs open at the moment.
std::vector<void*> AboutDialogs() {
  const auto list_toplevels = Gtk<GList* (*)()>("gtk_window_list_toplevels");
  const auto list_free = Gtk<void (*)(GList*)>("g_list_free");
  const auto type_name = Gtk<const char* (*)(void*)>("g_type_name_from_instance");
  std::vector<void*> out;
  if (!list_toplevels || !list_free || !type_name) return out;
  GList* list = list_toplevels();
  for (GList* item = list; item; item = item->next) {
    if (std::string(type_name(item->data)) == "GtkAboutDialog") out.push_back(item->data);
  }
  list_free(list);
  return out;
}

std::string Text(const char* getter, void* dialog) {
  const auto get = Gtk<const char* (*)(void*)>(getter);
  const char* text = get ? get(dialog) : nullptr;
  return text ? text : "";
}

// The dialog's logo as RGBA rows.
std::vector<unsigned char> LogoRgba(void* dialog, int& width, int& height) {
  void* pixbuf = Gtk<void* (*)(void*)>("gtk_about_dialog_get_logo")(dialog);
  std::vector<unsigned char> out;
  width = height = 0;
  if (!pixbuf) return out;
  width = Gtk<int (*)(void*)>("gdk_pixbuf_get_width")(pixbuf);
  height = Gtk<int (*)(void*)>("gdk_pixbuf_get_height")(pixbuf);
  const int stride = Gtk<int (*)(void*)>("gdk_pixbuf_get_rowstride")(pixbuf);
  const int channels = Gtk<int (*)(void*)>("gdk_pixbuf_get_n_channels")(pixbuf);
  const unsigned char* pixels = Gtk<unsigned char* (*)(void*)>("gdk_pixbuf_get_pixels")(pixbuf);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = pixels + y * stride + x * channels;
      out.insert(out.end(), {p[0], p[1], p[2], channels == 4 ? p[3] : static_cast<unsigned char>(255)});
    }
  }
  return out;
}

TEST_F(FrameTest, AboutOpensGtksBoxWithLicenceAndNoteloomsLogo) {
  ASSERT_TRUE(AboutDialogs().empty());
  Menu("About");
  ASSERT_TRUE(PumpUntil([] { return !AboutDialogs().empty(); }));
  const std::vector<void*> dialogs = AboutDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  void* dialog = dialogs[0];
  // It stands over the main window, which gives it its icon.
  EXPECT_EQ(Gtk<void* (*)(void*)>("gtk_window_get_transient_for")(dialog), frame->GetHandle());

  EXPECT_EQ(Text("gtk_about_dialog_get_program_name", dialog), "Noteloom");
  EXPECT_EQ(Text("gtk_about_dialog_get_version", dialog), NOTELOOM_VERSION_TEXT);
  EXPECT_EQ(Text("gtk_about_dialog_get_comments", dialog), "XML for Vantorel serie product");
  EXPECT_EQ(Text("gtk_about_dialog_get_license", dialog), kLicenceNotice);
  EXPECT_EQ(Text("gtk_about_dialog_get_copyright", dialog),
            "\xc2\xa9 " NOTELOOM_COPYRIGHT_YEARS " The Noteloom developers");
  EXPECT_EQ(Text("gtk_about_dialog_get_website", dialog), "");
  const auto authors = Gtk<const char* const* (*)(void*)>("gtk_about_dialog_get_authors")(dialog);
  ASSERT_NE(authors, nullptr);
  std::vector<std::string> credits;
  for (auto a = authors; *a; ++a) credits.emplace_back(*a);
  ASSERT_EQ(credits.size(), 4u);
  EXPECT_EQ(credits[0].back(), ':');  // the heading first

  int width = 0, height = 0;
  const std::vector<unsigned char> logo = LogoRgba(dialog, width, height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 64);
  EXPECT_EQ(logo, WindowIcon(*frame));

  // Closed as its Close button does.
  Gtk<void (*)(void*, int)>("gtk_dialog_response")(dialog, -4 /* GTK_RESPONSE_DELETE_EVENT */);
  EXPECT_TRUE(PumpUntil([] { return AboutDialogs().empty(); }));
}
#endif

}  // namespace
