// noteloom-cli: checks, lists and rewrites ".vtmidi" mapping files with the
// same reading and writing code as the editor, and imports controller
// profiles as the editor does.
//
// Exit status: 0 done, 1 a file could not be loaded or saved, normalize
// would drop rows, or a profile was refused; 2 usage error.

#include "file/file_texts.h"
#include "file/input_profile.h"
#include "file/mapping_document.h"
#include "file/mapping_sheet.h"
#include "file/profile_import.h"
#include "file/utf8.h"
#include "model/doubles.h"
#include "model/mapping_table.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#ifndef NOTELOOM_VERSION
// The build can define NOTELOOM_VERSION. Without it, this fallback keeps the file compiling and
// --version prints "noteloom-cli unknown".
#define NOTELOOM_VERSION "unknown"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Ends with a newline, because UsageError prints it last and Run sets a blank line between it and
// kHelp. An option added to the loop in Run needs its words here and in kHelp.
const char kUsage[] =
    "Usage: noteloom-cli check FILE...\n"
    "       noteloom-cli list FILE\n"
    "       noteloom-cli sheet FILE [--text | --html | --csv]\n"
    "       noteloom-cli normalize [--drop-extra] IN OUT\n"
    "       noteloom-cli import [--channel N] [--only-channel N] PROFILE OUT\n"
    "       noteloom-cli --help | --version\n";

// The 500 is written out in this text, while Normalize prints MappingTable::kCapacity, so a new
// capacity has to be entered here by hand.
const char kHelp[] =
    "Checks, lists and rewrites Vantorel MIDI mapping files (.vtmidi) exactly\n"
    "as the Noteloom editor reads and writes them.\n"
    "\n"
    "Commands:\n"
    "  check FILE...      load each file; print its button, fader and encoder\n"
    "                     rows and the rows dropped past the table's 500; say\n"
    "                     so on standard error when its root is not MIDIMAP\n"
    "  list FILE          print the rows in table order: type, channel/note,\n"
    "                     action, and the control the row answers to\n"
    "  sheet FILE         print the sheet of the file: every row in table order,\n"
    "                     then the playbacks 1 to 30 with their fader and\n"
    "                     buttons, then the global actions; as aligned text\n"
    "                     (--text, the default), one HTML page (--html, as the\n"
    "                     editor prints it) or CSV (--csv)\n"
    "  normalize IN OUT   load IN and save it to OUT as the editor's Save does\n"
    "                     (\".vtmidi\" is appended to OUT when it lacks it);\n"
    "                     refuses when IN holds more rows than the table keeps\n"
    "  import PROFILE OUT read a QLC+ input profile (.qxi) of a MIDI controller\n"
    "                     and save the rows its controls give to OUT, as the\n"
    "                     editor's import into an empty table does (\".vtmidi\"\n"
    "                     is appended to OUT when it lacks it); print how many\n"
    "                     controls gave rows and how many were left out\n"
    "\n"
    "Options:\n"
    "  --drop-extra       normalize: write the first 500 rows of a larger file\n"
    "  --text, --html, --csv\n"
    "                     sheet: the form written (the last one given counts)\n"
    "  --channel N        import: the MIDI channel of the controller, 1 to 16 as\n"
    "                     its manual counts, for a profile that names none;\n"
    "                     needed for such a profile, not used for one that\n"
    "                     names its channels. The rows then show one less,\n"
    "                     0 to 15, as the file and the editor's grid count\n"
    "  --only-channel N   import: of a profile that names its channels, the\n"
    "                     controls of channel N alone, 1 to 16 as --channel\n"
    "                     counts. Without it, a profile whose controls do not\n"
    "                     all fit imports what fits and names its channels on\n"
    "                     standard error\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be loaded or saved (or normalize\n"
    "would drop rows, or import refused the profile), 2 usage error.\n";

// Everything the program says goes through Write: in a Windows console,
// names outside ASCII then show as they are. Output on standard output that
// could not be written makes the exit status 1.
bool output_failed = false;

void Write(std::FILE* stream, const std::string& text) {
  // Only a failed write to standard output counts. A message that could not reach standard error
  // leaves the flag alone, and main reads the flag after Run has returned.
  if (!platform::WriteText(stream, text) && stream == stdout) output_failed = true;
}

#ifndef _WIN32
// Has the compiler compare each call's arguments with its format: the format is parameter 2 and
// the values start at parameter 3.
__attribute__((format(printf, 2, 3)))
#endif
void Print(std::FILE* stream, const char* format, ...) {
  // The text is formatted twice, once to learn its length and once into a string of that length,
  // so a long name or action is not cut off.
  va_list args;
  va_start(args, format);
  // vsnprintf uses up the va_list it is given, so the measuring pass works on a copy and args
  // stays fresh for the second pass.
  va_list measure;
  va_copy(measure, args);
  const int size = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // vsnprintf returns a negative size when it cannot format. The text is then empty and the second
  // pass is skipped.
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  // The size passed includes the terminating null, which lands on the string's own terminator. For
  // "2 rows" the string holds 6 characters and vsnprintf is told 7.
  if (size > 0) std::vsnprintf(&text[0], text.size() + 1, format, args);
  va_end(args);
  Write(stream, text);
}

// The characters of a UTF-8 text, as its column's width counts them.
size_t CharacterCount(const std::string& utf8) {
  size_t count = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted. "é" is the two bytes C3
  // A9 and counts as 1.
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Returns the exit status, so that a caller can report and leave in one statement. The message
// needs no newline of its own.
int UsageError(const std::string& message) {
  Print(stderr, "noteloom-cli: %s\n%s", message.c_str(), kUsage);
  return kExitUsage;
}

// "1 button", "2 buttons".
std::string Count(int n, const char* noun) {
  // Zero takes the plural too: "0 buttons". The noun must be one that forms its plural with a
  // plain "s".
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// Loads one file into the document as the editor does; a file that does not
// load leaves the document as it was. Reports a failure on standard error.
bool LoadFile(const std::string& name, MappingDocument& document, MappingReadStats* stats) {
  const std::string& path = name;
  // Tested before the document is touched, so a refused name leaves it as it was, like any other
  // failure here.
  if (!IsUtf8(path)) {
    Print(stderr, "%s: %s (the file name is not valid UTF-8)\n", name.c_str(),
                 kLoadErrorText);
    return false;
  }
  const DocumentLoad load = document.Load(path);
  // A reference into load, which therefore has to stay alive as long as parse is used.
  const MappingParse& parse = load.parse;
  if (!parse.ok) {
    Print(stderr, "%s: %s (%s)\n", name.c_str(), kLoadErrorText, FaultWithOffset(parse.fault).c_str());
    return false;
  }
  // The counts are written only after a successful load. After a false return the caller's stats
  // hold nothing of this file. Null means the caller does not want them.
  if (stats) *stats = load.stats;
  return true;
}

// One failing file does not end the run: the remaining files are still loaded and printed, and the
// status stays at 1 once it is set, even if later files load well.
int Check(const std::vector<std::string>& files) {
  int status = kExitOk;
  // The document is large; keep it off the stack.
  auto document = std::make_unique<MappingDocument>();
  for (const std::string& name : files) {
    MappingReadStats stats;
    if (!LoadFile(name, *document, &stats)) {
      status = kExitFailure;
      continue;
    }
    Print(stdout, "%s: %s, %s, %s, %d dropped\n", name.c_str(),
                Count(stats.buttons, "button").c_str(), Count(stats.faders, "fader").c_str(),
                Count(stats.encoders, "encoder").c_str(), stats.dropped);
    // The file reads, but is perhaps not a mapping file at all.
    if (!stats.foreign_root.empty()) {
      // Standard output may be buffered. Flushing it first keeps the warning below the line of its
      // own file when both streams go to the same place.
      std::fflush(stdout);
      Print(stderr, "%s: %s\n", name.c_str(), ForeignRootText(stats).c_str());
    }
  }
  return status;
}

// Lines are collected first and printed afterwards, because the column widths are known only when
// every row has been seen.
int List(const std::string& name) {
  auto document = std::make_unique<MappingDocument>();
  if (!LoadFile(name, *document, nullptr)) return kExitFailure;
  const MappingTable& table = document->Table();

  // The grid's columns: the kind, the key, the action and what the row
  // answers to ("Note 41", "Knob A1 · CC 13").
  struct Line {
    std::string kind, key, action, control;
    // The control is the last column and is not padded, so it has no width here.
    size_t kind_width, key_width, action_width;
  };
  std::vector<Line> lines;
  // The titles are a line like the others, with the lengths of "Type", "Note" and "Action to
  // execute" as widths. A column is thus at least as wide as its title, even for an empty table.
  lines.push_back({"Type", "Note", "Action to execute", "Control", 4, 4, 17});
  for (int i = 0; i < table.UsedCount(); ++i) {
    const MappingSlot& slot = table[i];
    // An encoder's direction is in its Control text ("CC 10 ↑"), as the grid
    // shows it.
    const std::string key = FormatChannelNote(slot.channel, slot.note);
    // The kind as the editor's grid shows it in its first column.
    const char* kind = ControlKindName(slot.kind);
    // An action can hold text outside ASCII, so it is counted in characters. Counted in bytes, "é"
    // would take two columns and shift the control to the left.
    lines.push_back({kind, key, slot.action, ControlText(slot), std::strlen(kind), key.size(),
                     CharacterCount(slot.action)});
  }
  size_t kind_column = 0, key_column = 0, action_column = 0;
  for (const Line& line : lines) {
    kind_column = std::max(kind_column, line.kind_width);
    key_column = std::max(key_column, line.key_width);
    action_column = std::max(action_column, line.action_width);
  }
  for (const Line& line : lines) {
    // Pads each field to its column plus two spaces: a key of width 4 in a column of 5 gets 5 - 4
    // + 2 = 3. The unsigned subtraction cannot wrap, since each column is the maximum over these
    // same lines.
    std::string text = line.kind + std::string(kind_column - line.kind_width + 2, ' ') +
                       line.key + std::string(key_column - line.key_width + 2, ' ') +
                       line.action + std::string(action_column - line.action_width + 2, ' ') +
                       line.control;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // The text goes in as a value and not as the format, so a percent sign in an action is printed
    // as it is.
    Print(stdout, "%s\n", text.c_str());
  }
  return kExitOk;
}

// The sheet of a file in one of its forms, on standard output.
int Sheet(const std::string& name, const std::string& form) {
  auto document = std::make_unique<MappingDocument>();
  if (!LoadFile(name, *document, nullptr)) return kExitFailure;
  // Windows accepts both separators in a path. Elsewhere a backslash can be part of a file name,
  // so only the slash divides.
  const std::string::size_type slash = name.find_last_of(
#ifdef _WIN32
      "/\\"
#else
      "/"
#endif
  );
  // "maps/show.vtmidi" becomes "show.vtmidi". A name without a separator is taken whole.
  const std::string file_name = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::time_t now = std::time(nullptr);
  char date[16] = "";
  // When localtime gives no result, date stays the empty string and the sheet is built without
  // one.
  if (const std::tm* local = std::localtime(&now)) std::strftime(date, sizeof date, "%Y-%m-%d", local);
  const MappingSheet sheet = BuildMappingSheet(document->Table(), file_name, date);
  // Run lets only the three known forms through, so the last branch is --text, given or by
  // default.
  if (form == "--html") {
    Write(stdout, SheetHtml(sheet));
  } else if (form == "--csv") {
    Write(stdout, SheetCsv(sheet));
  } else {
    Write(stdout, SheetText(sheet));
  }
  return kExitOk;
}

// Saves document to the name OUT gives, as "Save as" writes: ".vtmidi"
// appended where it is missing, OUT replaced without a question. Prints the
// file written, with tail after it.
bool SaveDocument(MappingDocument& document, const std::string& out, const std::string& tail) {
  const std::string& out_path = out;
  // An empty OUT is refused here too, with the same words as a name that is not UTF-8.
  if (out_path.empty() || !IsUtf8(out_path)) {
    Print(stderr, "%s: %s (the file name is not valid UTF-8)\n", out.c_str(), kSaveErrorText);
    return false;
  }
  const SavePlan plan = document.PlanSave(out_path, /*confirmed=*/true);
  const MappingSave save = document.Save(plan);
  if (!save.ok) {
    Print(stderr, "%s: %s (%s)\n", plan.path.c_str(), kSaveErrorText, save.error.c_str());
    return false;
  }
  // Prints the path of the plan and not OUT, since the suffix may have been appended: "show" is
  // reported as "show.vtmidi".
  Print(stdout, "%s%s\n", plan.path.c_str(), tail.c_str());
  return true;
}

int Normalize(const std::string& in, const std::string& out, bool drop_extra) {
  auto document = std::make_unique<MappingDocument>();
  MappingReadStats stats;
  if (!LoadFile(in, *document, &stats)) return kExitFailure;
  // This has to come before the save, because OUT is replaced without a question and may be the
  // same file as IN.
  if (stats.dropped > 0 && !drop_extra) {
    // Writing now would lose the rows the table could not take.
    const int rows = RowsInFile(stats);
    // For a file of 512 rows and a table of 500, the message names 512 rows, the first 500 kept
    // and the other 12.
    Print(stderr,
                 "%s: the file holds %s; the table keeps the first %d and would drop the "
                 "other %d. Nothing was written (--drop-extra writes the first %d).\n",
                 in.c_str(), Count(rows, "row").c_str(), MappingTable::kCapacity, stats.dropped,
                 MappingTable::kCapacity);
    return kExitFailure;
  }
  return SaveDocument(*document, out, "") ? kExitOk : kExitFailure;
}

// The channels of a profile too big for the table, counted as --channel
// counts: "1 (56 controls), 2 (56 controls)".
std::string ChannelList(const ProfileChannels& channels) {
  std::string text;
  for (const ProfileChannel& c : channels.channels) {
    if (!text.empty()) text += ", ";
    // Channels are stored from 0 and shown from 1, so stored channel 0 is printed as "1" and can
    // be typed back after --only-channel.
    text += std::to_string(c.channel + 1) + " (" + Count(c.controls, "control") + ")";
  }
  return text;
}

// channel, only_channel: 0 to 15, -1 when --channel or --only-channel was
// not given.
int Import(const std::string& in, const std::string& out, int32_t channel, int32_t only_channel) {
  const std::string& in_path = in;
  if (!IsUtf8(in_path)) {
    Print(stderr, "%s: %s (the file name is not valid UTF-8)\n", in.c_str(), kImportErrorText);
    return kExitFailure;
  }
  const ProfileRead read = ReadInputProfile(in_path);
  if (!read.ok) {
    Print(stderr, "%s: %s (%s)\n", in.c_str(), kImportErrorText,
          ProfileRefusalReason(read).c_str());
    return kExitFailure;
  }
  // Stays empty while planning, so the profile's controls have the whole table to themselves.
  auto table = std::make_unique<MappingTable>();
  // Planned first without --only-channel. This plan tells whether the profile is refused or needs
  // a channel, and it is the one carried out unless a single channel is chosen below.
  ProfileImport plan = PlanProfileImport(read.profile, channel, *table);
  if (!plan.refusal.empty()) {
    Print(stderr, "%s: %s (%s)\n", in.c_str(), kImportErrorText, plan.refusal.c_str());
    return kExitFailure;
  }
  // This ends with status 2 and not 1, because the command line lacks something while the profile
  // itself was read.
  if (plan.needs_channel) {
    return UsageError(in + " names no MIDI channel: give the controller's with --channel N (1 to 16)");
  }
  // Only a note on standard error: the import goes on and the exit status is not affected.
  if (channel >= 0 && read.profile.HasChannels()) {
    Print(stderr, "%s: the profile names the channel of each control; --channel is not used\n",
          in.c_str());
  }
  if (only_channel >= 0 && !read.profile.HasChannels()) {
    Print(stderr, "%s: the profile names no channels; --only-channel is not used\n", in.c_str());
  } else if (only_channel >= 0) {
    // Replaces the whole plan, so the rows and the counts printed at the end are those of the one
    // channel.
    plan = PlanProfileImport(read.profile, channel, *table, NextSeriesAction(), only_channel);
  } else {
    const ProfileChannels channels = ChannelsOfProfile(read.profile);
    if (AsksForChannel(channels, plan)) {
      Print(stderr,
            "%s: the controls do not all fit in the table; the first that fit are imported. "
            "The profile's channels: %s; --only-channel N imports one\n",
            in.c_str(), ChannelList(channels).c_str());
    }
  }
  auto document = std::make_unique<MappingDocument>();
  document->TakeRows(*table, /*changed=*/true);
  // Comes after TakeRows because the step is built against the document's own table, which must
  // already hold the rows it starts from.
  document->Edit(ImportStep(plan.rows, document->Table(), read.profile.DisplayName()));
  return SaveDocument(*document, out, ": " + ImportCountsText(plan.counts)) ? kExitOk : kExitFailure;
}

// Takes its arguments by value, since it removes the command from the front and the loop below
// then sees only what follows it.
int Run(std::vector<std::string> args) {
  if (args.empty()) return UsageError("no command given");

  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "--help" || command == "-h") {
    if (!args.empty()) return UsageError("--help takes no arguments");
    Write(stdout, std::string(kUsage) + "\n" + kHelp);
    return kExitOk;
  }
  if (command == "--version") {
    if (!args.empty()) return UsageError("--version takes no arguments");
    Print(stdout, "noteloom-cli %s\n", NOTELOOM_VERSION);
    return kExitOk;
  }

  // After the command: file names, optionally behind "--" when one starts
  // with a dash.
  std::vector<std::string> files;
  bool options_done = false;
  bool drop_extra = false;
  int32_t channel = -1;
  std::string sheet_form = "--text";
  int32_t only_channel = -1;
  // One loop serves every command. An option is recognized only together with its own command, so
  // "check --drop-extra FILE" falls through to the unknown option error.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_done && arg == "--") {
      // From here on every argument is a file name, even one with a leading dash or a second "--".
      options_done = true;
    } else if (!options_done && arg == "--drop-extra" && command == "normalize") {
      drop_extra = true;
    } else if (!options_done && command == "sheet" &&
               (arg == "--text" || arg == "--html" || arg == "--csv")) {
      sheet_form = arg;
    } else if (!options_done && command == "import" &&
               (arg == "--channel" || arg.rfind("--channel=", 0) == 0)) {
      std::string value;
      if (arg == "--channel") {
        if (i + 1 >= args.size()) return UsageError("--channel needs a number from 1 to 16");
        // Moves the loop past the value, so it is not read again as a file name. Whatever follows
        // is taken, even another option, which ChannelFromManual then has to judge.
        value = args[++i];
      } else {
        value = arg.substr(std::strlen("--channel="));
      }
      // A channel already read is 0 or more, while -1 means none yet. That makes a second
      // --channel an error, unlike the forms of sheet, where the last one wins.
      if (channel >= 0) return UsageError("--channel given twice");
      // Turns the manual's count into the stored one: "--channel=10" gives the value "10" and
      // channel 9. A negative result means the value was not a number from 1 to 16.
      channel = ChannelFromManual(value);
      if (channel < 0) return UsageError("--channel takes a number from 1 to 16, not " + value);
    } else if (!options_done && command == "import" &&
               (arg == "--only-channel" || arg.rfind("--only-channel=", 0) == 0)) {
      std::string value;
      if (arg == "--only-channel") {
        if (i + 1 >= args.size()) return UsageError("--only-channel needs a number from 1 to 16");
        value = args[++i];
      } else {
        value = arg.substr(std::strlen("--only-channel="));
      }
      if (only_channel >= 0) return UsageError("--only-channel given twice");
      only_channel = ChannelFromManual(value);
      if (only_channel < 0) return UsageError("--only-channel takes a number from 1 to 16, not " + value);
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }

  // The number of files is judged only after the loop, so a bad option is reported ahead of a
  // wrong count.
  if (command == "check") {
    if (files.empty()) return UsageError("check needs at least one file");
    return Check(files);
  }
  if (command == "list") {
    if (files.size() != 1) return UsageError("list needs exactly one file");
    return List(files[0]);
  }
  if (command == "sheet") {
    if (files.size() != 1) return UsageError("sheet needs exactly one file");
    return Sheet(files[0], sheet_form);
  }
  if (command == "normalize") {
    if (files.size() != 2) return UsageError("normalize needs IN and OUT");
    return Normalize(files[0], files[1], drop_extra);
  }
  if (command == "import") {
    if (files.size() != 2) return UsageError("import needs PROFILE and OUT");
    return Import(files[0], files[1], channel, only_channel);
  }
  // An unknown command gets here only when the loop found no fault with its arguments: "foo --bar"
  // is reported as unknown option --bar, not as unknown command foo.
  if (command.size() > 1 && command[0] == '-') return UsageError("unknown option " + command);
  return UsageError("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
  // A file past the user's file size limit fails with its reason.
  platform::KeepRunningPastFileSizeLimit();
  int status = Run(platform::Utf8Arguments(argc, argv));
  // Output that could not be written is a failure, not a silent success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) || output_failed) {
    Print(stderr, "noteloom-cli: cannot write the output: %s\n", std::strerror(errno));
    // A status of 1 or 2 from Run is kept, as it says more about what went wrong.
    if (status == kExitOk) status = kExitFailure;
  }
  return status;
}
