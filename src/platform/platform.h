// What differs between Windows and POSIX systems, behind one small interface:
// this header and safe_replace.h (crash-safe replacement of a file's
// content). platform_posix.cpp and safe_replace_posix.cpp implement them for
// POSIX systems, platform_windows.cpp and safe_replace_windows.cpp for
// Windows; the build picks one pair. Nothing else in the program opens,
// inspects or replaces files through the operating system's own API (the
// mapping writer only writes to the C runtime descriptor it is handed).
#pragma once

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Paths are UTF-8 text throughout; on Windows they are converted to UTF-16
// at the system call.

// Where the program's log file goes: /tmp/midi_editor.log on POSIX
// systems; midi_editor.log in the user's temporary folder on Windows.
std::string DefaultLogPath();

// Appends bytes to a log file in a folder that others may write to. The
// file is opened without following links (reparse points on Windows),
// created private to this user, and used only when it is a regular file
// (on POSIX systems, one this user owns). Anything else is left alone and
// nothing is written.
void AppendToLogFile(const std::string& path, const std::string& bytes);

// The whole content of a regular file, as long as the file was when it
// was opened, read into memory got from allocate (at least one byte is
// asked for). The file is opened first and what it is is asked of the open
// file, so the bytes read are those of the file looked at, whatever
// happens to the name meanwhile. A folder or anything else that is not a
// regular file (a FIFO, a device) is refused unread. A file that cannot be
// opened or read gives the system's words (strerror, or FormatMessage on
// Windows) in error. A regular file longer than max_size is refused
// (TooLarge, its length in size) before a byte is read or any memory is
// asked for.
enum class ReadStatus { Ok, Folder, NotRegular, TooLarge, Failed };
struct FileBytes {
  ReadStatus status = ReadStatus::Failed;
  char* data = nullptr;  // when Ok: the content, now the caller's to free
  size_t size = 0;       // when Ok: its length; when TooLarge: the file's
  std::string error;  // why, when Failed
};
FileBytes ReadRegularFile(const std::string& path, void* (*allocate)(size_t),
                          void (*deallocate)(void*), size_t max_size = static_cast<size_t>(-1));

// Called first thing at the program's start. A write past the user's file
// size limit (ulimit -f) then fails with EFBIG, which the save reports,
// instead of ending the program, unsaved table and all, with SIGXFSZ. No
// such limit or signal exists on Windows: nothing to do there.
void KeepRunningPastFileSizeLimit();

// The broken-down local time of a moment.
std::tm LocalTime(std::time_t moment);

// The program's arguments, without the program's name. On POSIX systems
// they are passed on as given (file names are bytes there, UTF-8 by
// convention); on Windows they are taken from the wide command line and
// converted to UTF-8, so that names outside the ANSI code page survive.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Writes UTF-8 text to stream (standard output or standard error). On
// Windows, where the stream is a console, the text goes to the console as
// UTF-16 (WriteConsoleW), so every character shows whatever the console's
// code page; redirected to a file or a pipe, and on POSIX systems, the
// UTF-8 bytes are written as they are. False when the text could not be
// written.
bool WriteText(std::FILE* stream, const std::string& utf8);

// The folders where QLC+ keeps its input profiles (".qxi"): the
// installation's first, then the user's own, whose files shadow those of the
// same name. On POSIX systems /usr/share/qlcplus/inputprofiles and
// ~/.qlcplus/inputprofiles; on Windows C:\QLC+\InputProfiles (where QLC+
// installs itself) and %USERPROFILE%\QLC+\InputProfiles. Whether they
// exist is not looked at.
std::vector<std::string> InputProfileFolders();

// Whether path names a regular file (after links), or on Windows a file
// that is no folder.
bool FileExists(const std::string& path);

// The names of the files in folder whose names end in suffix (letter case
// as the system's file names count it: exactly on POSIX systems, ignoring
// it on Windows), as the system lists them; hidden files (a leading dot on
// POSIX systems, the hidden attribute on Windows) and folders left out.
// Empty when the folder cannot be read.
std::vector<std::string> FilesInFolder(const std::string& folder, const std::string& suffix);
// The key by which the names of one file compare equal: the name itself on
// POSIX systems, its lower case on Windows, whose file names ignore it.
std::string FileNameKey(const std::string& name);

// Marks this process as a running instance of the program for this user,
// for as long as the mark lives; another_running tells whether one was
// running already. Only a question: this one runs all the same. POSIX
// systems lock a file NAME-USER (fcntl, as the toolkit's single-instance
// checker does) in $XDG_RUNTIME_DIR, else the home folder; Windows makes
// a named mutex NAME-USER.
class InstanceMark {
 public:
  virtual ~InstanceMark() = default;
  virtual bool AnotherRunning() const = 0;
};
std::unique_ptr<InstanceMark> MarkRunningInstance(const std::string& name);

}  // namespace platform
