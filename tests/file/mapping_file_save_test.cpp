// Saving: the old file survives every failure, nothing half-written or
// temporary is left behind, and links, modes and owners are kept.

#include "file_test_support.h"

#include <cctype>
#include <csignal>
#include <ctime>
#include <iostream>
#include <tuple>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

using MM = std::vector<RowFields>;
const MessageMode P = MessageMode::PressNote;
const std::string kOldContent = "the previous file, which must survive\n";

// Builds the same small table on every call, so a test can save one copy and compare the file with
// the text of another.
std::unique_ptr<MappingTable> ExampleTable() {
  auto table = std::make_unique<MappingTable>();
  AddRows(*table, {Button(0, 36, P, "BUTTON_GO 1"), Fader(1, 7, 0, "FADER_MASTER")});
  return table;
}

// A table whose file is some fifty kilobytes.
std::unique_ptr<MappingTable> LargeTable() {
  auto table = std::make_unique<MappingTable>();
  MM rows;
  // Fills the table to its capacity. Dividing by 128 gives every row its own pair of numbers: i =
  // 300 becomes 2 and 44.
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    rows.push_back(Button(i / 128, i % 128, P, "BUTTON_EXECUTOR_LINE_" + std::to_string(i)));
  }
  AddRows(*table, rows);
  return table;
}

// The mask keeps the permission, set-id and sticky bits and drops the file type. Links are
// followed, and 0 also stands for a path that cannot be examined.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(MappingFileSave, IntoAMissingFolderFailsAndLeavesNothing) {
  ScratchFolder folder;
  const MappingSave save = SaveMappingFile(*ExampleTable(), folder / "missing/show.vtmidi");
  EXPECT_FALSE(save.ok);
  EXPECT_NE(save.error.find("No such file or directory"), std::string::npos) << save.error;
  // A save must not create the folders missing from its path.
  EXPECT_FALSE(Exists(folder / "missing"));
  EXPECT_TRUE(folder.Entries().empty());
}

// Restores the file size limit and the SIGXFSZ handling on leaving.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_limit_);
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // writes fail with EFBIG instead
    // Only the soft limit is lowered. The hard limit stays as it was, because an ordinary user
    // could not raise it again and the destructor's restore would fail.
    rlimit limit = saved_limit_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back first and the signal handler second. The other way round, a write in
  // between could still hit the low limit and SIGXFSZ would end the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
    std::signal(SIGXFSZ, saved_handler_);
  }

 private:
  rlimit saved_limit_{};
  void (*saved_handler_)(int) = SIG_DFL;
};

// Ways a save over an existing target can fail, each real on any machine
// and for any user, root included.
enum class Failure {
  WriteFailsMidway,   // the file system refuses bytes after the first pieces
  TargetIsAFolder,    // nothing may replace a folder
  TargetIsAFifo,      // nor a FIFO or device
  FolderIsAFile,      // a path through a plain file
  LinkIntoNowhere,    // a link to a missing folder
};

// One obstacle to a save. The expected words are searched for inside the error, so a path or other
// text may stand around them.
struct FailureCase {
  const char* name;
  Failure failure;
  const char* expected_error;  // part of the system's words
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

// Each failure through both ways of saving: an unnamed temporary file, and
// the named one used where the file system cannot make an unnamed one.
class SaveFailures : public ::testing::TestWithParam<std::tuple<FailureCase, bool>> {
 protected:
  const FailureCase& Case() const { return std::get<0>(GetParam()); }
  // Saves in the way this run's bool selects: true asks for an unnamed temporary file, false for a
  // named one.
  MappingSave Save(const MappingTable& table, const std::string& path) const {
    ReplaceOptions options;
    options.unnamed_temporary = std::get<1>(GetParam());
    return SaveMappingFile(table, path, options);
  }
};

// Sets up one obstacle at the target, saves over it, then checks the reason given, the folder's
// entries and the kind and content of what stood there. The result is declared outside the switch
// because the checks after it are shared by all cases.
TEST_P(SaveFailures, LeaveTheOldTargetAsItWasAndNoTemporaryFile) {
  ScratchFolder folder;
  std::string target = folder / "show.vtmidi";
  const auto table = LargeTable();
  MappingSave save;

  switch (Case().failure) {
    case Failure::WriteFailsMidway: {
      // Written before the limit is set, so that the old content is complete whatever its length.
      WriteBytes(target, kOldContent);
      // The file system takes the first 4 KiB and refuses the rest.
      ASSERT_GT(TextOf(*table).size(), 4 * 4096u);
      // The limit holds for the whole process, so the case's braces end it before the checks,
      // whose own output might go to a file. The table's text is over 16384 bytes, so a limit of
      // 4096 stops the save partway and not at its first byte.
      FileSizeLimit limit(4096);
      save = Save(*table, target);
      break;
    }
    case Failure::TargetIsAFolder:
      ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
      // Something inside the folder lets the later check tell an untouched folder from one that
      // was emptied or made anew.
      WriteBytes(target + "/inside", kOldContent);
      save = Save(*table, target);
      break;
    case Failure::TargetIsAFifo:
      // Nobody reads from this FIFO, so a plain blocking open for writing would hang the test: the
      // save has to refuse it without waiting.
      ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
      save = Save(*table, target);
      break;
    case Failure::FolderIsAFile:
      WriteBytes(target, kOldContent);
      save = Save(*table, target + "/inner.vtmidi");
      break;
    case Failure::LinkIntoNowhere:
      // The link's text is resolved from the folder the link is in, and no "nowhere" exists there.
      // When only the final file is missing the save succeeds instead, as the dangling link among
      // the LinkedTargets cases shows.
      ASSERT_EQ(::symlink("nowhere/show.vtmidi", target.c_str()), 0);
      save = Save(*table, target);
      break;
  }

  EXPECT_FALSE(save.ok);
  EXPECT_NE(save.error.find(Case().expected_error), std::string::npos) << save.error;
  // The folder holds exactly what it held before.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"show.vtmidi"});
  struct stat st;
  // lstat looks at the entry itself. With stat, the link into nowhere would be followed and the
  // call would fail.
  ASSERT_EQ(::lstat(target.c_str(), &st), 0);
  switch (Case().failure) {
    case Failure::WriteFailsMidway:
    case Failure::FolderIsAFile:
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(ReadAll(target), kOldContent);
      break;
    case Failure::TargetIsAFolder:
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      EXPECT_EQ(ReadAll(target + "/inside"), kOldContent);
      break;
    case Failure::TargetIsAFifo:
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
      break;
    case Failure::LinkIntoNowhere:
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      break;
  }
}

// Combine pairs each of the five cases with false and true, which makes ten runs. The expected
// words are the C library's English texts for EFBIG, EISDIR, EINVAL, ENOTDIR and ENOENT, so they
// hold only while messages are not translated.
INSTANTIATE_TEST_SUITE_P(
    MappingFileSave, SaveFailures,
    ::testing::Combine(
        ::testing::Values(
            FailureCase{"write fails midway", Failure::WriteFailsMidway, "File too large"},
            FailureCase{"target is a folder", Failure::TargetIsAFolder, "Is a directory"},
            FailureCase{"target is a fifo", Failure::TargetIsAFifo, "Invalid argument"},
            FailureCase{"folder is a file", Failure::FolderIsAFile, "Not a directory"},
            FailureCase{"link into nowhere", Failure::LinkIntoNowhere, "No such file or directory"}),
        ::testing::Bool()));

// Whether the folder can hold unnamed files (O_TMPFILE): tmpfs and ext4
// can, vfat and NFS cannot.
bool CanMakeUnnamedFiles(const std::string& folder) {
  // The path names the folder, not a file, and O_TMPFILE requires write access. The probe file
  // never gets a name, so closing it removes it and the folder is left as it was.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Accepts a dot, the target's name, another dot, eight lower-case letters or digits and ".tmp".
// For show.vtmidi the prefix has 13 characters, so ".show.vtmidi.ab12cd34.tmp" fits with its 25.
bool IsTempName(const std::string& name, const std::string& target_name) {
  const std::string prefix = "." + target_name + ".";
  // Checking the length first keeps every index used below inside the name.
  if (name.size() != prefix.size() + 12 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < prefix.size() + 8; ++i) {
    // The casts matter because the character functions are undefined for negative values, which a
    // plain char may hold.
    if (!std::isalnum(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i]))) {
      return false;
    }
  }
  return name.compare(name.size() - 4, 4, ".tmp") == 0;
}

// What the folder shows while the new content is being written: nothing
// new where the file system can make unnamed files, one temporary file
// where it cannot. Afterwards only the target, with the new content.
TEST(MappingFileSave, WhileWritingOnlyTheFallbackShowsATemporaryFile) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
    ScratchFolder folder;
    // Only this round is passed over. GTEST_SKIP would leave the test and lose the round with the
    // named file too.
    if (unnamed && !CanMakeUnnamedFiles(folder.path())) {
      std::cout << "the scratch folder's file system cannot make unnamed files\n";
      continue;
    }
    const std::string target = folder / "show.vtmidi";
    WriteBytes(target, kOldContent);
    std::vector<std::string> seen;
    ReplaceOptions options;
    options.unnamed_temporary = unnamed;
    // Calls the replacing function directly, because its callback runs while the temporary file is
    // open, the one moment at which the folder can be observed. The callback returns 0 for success
    // or an errno value.
    const SafeReplace replaced = ReplaceFileSafely(
        target,
        [&](int fd) {
          seen = folder.Entries();
          return ::write(fd, "new\n", 4) == 4 ? 0 : EIO;
        },
        options);
    ASSERT_TRUE(replaced.ok) << replaced.error;
    if (unnamed) {
      EXPECT_EQ(seen, std::vector<std::string>{"show.vtmidi"});
    } else {
      // The size is asserted first so that both elements exist. The order relies on Entries giving
      // sorted names: '.' comes before 's', so the temporary file is first.
      ASSERT_EQ(seen.size(), 2u);
      EXPECT_TRUE(IsTempName(seen[0], "show.vtmidi")) << seen[0];
      EXPECT_EQ(seen[1], "show.vtmidi");
    }
    EXPECT_EQ(ReadAll(target), "new\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"show.vtmidi"});
  }
}

// What killed saves left beside the target: after a save, the target's own
// stale temporary files are gone, and nothing else.
TEST(MappingFileSave, RemovesTheTargetsStaleTemporaryFilesOnly) {
  // A file placed beside the target before the save, and whether the save is expected to remove
  // it.
  struct Entry {
    const char* name;
    int age_minutes;
    enum Kind { File, Link, OthersFile } kind;
    bool removed;
  };
  // Ages of 11 and 5 minutes lie on either side of the age at which a file counts as stale. Each
  // 11-minute row that is kept fails for one other reason. The last one even starts with
  // ".show.vtmidi.", so matching the prefix alone would delete a file belonging to the target
  // show.vtmidi.vtmidi.
  const Entry entries[] = {
      {".show.vtmidi.ab12cd34.tmp", 11, Entry::File, true},
      {".show.vtmidi.zz99zz99.tmp", 60 * 24 * 30, Entry::File, true},
      {".show.vtmidi.ab12cd35.tmp", 5, Entry::File, false},        // perhaps a save going on
      {".show.vtmidi.ab12cd36.tmp", 11, Entry::Link, false},       // not a file the program made
      {".show.vtmidi.ab12cd37.tmp", 11, Entry::OthersFile, false},  // someone else's
      {".show.vtmidi.AB12CD38.tmp", 11, Entry::File, false},       // not its name
      {".show.vtmidi.ab12cd3.tmp", 11, Entry::File, false},
      {".show.vtmidi.ab12cd39.tmpx", 11, Entry::File, false},
      {"show.vtmidi.ab12cd40.tmp", 11, Entry::File, false},
      {".other.vtmidi.ab12cd41.tmp", 11, Entry::File, false},     // another target's
      {".show.vtmidi.vtmidi.ab12cd42.tmp", 11, Entry::File, false},
  };
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
    ScratchFolder folder;
    // The target is not there yet; the save itself creates it, so it is expected in every round.
    std::vector<std::string> expected = {"show.vtmidi"};
    for (const Entry& e : entries) {
      // Only root can give a file to someone else.
      if (e.kind == Entry::OthersFile && ::geteuid() != 0) continue;
      const std::string path = folder / e.name;
      if (e.kind == Entry::Link) {
        ASSERT_EQ(::symlink("show.vtmidi", path.c_str()), 0);
      } else {
        WriteBytes(path, "left behind");
        if (e.kind == Entry::OthersFile) {
          ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
      }
      // Access and modification time, both set back: 11 minutes become 660 seconds before now.
      // This has to follow the writing, which would set the modification time to the present.
      const timespec when[2] = {{::time(nullptr) - e.age_minutes * 60, 0},
                                {::time(nullptr) - e.age_minutes * 60, 0}};
      // Without AT_SYMLINK_NOFOLLOW the call would follow the link, whose target does not exist
      // yet, and fail.
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW), 0);
      if (!e.removed) expected.push_back(e.name);
    }
    // Puts the names in the order in which Entries lists them, as the comparison is element by
    // element.
    std::sort(expected.begin(), expected.end());

    ReplaceOptions options;
    options.unnamed_temporary = unnamed;
    ASSERT_TRUE(SaveMappingFile(*ExampleTable(), (folder / "show.vtmidi"),
                                options)
                    .ok);
    EXPECT_EQ(folder.Entries(), expected);
    EXPECT_EQ(ReadAll(folder / "show.vtmidi"), TextOf(*ExampleTable()));
  }
}

TEST(MappingFileSave, SucceedsAgainOnceTheFailureIsGone) {
  ScratchFolder folder;
  const std::string target = folder / "show.vtmidi";
  WriteBytes(target, kOldContent);
  const auto table = LargeTable();
  {
    // The inner block lifts the limit before the second save, which must not be hindered by
    // anything the failed one did.
    FileSizeLimit limit(4096);
    ASSERT_FALSE(SaveMappingFile(*table, target).ok);
  }
  ASSERT_TRUE(SaveMappingFile(*table, target).ok);
  EXPECT_EQ(ReadAll(target), TextOf(*table));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"show.vtmidi"});
}

// A target reached through links: the links stay links and the file they
// name gets the new content.
struct LinkCase {
  const char* name;
  // The first link is the one saved through. A leading slash stands for the scratch folder, whose
  // path is unknown until the test runs.
  std::vector<std::pair<std::string, std::string>> links;  // link -> what it names
  const char* file;                                       // the file finally written
  bool file_exists_before;
};

std::ostream& operator<<(std::ostream& out, const LinkCase& c) { return out << c.name; }

class LinkedTargets : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedTargets, AreWrittenThrough) {
  ScratchFolder folder;
  ASSERT_EQ(::mkdir((folder / "real").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((folder / "links").c_str(), 0755), 0);
  const std::string file = folder / GetParam().file;
  if (GetParam().file_exists_before) WriteBytes(file, kOldContent);
  for (const auto& [link, names] : GetParam().links) {
    // "/real/show.vtmidi" gets the scratch folder's path in front and is a true absolute link.
    // "../real/show.vtmidi" stays as it is and is resolved from the link's own folder, not from
    // the working directory.
    const std::string to = names[0] == '/' ? folder.path() + names : names;
    ASSERT_EQ(::symlink(to.c_str(), (folder / link).c_str()), 0) << link;
  }

  const std::string target = folder / GetParam().links.front().first;
  const auto table = ExampleTable();
  const MappingSave save = SaveMappingFile(*table, target);
  ASSERT_TRUE(save.ok) << save.error;

  EXPECT_EQ(ReadAll(file), TextOf(*table));
  for (const auto& [link, names] : GetParam().links) {
    struct stat st;
    // If the save had renamed its new file over the link instead of the file behind it, lstat
    // would report a regular file here.
    ASSERT_EQ(::lstat((folder / link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
  // No temporary file beside the link or the file.
  for (const char* sub : {"real", "links"}) {
    if (DIR* dir = ::opendir((folder / sub).c_str())) {
      while (const dirent* e = ::readdir(dir)) {
        // Both folders are searched by name pattern, since the other entries they rightly hold
        // differ from case to case.
        if (e->d_name[0] == '.' && std::string(e->d_name).find(".tmp") != std::string::npos) {
          ADD_FAILURE() << "left behind: " << sub << "/" << e->d_name;
        }
      }
      ::closedir(dir);
    }
  }
}

// In the chain, a names b and b names the real file, so both must still be links afterwards. In
// the dangling case the folder "real" exists and only the file is missing, so the save creates it.
INSTANTIATE_TEST_SUITE_P(
    MappingFileSave, LinkedTargets,
    ::testing::Values(
        LinkCase{"absolute link", {{"links/show.vtmidi", "/real/show.vtmidi"}}, "real/show.vtmidi",
                 true},
        LinkCase{"relative link", {{"links/show.vtmidi", "../real/show.vtmidi"}},
                 "real/show.vtmidi", true},
        LinkCase{"chain of links",
                 {{"links/a.vtmidi", "b.vtmidi"}, {"links/b.vtmidi", "../real/show.vtmidi"}},
                 "real/show.vtmidi", true},
        LinkCase{"dangling link creates the named file",
                 {{"links/show.vtmidi", "../real/new.vtmidi"}}, "real/new.vtmidi", false}));

// Each link names the other, so following them never reaches a file. The save has to give up, and
// both links must remain.
TEST(MappingFileSave, LinkLoopFails) {
  ScratchFolder folder;
  ASSERT_EQ(::symlink("b", (folder / "a").c_str()), 0);
  ASSERT_EQ(::symlink("a", (folder / "b").c_str()), 0);
  const MappingSave save = SaveMappingFile(*ExampleTable(), folder / "a");
  EXPECT_FALSE(save.ok);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a", "b"}));
}

class KeptModes : public ::testing::TestWithParam<mode_t> {};

TEST_P(KeptModes, OldFilesModeIsKept) {
  ScratchFolder folder;
  const std::string target = folder / "show.vtmidi";
  WriteBytes(target, kOldContent);
  // The mode is set by chmod because, unlike a mode given on creation, it is not reduced by the
  // umask.
  ASSERT_EQ(::chmod(target.c_str(), GetParam()), 0);
  ASSERT_TRUE(SaveMappingFile(*ExampleTable(), target).ok);
  EXPECT_EQ(ModeOf(target), GetParam());
  EXPECT_EQ(ReadAll(target), TextOf(*ExampleTable()));
}

// Most of these differ from 0644, which a new file gets under the common umask 022, so a save that
// merely created a new file would be noticed.
INSTANTIATE_TEST_SUITE_P(MappingFileSave, KeptModes,
                         ::testing::Values(0600, 0640, 0604, 0644, 0664, 0755, 0444));

// The parameter is a umask and the mode a new file must then have.
class NewFileModes : public ::testing::TestWithParam<std::pair<mode_t, mode_t>> {};

TEST_P(NewFileModes, FollowTheUmaskAsAnyNewFile) {
  // The umask belongs to the whole process. It is put back before the first assertion, because a
  // failed ASSERT returns at once and would leave it changed for later tests.
  const mode_t saved = ::umask(GetParam().first);
  ScratchFolder folder;
  const MappingSave save = SaveMappingFile(*ExampleTable(), folder / "new.vtmidi");
  ::umask(saved);
  ASSERT_TRUE(save.ok) << save.error;
  EXPECT_EQ(ModeOf(folder / "new.vtmidi"), GetParam().second);
}

// The expected mode is 0666 without the bits of the umask: 022 leaves 0644, 002 leaves 0664 and
// 077 leaves 0600.
INSTANTIATE_TEST_SUITE_P(MappingFileSave, NewFileModes,
                         ::testing::Values(std::make_pair(mode_t{022}, mode_t{0644}),
                                           std::make_pair(mode_t{002}, mode_t{0664}),
                                           std::make_pair(mode_t{077}, mode_t{0600})));

TEST(MappingFileSave, OldFilesOwnerIsKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  ScratchFolder folder;
  const std::string target = folder / "show.vtmidi";
  WriteBytes(target, kOldContent);
  // User and group get different numbers, so mixing up the two would show. A new file made by root
  // would belong to root unless the save passes the old owner on.
  ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(SaveMappingFile(*ExampleTable(), target).ok);
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Saves as an ordinary user (the ids of "nobody") in a child process;
// returns the child's answer: 0 saved, 1 refused, other values broken.
int SaveAsNobody(const MappingTable& table, const std::string& path) {
  // Giving up root cannot be undone within a process, so a child does it and the test itself stays
  // root.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. _exit ends the child without running the test program's exit handlers or flushing
    // its copied output buffers a second time.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    ::_exit(SaveMappingFile(table, path).ok ? 0 : 1);
  }
  int status = 0;
  // A failed fork is tested first, because waitpid with -1 would wait for any child. A child ended
  // by a signal also gives -1, so a crash is not taken for a refusal.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// What an ordinary user may not change stays as it is. (As root these
// saves would succeed, so the test drops to an ordinary user.)
TEST(MappingFileSave, OrdinaryUsersSaveFailsWhereTheyMayNotWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  struct Case {
    const char* name;
    mode_t folder_mode;
    mode_t file_mode;
    bool file_is_theirs;
  };
  // In the last two cases the folder is writable, and the system would allow a rename over the
  // file whatever its mode or owner. The refusal therefore has to come from the save's own check
  // of the old file. The last file stays root's because only theirs is given away.
  const Case cases[] = {
      {"read-only folder", 0555, 0644, true},
      {"read-only file in a writable folder", 0755, 0444, true},
      {"someone else's file in a writable folder", 0755, 0644, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const std::string folder = scratch / "theirs";
    const std::string target = folder + "/show.vtmidi";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteBytes(target, kOldContent);
    ASSERT_EQ(::chmod(target.c_str(), c.file_mode), 0);
    if (c.file_is_theirs) {
      ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
    // Lets the other user pass through the scratch folder. Otherwise the path could be out of
    // reach and the save would fail for the wrong reason, with the test still passing.
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);

    // Exactly 1 is expected: 3 or -1 would mean that the child never got as far as a refusal.
    EXPECT_EQ(SaveAsNobody(*ExampleTable(), target), 1);
    EXPECT_EQ(ReadAll(target), kOldContent);
    EXPECT_EQ(ModeOf(target), c.file_mode);
    // Lists the inner folder by hand, since the scratch folder's own entries show only "theirs".
    DIR* dir = ::opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    }
    ::closedir(dir);
    EXPECT_EQ(names, std::vector<std::string>{"show.vtmidi"});
  }
}

// The counterpart to the refusals above: with the same setup but a writable file and folder of
// their own, the user's save succeeds.
TEST(MappingFileSave, OrdinaryUserKeepsTheirOwnFilesMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ScratchFolder scratch;
  const std::string folder = scratch / "theirs";
  const std::string target = folder + "/show.vtmidi";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  WriteBytes(target, kOldContent);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);

  EXPECT_EQ(SaveAsNobody(*ExampleTable(), target), 0);
  EXPECT_EQ(ReadAll(target), TextOf(*ExampleTable()));
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_uid, 65534u);
}

TEST(MappingFileSave, ReplacesTheFileInsteadOfRewritingIt) {
  // Another name for the old file (a hard link, a reader holding it open)
  // keeps seeing the old, complete content: the new one arrives whole.
  ScratchFolder folder;
  const std::string target = folder / "show.vtmidi";
  WriteBytes(target, kOldContent);
  // Opened before the save, so this descriptor stays with the old file even after the name leads
  // to the new one.
  const int reader = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(SaveMappingFile(*ExampleTable(), target).ok);
  // Sixteen bytes more than the old content, so that extra text in the file would be read and make
  // the comparison fail instead of being cut off.
  std::string seen(kOldContent.size() + 16, '\0');
  const ssize_t n = ::read(reader, seen.data(), seen.size());
  ::close(reader);
  // A failed read returns -1, which must not be turned into a huge size; it becomes an empty text
  // and the comparison fails.
  seen.resize(n > 0 ? static_cast<size_t>(n) : 0);
  EXPECT_EQ(seen, kOldContent);
  EXPECT_EQ(ReadAll(target), TextOf(*ExampleTable()));
}

TEST(CustomXmlWriter, KeepsTheFirstFailureAndIgnoresLaterPieces) {
  // Every write to /dev/full fails with ENOSPC, which gives a full disk without filling one.
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  CustomXmlWriter writer(fd);
  writer.write("abc", 3);
  EXPECT_FALSE(writer.Flush());
  EXPECT_TRUE(writer.failed());
  EXPECT_EQ(writer.error(), ENOSPC);
  ::close(fd);
  writer.write("def", 3);  // on a closed descriptor: would be EBADF
  EXPECT_FALSE(writer.Flush());
  // The first error is the one worth reporting: the later piece must not replace it with one about
  // the closed descriptor.
  EXPECT_EQ(writer.error(), ENOSPC);
  EXPECT_EQ(writer.written(), 0u);
}

TEST(CustomXmlWriter, FailsWhileGatheringOnceAChunkIsFull) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  CustomXmlWriter writer(fd);
  const std::string piece(2048, 'x');
  // The <= sends one piece beyond a full chunk. With a chunk of 4096, for example, three pieces or
  // 6144 bytes would go in.
  for (size_t sent = 0; sent <= CustomXmlWriter::kChunk; sent += piece.size()) {
    writer.write(piece.data(), piece.size());
  }
  ::close(fd);
  EXPECT_TRUE(writer.failed());  // before any Flush
  EXPECT_EQ(writer.error(), ENOSPC);
}

TEST(CustomXmlWriter, WritesEveryPieceInOrder) {
  ScratchFolder folder;
  const std::string path = folder / "pieces";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  CustomXmlWriter writer(fd);
  // The extra 100 bytes and the tags around them keep the total from being just the three chunks,
  // so the end of the text depends on Flush.
  const std::string big(3 * CustomXmlWriter::kChunk + 100, 'x');
  writer.write("<a>", 3);
  for (size_t at = 0; at < big.size(); at += 2048) {
    // The last piece is only what remains, so the pointer never runs past the end of the string.
    writer.write(big.data() + at, std::min<size_t>(2048, big.size() - at));
  }
  writer.write("</a>\n", 5);
  EXPECT_TRUE(writer.Flush());
  ::close(fd);
  EXPECT_FALSE(writer.failed());
  // The 8 are the tags: three bytes for the opening one, five for the closing one with its line
  // feed.
  EXPECT_EQ(writer.written(), big.size() + 8);
  EXPECT_EQ(ReadAll(path), "<a>" + big + "</a>\n");
}

}  // namespace
