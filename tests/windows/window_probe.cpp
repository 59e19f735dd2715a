// window_probe: looks at the windows of a program running under Windows (or
// Wine) from the outside, as an accessibility tool would.
//
//   window_probe wait TITLE SECONDS        a top-level window TITLE shows
//   window_probe has-text TITLE TEXT       one of its controls shows TEXT
//   window_probe gone TITLE SECONDS        no top-level window TITLE is left
//   window_probe contains TITLE TEXT       one of its controls' texts holds TEXT
//   window_probe gaps TITLE BMP            the window's background between its
//                                          controls is the face colour; the
//                                          window as shown goes to BMP
//
// Exit status 0 when it holds, 1 when not (the controls' texts are then
// printed), 2 on a usage error.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

HWND FindTopLevel(const std::wstring& title) { return ::FindWindowW(nullptr, title.c_str()); }

BOOL CALLBACK Collect(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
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

// The pixels where the frame or a panel shows its own background: every
// one must be the face colour. Counts the workspace colour and black
// apart, the two a frame left at its default shows.
int Gaps(HWND top, const char* bmp_path) {
  ::SetForegroundWindow(top);
  ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::Sleep(500);
  const std::unique_ptr<Node> tree = Tree(top, true);
  // The picture: the menu bar and the client area. The frame around them
  // is a window manager's, and there is none on a bare X server.
  RECT area = tree->client;
  MENUBARINFO menu_bar = {};
  menu_bar.cbSize = sizeof menu_bar;
  if (::GetMenuBarInfo(top, OBJID_MENU, 0, &menu_bar)) {
    area.top = menu_bar.rcBar.top;
  } else if (::GetMenu(top)) {
    // Wine knows no menu bar information; its one-line menu bar sits
    // right above the client area.
    area.top -= ::GetSystemMetrics(SM_CYMENU);
  }
  const std::vector<uint32_t> pixels = Grab(area);
  const int width = area.right - area.left;
  if (bmp_path && !WriteBmp(bmp_path, width, area.bottom - area.top, pixels)) {
    std::fprintf(stderr, "window_probe: cannot write %s\n", bmp_path);
  }

  const uint32_t face = Rgb(::GetSysColor(COLOR_BTNFACE));
  const uint32_t workspace = Rgb(::GetSysColor(COLOR_APPWORKSPACE));
  long gaps = 0, on_face = 0, on_workspace = 0, black = 0;
  for (LONG y = tree->client.top; y < tree->client.bottom; ++y) {
    for (LONG x = tree->client.left; x < tree->client.right; ++x) {
      const Node* owner = At(*tree, x, y);
      if (!owner->container || !Inside(owner->client, x, y)) continue;
      const uint32_t p = pixels[static_cast<size_t>(y - area.top) * width + (x - area.left)];
      ++gaps;
      if (p == face) ++on_face;
      if (p == workspace) ++on_workspace;
      if (p == 0) ++black;
    }
  }
  const long client = static_cast<long>(tree->client.right - tree->client.left) *
                      (tree->client.bottom - tree->client.top);
  std::printf("background between the controls: %ld pixels of %ld; face colour %ld, workspace colour %ld, "
              "black %ld, other %ld\n",
              gaps, client, on_face, on_workspace, black, gaps - on_face - on_workspace - black);
  return gaps > 0 && on_face == gaps ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: window_probe wait|gone|has-text|contains|gaps TITLE ARG\n");
    return 2;
  }
  const std::string command = argv[1];
  const std::wstring title = Wide(argv[2]);
  if (command == "wait") return WaitFor(title, std::atoi(argv[3]), true) ? 0 : 1;
  if (command == "gone") return WaitFor(title, std::atoi(argv[3]), false) ? 0 : 1;
  if (command == "gaps") {
    HWND top = FindTopLevel(title);
    if (!top) {
      std::fprintf(stderr, "window_probe: no window \"%s\"\n", argv[2]);
      return 1;
    }
    return Gaps(top, argv[3]);
  }
  const bool part = command == "contains";
  if (!part && command != "has-text") return 2;

  const std::wstring wanted = Wide(argv[3]);
  HWND top = FindTopLevel(title);
  if (!top) {
    std::fprintf(stderr, "window_probe: no window \"%s\"\n", argv[2]);
    return 1;
  }
  std::vector<HWND> children;
  ::EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    const std::wstring text = TextOf(child);
    if (part ? text.find(wanted) != std::wstring::npos : text == wanted) return 0;
  }
  for (HWND child : children) {
    wchar_t name[128] = {0};
    ::GetClassNameW(child, name, 128);
    std::fwprintf(stderr, L"  %ls: \"%ls\"\n", name, TextOf(child).c_str());
  }
  return 1;
}
