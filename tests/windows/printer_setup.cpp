// printer_setup: gives the Wine prefix a printer, or takes it away again,
// as a user installs one in Windows' settings. Wine's own PostScript driver
// prints to a file; its generic printer description comes from Wine's
// winspool.
//
//   printer_setup add NAME      NAME installed and made the default printer
//   printer_setup remove NAME   NAME gone (also when it was not there)
//
// Exit status 0 when done, 1 when not (the reason printed), 2 on a usage
// error.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::wstring Wide(const char* text) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size : 1), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], size);
  out.resize(out.size() - 1);
  return out;
}

int Fail(const char* what) {
  std::fprintf(stderr, "printer_setup: %s failed (error %lu)\n", what, ::GetLastError());
  return 1;
}

// Wine's generic printer description, from its winspool, written to path.
bool WriteGenericPpd(const std::wstring& path) {
  HMODULE spool = ::LoadLibraryExW(L"winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!spool) return false;
  HRSRC found = ::FindResourceW(spool, MAKEINTRESOURCEW(1), L"PPDFILE");
  HGLOBAL loaded = found ? ::LoadResource(spool, found) : nullptr;
  const char* data = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
  if (!data) return false;
  DWORD size = ::SizeofResource(spool, found);
  if (const void* end = std::memchr(data, 0, size)) size = static_cast<DWORD>(static_cast<const char*>(end) - data);
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = ::WriteFile(file, data, size, &written, nullptr) && written == size;
  ::CloseHandle(file);
  return ok;
}

int Add(std::wstring name) {
  wchar_t temp[MAX_PATH];
  if (!::GetTempPathW(MAX_PATH, temp)) return Fail("GetTempPath");
  const std::wstring ppd = std::wstring(temp) + L"noteloom-test-printer.ppd";
  if (!WriteGenericPpd(ppd)) return Fail("reading Wine's generic printer description");
  wchar_t driver[] = L"wineps.drv", processor[] = L"wineps", raw[] = L"RAW", port[] = L"FILE:",
          empty[] = L"";
  ::AddPrintProcessorW(nullptr, nullptr, driver, processor);
  DRIVER_INFO_3W info = {};
  info.cVersion = 3;
  info.pName = &name[0];
  info.pDriverPath = driver;
  info.pDataFile = const_cast<wchar_t*>(ppd.c_str());
  info.pConfigFile = driver;
  info.pDefaultDataType = raw;
  if (!::AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info),
                             APD_COPY_NEW_FILES | APD_COPY_FROM_DIRECTORY) &&
      ::GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED) {
    return Fail("AddPrinterDriverEx");
  }
  ::DeleteFileW(ppd.c_str());
  PRINTER_INFO_2W printer = {};
  printer.pPrinterName = &name[0];
  printer.pDriverName = &name[0];
  printer.pPortName = port;
  printer.pPrintProcessor = processor;
  printer.pDatatype = raw;
  printer.pParameters = empty;
  printer.pShareName = empty;
  printer.pSepFile = empty;
  HANDLE added = ::AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
  if (added) {
    ::ClosePrinter(added);
  } else if (::GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) {
    return Fail("AddPrinter");
  }
  if (!::SetDefaultPrinterW(name.c_str())) return Fail("SetDefaultPrinter");
  return 0;
}

int Remove(std::wstring name) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (::OpenPrinterW(&name[0], &printer, &access)) {
    const bool deleted = ::DeletePrinter(printer);
    ::ClosePrinter(printer);
    if (!deleted) return Fail("DeletePrinter");
  }
  ::DeletePrinterDriverExW(nullptr, nullptr, &name[0], 0, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: printer_setup add|remove NAME\n");
    return 2;
  }
  const std::string command = argv[1];
  if (command == "add") return Add(Wide(argv[2]));
  if (command == "remove") return Remove(Wide(argv[2]));
  std::fprintf(stderr, "usage: printer_setup add|remove NAME\n");
  return 2;
}
