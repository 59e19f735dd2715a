// window_probe: looks at the windows of a program running under Windows (or
// Wine) from the outside, as an accessibility tool would.
//
//   window_probe wait TITLE SECONDS        a top-level window TITLE shows
//   window_probe has-text TITLE TEXT       one of its controls shows TEXT
//   window_probe gone TITLE SECONDS        no top-level window TITLE is left
//   window_probe contains TITLE TEXT       one of its controls' texts holds TEXT
//   window_probe titled TITLE TEXT         its own title holds TEXT
//   window_probe gaps TITLE BMP            the window's background between its
//                                          controls is the face colour; the
//                                          window as shown goes to BMP
//   window_probe shot TITLE BMP            the window as shown goes to BMP
//   window_probe focus TITLE               the control with the keyboard focus
//                                          in the program that shows TITLE, as
//                                          "CLASS TEXT" (the class in lower
//                                          case)
//   window_probe rect TITLE                the window's place and size on the
//                                          screen, "X Y WIDTH HEIGHT", its
//                                          frame included
//   window_probe where TITLE TEXT          the screen position "X Y" of the
//                                          middle of the control showing TEXT
//   window_probe entry TITLE N             the screen position "X Y" of the
//                                          middle of the Nth entry in view
//                                          (0 the first) of the list box that
//                                          has the focus, and its text
//   window_probe command TITLE WHAT        the window's system menu command:
//                                          minimize, maximize or restore; or
//                                          fill: the whole screen but the
//                                          task bar, as maximising gives it
//   window_probe centred TITLE OWNER       window TITLE stands centred over
//                                          window OWNER (within 3 pixels, or
//                                          as near as the screen lets it)
//   window_probe smallest TITLE            the window made as small as it goes
//                                          (100 x 100 asked for) still shows
//                                          every control whole: each within
//                                          the client area and its parent's
//   window_probe repaint TITLE BMP         the window as shown (to BMP) is the
//                                          same as after a minimise and a
//                                          restore, which repaint everything:
//                                          nothing is left unpainted or shown
//                                          twice; and its background between
//                                          the controls is the face colour
//
// Exit status 0 when it holds, 1 when not (the controls' texts are then
// printed), 2 on a usage error.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const char* text) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size : 1), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], size);
  out.resize(out.size() - 1);
  return out;
}

std::wstring TextOf(HWND window) {
  wchar_t buffer[512] = {0};
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                             2000, &length)) {
    return std::wstring();
  }
  return std::wstring(buffer, length < 512 ? length : 511);
}

BOOL CALLBACK Collect(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

// The top-level window titled title; blanks at the end of a title do not
// count (the installer adds one on its later pages). A title that ends in
// " – " and title counts too: the editor's names its file first
// ("show.vtmidi – Midi Editor").
HWND FindTopLevel(const std::wstring& title) {
  if (HWND exact = ::FindWindowW(nullptr, title.c_str())) return exact;
  std::vector<HWND> windows;
  ::EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows) {
    if (!::IsWindowVisible(window)) continue;
    std::wstring text = TextOf(window);
    while (!text.empty() && text.back() == L' ') text.pop_back();
    if (text == title) return window;
  }
  const std::wstring ending = L" \u2013 " + title;
  for (HWND window : windows) {
    if (!::IsWindowVisible(window)) continue;
    const std::wstring text = TextOf(window);
    if (text.size() > ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0) {
      return window;
    }
  }
  return nullptr;
}

HWND WaitFor(const std::wstring& title, int seconds, bool present) {
  for (int tick = 0; tick <= seconds * 10; ++tick) {
    HWND window = FindTopLevel(title);
    if ((window != nullptr) == present) return window ? window : HWND(1);
    ::Sleep(100);
  }
  return nullptr;
}

// One window of the tree under a top-level window, in screen coordinates.
struct Node {
  HWND window;
  RECT outer;
  RECT client;
  // The frame itself and the panels that hold controls: what shows of them
  // between their children is their own background.
  bool container;
  std::vector<std::unique_ptr<Node>> children;  // topmost first
};

bool Inside(const RECT& r, LONG x, LONG y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

RECT ClientOnScreen(HWND window) {
  RECT r;
  ::GetClientRect(window, &r);
  POINT origin = {0, 0};
  ::ClientToScreen(window, &origin);
  ::OffsetRect(&r, origin.x, origin.y);
  return r;
}

std::unique_ptr<Node> Tree(HWND window, bool top) {
  auto node = std::make_unique<Node>();
  node->window = window;
  ::GetWindowRect(window, &node->outer);
  node->client = ClientOnScreen(window);
  wchar_t name[128] = {0};
  ::GetClassNameW(window, name, 128);
  // wxWidgets' panels: its own window class, and the control-parent style
  // that a panel's tab traversal gives.
  const bool panel = std::wcsncmp(name, L"wxWindow", 8) == 0 &&
                     (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  node->container = top || panel;
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::IsWindowVisible(child)) node->children.push_back(Tree(child, false));
  }
  return node;
}

// The window whose own painting shows at (x, y).
const Node* At(const Node& node, LONG x, LONG y) {
  for (const auto& child : node.children) {
    if (Inside(child->outer, x, y)) return At(*child, x, y);
  }
  return &node;
}

bool WriteBmp(const char* path, int width, int height, const std::vector<uint32_t>& pixels) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = -height;  // top-down rows
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size() * 4);
  std::fwrite(&file, sizeof file, 1, f);
  std::fwrite(&info, sizeof info, 1, f);
  std::fwrite(pixels.data(), 4, pixels.size(), f);
  return std::fclose(f) == 0;
}

// The screen's pixels in r, as 0x00RRGGBB.
std::vector<uint32_t> Grab(const RECT& r) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  ::GdiFlush();
  const uint32_t* from = static_cast<const uint32_t*>(bits);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = from[i] & 0xFFFFFF;
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The window as shown: its menu bar and client area. The frame around them
// is a window manager's, and there is none on a bare X server.
struct Picture {
  RECT area;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
  uint32_t At(LONG x, LONG y) const {
    return pixels[static_cast<size_t>(y - area.top) * (area.right - area.left) + (x - area.left)];
  }
};

Picture Shoot(HWND top) {
  Picture picture;
  picture.area = ClientOnScreen(top);
  MENUBARINFO menu_bar = {};
  menu_bar.cbSize = sizeof menu_bar;
  if (::GetMenuBarInfo(top, OBJID_MENU, 0, &menu_bar)) {
    picture.area.top = menu_bar.rcBar.top;
  } else if (::GetMenu(top)) {
    // Wine knows no menu bar information; its one-line menu bar sits
    // right above the client area.
    picture.area.top -= ::GetSystemMetrics(SM_CYMENU);
  }
  picture.pixels = Grab(picture.area);
  return picture;
}

bool Save(const Picture& picture, const char* bmp_path) {
  if (!bmp_path) return true;
  if (WriteBmp(bmp_path, picture.area.right - picture.area.left,
               picture.area.bottom - picture.area.top, picture.pixels)) {
    return true;
  }
  std::fprintf(stderr, "window_probe: cannot write %s\n", bmp_path);
  return false;
}

// The pixels where the frame or a panel shows its own background: every
// one must be the face colour. Counts the workspace colour and black
// apart, the two a frame left at its default shows.
bool BackgroundIsFace(const Node& tree, const Picture& picture) {
  const uint32_t face = Rgb(::GetSysColor(COLOR_BTNFACE));
  const uint32_t workspace = Rgb(::GetSysColor(COLOR_APPWORKSPACE));
  long gaps = 0, on_face = 0, on_workspace = 0, black = 0;
  for (LONG y = tree.client.top; y < tree.client.bottom; ++y) {
    for (LONG x = tree.client.left; x < tree.client.right; ++x) {
      const Node* owner = At(tree, x, y);
      if (!owner->container || !Inside(owner->client, x, y)) continue;
      const uint32_t p = picture.At(x, y);
      ++gaps;
      if (p == face) ++on_face;
      if (p == workspace) ++on_workspace;
      if (p == 0) ++black;
    }
  }
  const long client = static_cast<long>(tree.client.right - tree.client.left) *
                      (tree.client.bottom - tree.client.top);
  std::printf("background between the controls: %ld pixels of %ld; face colour %ld, workspace colour %ld, "
              "black %ld, other %ld\n",
              gaps, client, on_face, on_workspace, black, gaps - on_face - on_workspace - black);
  return gaps > 0 && on_face == gaps;
}

int Gaps(HWND top, const char* bmp_path) {
  ::SetForegroundWindow(top);
  ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::Sleep(500);
  const std::unique_ptr<Node> tree = Tree(top, true);
  const Picture picture = Shoot(top);
  Save(picture, bmp_path);
  return BackgroundIsFace(*tree, picture) ? 0 : 1;
}

// Sends the window a command of its system menu, as its title bar's
// buttons do, and waits for it to take effect.
bool Command(HWND top, const std::string& what) {
  WPARAM command;
  if (what == "fill") {
    // On an X server without a window manager Wine cannot maximise a
    // window's X window, only move and size it.
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::SetWindowPos(top, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::Sleep(1500);
    return true;
  }
  if (what == "minimize") {
    command = SC_MINIMIZE;
  } else if (what == "maximize") {
    command = SC_MAXIMIZE;
  } else if (what == "restore") {
    command = SC_RESTORE;
  } else {
    return false;
  }
  ::PostMessageW(top, WM_SYSCOMMAND, command, 0);
  for (int tick = 0; tick < 100; ++tick) {
    ::Sleep(100);
    const bool done = command == SC_MINIMIZE   ? ::IsIconic(top)
                      : command == SC_MAXIMIZE ? ::IsZoomed(top)
                                               : !::IsIconic(top);
    if (done) break;
  }
  // Time to lay out and paint.
  ::Sleep(1500);
  return true;
}

HWND Focus(HWND top);

// Pictures of the window as shown now, and after a minimise and a restore:
// the restore repaints the whole window, so any pixel that differs was
// left unpainted, or painted by a control that has moved since. The
// controls with the focus before and after are left out: they may mark
// the focus anew.
int Repaint(HWND top, const char* bmp_path) {
  ::Sleep(1000);  // what is waiting to be painted
  const std::unique_ptr<Node> tree = Tree(top, true);
  RECT focus = {0, 0, 0, 0};
  if (HWND focused = Focus(top)) ::GetWindowRect(focused, &focus);
  const Picture shown = Shoot(top);
  Save(shown, bmp_path);
  const bool background = BackgroundIsFace(*tree, shown);
  Command(top, "minimize");
  Command(top, "restore");
  const Picture repainted = Shoot(top);
  RECT focus_after = {0, 0, 0, 0};
  if (HWND focused = Focus(top)) ::GetWindowRect(focused, &focus_after);
  if (std::memcmp(&shown.area, &repainted.area, sizeof shown.area) != 0) {
    std::printf("the window moved or changed its size on restoring\n");
    return 1;
  }
  long differ = 0;
  RECT box = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  for (LONG y = shown.area.top; y < shown.area.bottom; ++y) {
    for (LONG x = shown.area.left; x < shown.area.right; ++x) {
      if (shown.At(x, y) == repainted.At(x, y) || Inside(focus, x, y) || Inside(focus_after, x, y)) {
        continue;
      }
      ++differ;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  if (differ > 0) {
    std::printf("%ld pixels differ from the repainted window, within (%ld,%ld)-(%ld,%ld) of the window\n",
                differ, box.left - shown.area.left, box.top - shown.area.top,
                box.right - shown.area.left, box.bottom - shown.area.top);
    if (bmp_path) Save(repainted, (std::string(bmp_path) + ".repainted.bmp").c_str());
  }
  return differ == 0 && background ? 0 : 1;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[128] = {0};
  ::GetClassNameW(window, name, 128);
  std::wstring out(name);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
  return out;
}

// The control with the keyboard focus in the thread that owns top.
HWND Focus(HWND top) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(top, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::string Utf8(const std::wstring& wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 1), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &out[0], size, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

int Entry(HWND top, int n) {
  const HWND list = Focus(top);
  if (!list || ClassOf(list) != L"listbox") {
    std::fprintf(stderr, "window_probe: the focus is on no list box\n");
    return 1;
  }
  DWORD_PTR first = 0, height = 0;
  ::SendMessageTimeoutW(list, LB_GETTOPINDEX, 0, 0, SMTO_ABORTIFHUNG, 2000, &first);
  ::SendMessageTimeoutW(list, LB_GETITEMHEIGHT, 0, 0, SMTO_ABORTIFHUNG, 2000, &height);
  const RECT client = ClientOnScreen(list);
  const LONG y = client.top + static_cast<LONG>(height) * n + static_cast<LONG>(height) / 2;
  if (height == 0 || y >= client.bottom) {
    std::fprintf(stderr, "window_probe: entry %d is not in view\n", n);
    return 1;
  }
  wchar_t text[256] = {0};
  DWORD_PTR length = 0;
  ::SendMessageTimeoutW(list, LB_GETTEXT, first + n, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, &length);
  std::printf("%ld %ld %s\n", static_cast<long>(client.left + 30), static_cast<long>(y),
              Utf8(text).c_str());
  return 0;
}

// How many whole entries the list box with the focus shows at once.
int Entries(HWND top) {
  const HWND list = Focus(top);
  if (!list || ClassOf(list) != L"listbox") {
    std::fprintf(stderr, "window_probe: the focus is on no list box\n");
    return 1;
  }
  DWORD_PTR height = 0;
  ::SendMessageTimeoutW(list, LB_GETITEMHEIGHT, 0, 0, SMTO_ABORTIFHUNG, 2000, &height);
  const RECT client = ClientOnScreen(list);
  if (height == 0) return 1;
  std::printf("%ld\n", static_cast<long>((client.bottom - client.top) / static_cast<LONG>(height)));
  return 0;
}

// Whether the window top stands centred over owner, as near as the screen
// lets it.
int Centred(HWND top, const std::wstring& owner_title) {
  const HWND owner = FindTopLevel(owner_title);
  if (!owner) {
    std::fprintf(stderr, "window_probe: no window \"%s\"\n", Utf8(owner_title).c_str());
    return 1;
  }
  RECT box, outer, work;
  ::GetWindowRect(top, &box);
  ::GetWindowRect(owner, &outer);
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const LONG width = box.right - box.left, height = box.bottom - box.top;
  // Where it belongs: centred, then moved onto the screen.
  LONG x = (outer.left + outer.right - width) / 2, y = (outer.top + outer.bottom - height) / 2;
  x = std::max(work.left, std::min(x, work.right - width));
  y = std::max(work.top, std::min(y, work.bottom - height));
  std::printf("at %ld,%ld (%ldx%ld); centred over the owner at %ld,%ld (%ldx%ld) it would be at %ld,%ld\n",
              static_cast<long>(box.left), static_cast<long>(box.top), static_cast<long>(width),
              static_cast<long>(height), static_cast<long>(outer.left), static_cast<long>(outer.top),
              static_cast<long>(outer.right - outer.left), static_cast<long>(outer.bottom - outer.top),
              static_cast<long>(x), static_cast<long>(y));
  return std::abs(box.left - x) <= 3 && std::abs(box.top - y) <= 3 ? 0 : 1;
}

// Every visible window of the tree that holds no visible window lies
// within the top-level window's client area and within its parent's.
bool Whole(const Node& node, const RECT& client, const RECT& parent_client, bool top) {
  bool whole = true;
  if (!top && node.children.empty()) {
    const RECT& r = node.outer;
    const auto inside = [&r](const RECT& area) {
      return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
    };
    if (!inside(client) || !inside(parent_client)) {
      std::printf("cut: %s \"%s\" at (%ld,%ld)-(%ld,%ld) of the client area (0,0)-(%ld,%ld)\n",
                  Utf8(ClassOf(node.window)).c_str(), Utf8(TextOf(node.window)).c_str(),
                  static_cast<long>(r.left - client.left), static_cast<long>(r.top - client.top),
                  static_cast<long>(r.right - client.left), static_cast<long>(r.bottom - client.top),
                  static_cast<long>(client.right - client.left),
                  static_cast<long>(client.bottom - client.top));
      whole = false;
    }
  }
  for (const auto& child : node.children) whole = Whole(*child, client, node.client, false) && whole;
  return whole;
}

int Smallest(HWND top) {
  ::SetWindowPos(top, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::Sleep(1500);  // time to lay out
  RECT r;
  ::GetWindowRect(top, &r);
  std::printf("smallest: %ldx%ld\n", static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top));
  const std::unique_ptr<Node> tree = Tree(top, true);
  return Whole(*tree, tree->client, tree->client, true) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string one_argument = argc == 3 ? argv[1] : "";
  if (argc != 4 && one_argument != "focus" && one_argument != "smallest" && one_argument != "rect" &&
      one_argument != "entries") {
    std::fprintf(stderr, "usage: window_probe wait|gone|has-text|contains|titled|gaps|shot|focus|rect|where|entry|"
                 "command|centred|smallest|repaint|entries TITLE [ARG]\n");
    return 2;
  }
  const std::string command = argv[1];
  const std::wstring title = Wide(argv[2]);
  if (command == "wait") return WaitFor(title, std::atoi(argv[3]), true) ? 0 : 1;
  if (command == "gone") return WaitFor(title, std::atoi(argv[3]), false) ? 0 : 1;
  HWND top = FindTopLevel(title);
  if (!top) {
    std::fprintf(stderr, "window_probe: no window \"%s\"\n", argv[2]);
    return 1;
  }
  if (command == "titled") return TextOf(top).find(Wide(argv[3])) == std::wstring::npos ? 1 : 0;
  if (command == "gaps") return Gaps(top, argv[3]);
  if (command == "repaint") return Repaint(top, argv[3]);
  if (command == "shot") return Save(Shoot(top), argv[3]) ? 0 : 1;
  if (command == "command") return Command(top, argv[3]) ? 0 : 2;
  if (command == "entry") return Entry(top, std::atoi(argv[3]));
  if (command == "centred") return Centred(top, Wide(argv[3]));
  if (command == "smallest") return Smallest(top);
  if (command == "entries") return Entries(top);
  if (command == "rect") {
    RECT r;
    ::GetWindowRect(top, &r);
    std::printf("%ld %ld %ld %ld\n", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top));
    return 0;
  }
  if (command == "focus") {
    const HWND focus = Focus(top);
    if (!focus) {
      std::printf("none\n");
      return 1;
    }
    std::printf("%s %s\n", Utf8(ClassOf(focus)).c_str(), Utf8(TextOf(focus)).c_str());
    return 0;
  }
  const bool part = command == "contains";
  if (!part && command != "has-text" && command != "where") return 2;

  const std::wstring wanted = Wide(argv[3]);
  std::vector<HWND> children;
  ::EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    const std::wstring text = TextOf(child);
    if (part ? text.find(wanted) == std::wstring::npos : text != wanted) continue;
    if (command == "where") {
      RECT r;
      ::GetWindowRect(child, &r);
      std::printf("%ld %ld\n", static_cast<long>((r.left + r.right) / 2), static_cast<long>((r.top + r.bottom) / 2));
    }
    return 0;
  }
  for (HWND child : children) {
    std::fwprintf(stderr, L"  %ls: \"%ls\"\n", ClassOf(child).c_str(), TextOf(child).c_str());
  }
  return 1;
}
