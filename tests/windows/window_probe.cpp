// window_probe: looks at the windows of a program running under Windows (or
// Wine) from the outside, as an accessibility tool would.
//
//   window_probe wait TITLE SECONDS        a top-level window TITLE shows
//   window_probe has-text TITLE TEXT       one of its controls shows TEXT
//   window_probe gone TITLE SECONDS        no top-level window TITLE is left
//
// Exit status 0 when it holds, 1 when not (the controls' texts are then
// printed), 2 on a usage error.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: window_probe wait|has-text|gone TITLE ARG\n");
    return 2;
  }
  const std::string command = argv[1];
  const std::wstring title = Wide(argv[2]);
  if (command == "wait") return WaitFor(title, std::atoi(argv[3]), true) ? 0 : 1;
  if (command == "gone") return WaitFor(title, std::atoi(argv[3]), false) ? 0 : 1;
  if (command != "has-text") return 2;

  const std::wstring wanted = Wide(argv[3]);
  HWND top = FindTopLevel(title);
  if (!top) {
    std::fprintf(stderr, "window_probe: no window \"%s\"\n", argv[2]);
    return 1;
  }
  std::vector<HWND> children;
  ::EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    if (TextOf(child) == wanted) return 0;
  }
  for (HWND child : children) {
    wchar_t name[128] = {0};
    ::GetClassNameW(child, name, 128);
    std::fwprintf(stderr, L"  %ls: \"%ls\"\n", name, TextOf(child).c_str());
  }
  return 1;
}
