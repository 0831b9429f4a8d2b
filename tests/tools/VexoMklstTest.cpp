// vexo-mklst as users run it: exit status, messages, and what it leaves on disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "builder/ListFileBuild.h"
#include "support/ListFileBuilder.h"
#include "support/TempDir.h"

namespace vexo::builder {
namespace {

using test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `program` in `dir` with the given arguments (no shell quoting needed).
// The user's data folder is dir/user-data, so a list of the user's own is
// only there when a test puts it there.
ToolRun RunTool(const std::string& program, const std::filesystem::path& dir,
                const std::string& args, const std::string& runAs = "") {
  TempDir capture;
  const auto out = capture.Path() / "out.txt";
  const auto err = capture.Path() / "err.txt";
  const std::string command = "cd '" + dir.string() + "' && export XDG_DATA_HOME='" +
                              (dir / "user-data").string() + "' && " + runAs + "'" + program +
                              "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadInputFile(out.string());
  run.err = ReadInputFile(err.string());
  return run;
}

ToolRun Mklst(const std::filesystem::path& dir, const std::string& args) {
  return RunTool(VEXO_MKLST, dir, args);
}

std::set<std::string> Entries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

struct BadBuild {
  const char* what;
  std::map<std::string, std::string> files;
  std::string args;
  int status;
  std::string message;
};

TEST(VexoMklst, BadInputWritesNothingAndSaysWhy) {
  const std::vector<BadBuild> cases = {
      {"postcode of five digits",
       {{"in.csv", "1000,BRUXELLES\n12345,X\n"}},
       "-o out.lst in.csv",
       1,
       "in.csv:2: postnummer \"12345\" is geen vier cijfers"},
      {"character outside Windows-1252",
       {{"in.csv",
         "1000,Wroc\xC5\x82"
         "aw\n"}},
       "in.csv",
       1,
       "in.csv:1: de plaats \"Wrocław\" bevat \"ł\""},
      {"record over 255 bytes",
       {{"in.csv", "1000," + std::string(251, 'x') + "\n"}},
       "in.csv",
       1,
       "in.csv:1: het record van"},
      {"bad second input",
       {{"a.csv", "1000,A\n"}, {"b.csv", "2000,B\n20x0,C\n"}},
       "-o out.lst a.csv b.csv",
       1,
       "b.csv:2: postnummer \"20x0\""},
      {"missing input",
       {{"a.csv", "1000,A\n"}},
       "-o out.lst a.csv absent.csv",
       2,
       "absent.csv: kan niet lezen: No such file or directory"},
      {"directory as input",
       {{"a.csv", "1000,A\n"}},
       "-o out.lst a.csv .",
       2,
       ".: kan niet lezen: geen gewoon bestand"},
      {"output folder missing",
       {{"a.csv", "1000,A\n"}},
       "-o nowhere/out.lst a.csv",
       2,
       "nowhere/out.lst: kan geen tijdelijk bestand maken"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const auto& [name, bytes] : c.files) dir.Write(name, bytes);
    const auto before = Entries(dir.Path());
    const ToolRun run = Mklst(dir.Path(), c.args);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_THAT(run.err, HasSubstr(c.message)) << c.what;
    EXPECT_EQ(Entries(dir.Path()), before) << c.what;  // no output, no temporary file
  }
}

// A film or a disk image given by mistake: refused from its size alone, in
// one line with its size and the limit, nothing written, and without the
// memory that reading it would take (the peak of the tool, the largest child
// this test has waited for).
TEST(VexoMklst, AFileTooLargeForAListIsRefusedFromItsSize) {
  constexpr uint64_t kSize = uint64_t{300} << 20;
  std::string noise(1 << 20, '\0');
  std::mt19937 random(32);
  for (char& byte : noise) byte = static_cast<char>(random());
  for (const std::string& head : {std::string(), noise}) {
    TempDir dir;
    dir.Write("old.lst", "the old data file");
    dir.WriteLarge("zipcodes_num_nl.xls", kSize, head);
    const auto before = Entries(dir.Path());
    const ToolRun run = Mklst(dir.Path(), "-o old.lst zipcodes_num_nl.xls");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "vexo-mklst: zipcodes_num_nl.xls: 300 MB is te groot voor een postnummerlijst "
              "(hoogstens 64 MB)\nvexo-mklst: niets geschreven\n");
    EXPECT_EQ(Entries(dir.Path()), before);
    EXPECT_EQ(ReadInputFile((dir.Path() / "old.lst").string()), "the old data file");
  }
  rusage children{};
  ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
  EXPECT_LT(children.ru_maxrss, 100 * 1024) << "KB at the peak";
}

TEST(VexoMklst, AFailedBuildKeepsTheOldFile) {
  TempDir dir;
  dir.Write("old.lst", "the old data file");
  dir.Write("bad.csv", "1000,A\n1000,\"B\n");
  std::filesystem::create_directory(dir.Path() / "folder.lst");
  const auto before = Entries(dir.Path());

  EXPECT_EQ(Mklst(dir.Path(), "-o old.lst bad.csv").status, 1);
  EXPECT_EQ(ReadInputFile((dir.Path() / "old.lst").string()), "the old data file");
  // A target that cannot be replaced (a directory) leaves no temporary file.
  dir.Write("good.csv", "1000,A\n");
  const ToolRun run = Mklst(dir.Path(), "-o folder.lst good.csv");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("folder.lst: kan niet vervangen"));
  auto expected = before;
  expected.insert("good.csv");
  EXPECT_EQ(Entries(dir.Path()), expected);
}

TEST(VexoMklst, BuildsReadableFilesAndChecksThem) {
  TempDir dir;
  const std::string fr = "1000,BRUXELLES,Non,Bruxelles\n0612,Saint-Nicolas,,\n";
  const std::string nl = "Postcode;Plaatsnaam\n1000;BRUSSEL\n";
  dir.Write("fr.csv", fr);
  dir.Write("nl.csv", nl);
  dir.Write("Vexo.lst", "an older file, replaced");

  const ToolRun build = Mklst(dir.Path(), "fr.csv nl.csv");  // -o Vexo.lst by default
  EXPECT_EQ(build.status, 0) << build.err;
  EXPECT_THAT(build.err, HasSubstr("waarschuwing: fr.csv:2: postnummer 0612 ligt onder 1000"));
  const auto path = dir.Path() / "Vexo.lst";
  EXPECT_EQ(ReadInputFile(path.string()), BuildListFile({{"fr.csv", fr}, {"nl.csv", nl}}).bytes);

  // As readable as any file the user creates, not private like a temporary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

  const ToolRun check = Mklst(dir.Path(), "--check Vexo.lst");
  EXPECT_EQ(check.status, 0);
  EXPECT_THAT(check.out, HasSubstr("Vexo.lst: 5 records in 27 secties; grootste sectie 'B' met "
                                   "2 records, grootste postnummersectie 91 met 2 records; "
                                   "1 postnummers"));
  EXPECT_THAT(check.out, HasSubstr("Vexo.lst: in orde"));
}

TEST(VexoMklst, CheckReportsProblems) {
  TempDir dir;
  dir.Write("in.csv", "1000,BRUXELLES\n");
  ASSERT_EQ(Mklst(dir.Path(), "-o good.lst in.csv").status, 0);
  std::string broken = ReadInputFile((dir.Path() / "good.lst").string());
  broken.pop_back();  // the last section loses its closing 0 byte
  dir.Write("broken.lst", broken);

  const ToolRun check = Mklst(dir.Path(), "--check broken.lst");
  EXPECT_EQ(check.status, 1);
  EXPECT_THAT(check.out, HasSubstr("broken.lst: sectie 91 (vanaf positie"));
  EXPECT_THAT(check.out, HasSubstr("broken.lst: 1 probleem"));

  // Any bytes at all: every key byte below 65 and every letter section outside
  // the file, far more problems than are shown.
  dir.Write("noise.lst", std::string(20000, '\x01'));
  const ToolRun noise = Mklst(dir.Path(), "--check noise.lst");
  EXPECT_EQ(noise.status, 1);
  EXPECT_THAT(noise.out, HasSubstr("noise.lst: ... en nog 8826 problemen"));
  EXPECT_THAT(
      noise.out,
      HasSubstr("noise.lst: 0 records in 0 secties; 9000 postnummers\nnoise.lst: 9026 problemen"));
}

// True when a terminal would obey nothing in `text`: no control character but
// the line ends, no C1 control.
bool ShowsNoControls(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return false;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
      return false;
  }
  return true;
}

// Names from a CSV or a list file, and file names, are quoted in messages with
// their control characters escaped, on stderr and on stdout.
TEST(VexoMklst, MessagesShowControlCharactersAsEscapes) {
  TempDir dir;
  dir.Write("esc.csv", "1000,A\x1b[2J\n");
  dir.Write("c1.csv", "1000,B\xC2\x9B" "2J\n");
  dir.Write("good.csv", "1000,A\n");
  test::ListFileBuilder list;
  list.Section('A', {"1000 \x1b]0;owned\aA"});
  dir.Write("hostile.lst", list.Bytes());
  struct Case {
    std::string args;
    int status;
    std::string shown;  // in stdout or stderr
  };
  const Case cases[] = {
      {"-o out.lst esc.csv", 1, "esc.csv:1: de plaats \"A\\x1b[2J\" bevat een stuurteken"},
      {"-o out.lst c1.csv", 1, "c1.csv:1: de plaats \"B\\u009b2J\""},
      {"-o out.lst 'in\x1b[2J\r.csv'", 2, "in\\x1b[2J\\x0d.csv: kan niet lezen"},
      {"-o 'no\awhere/x.lst' good.csv", 2, "no\\x07where/x.lst: kan geen tijdelijk bestand maken"},
      {"--check hostile.lst", 1, "hostile.lst: positie "},
      {"--check hostile.lst", 1, "\"1000 \\x1b]0;owned\\x07A\""},
      {"--check 'hostile\x1b[2J.lst'", 2, "hostile\\x1b[2J.lst: kan niet lezen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Mklst(dir.Path(), c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_THAT(run.out + run.err, HasSubstr(c.shown));
    EXPECT_TRUE(ShowsNoControls(run.out)) << run.out;
    EXPECT_TRUE(ShowsNoControls(run.err)) << run.err;
  }
}

// --sample marks the list as the shipped sample; --check and --install say so.
TEST(VexoMklst, MarksTheSampleList) {
  TempDir dir;
  dir.Write("in.csv", "1000,BRUXELLES\n");
  ASSERT_EQ(Mklst(dir.Path(), "--sample -o sample.lst in.csv").status, 0);
  ASSERT_EQ(Mklst(dir.Path(), "-o plain.lst in.csv").status, 0);
  const ToolRun plain = Mklst(dir.Path(), "--check plain.lst");
  EXPECT_EQ(plain.status, 0);
  EXPECT_THAT(plain.out, Not(HasSubstr("voorbeeldlijst")));
  const ToolRun both = Mklst(dir.Path(), "--install --sample in.csv");
  EXPECT_EQ(both.status, 2);
  EXPECT_THAT(both.err, HasSubstr("--sample gaat niet samen met --install"));
  const ToolRun sample = Mklst(dir.Path(), "--check sample.lst");
  EXPECT_EQ(sample.status, 0);
  EXPECT_THAT(sample.out, HasSubstr("sample.lst: voorbeeldlijst\nsample.lst: in orde\n"));
}

TEST(VexoMklst, ShipsTheSampleBesideTheExecutables) {
  const auto shipped = std::filesystem::path(VEXO_BIN_DIR) / "Vexo.lst";
  ASSERT_TRUE(std::filesystem::is_regular_file(shipped));
  EXPECT_EQ(ReadInputFile(shipped.string()),
            BuildListFileFromPaths({VEXO_SAMPLE_CSV}, {.sample = true}).bytes);
}

TEST(VexoMklst, HelpAndVersionInDutch) {
  TempDir dir;
  for (const std::string args : {"-h", "--help", "--check x.lst --help", "-o x.lst -h in.csv"}) {
    const ToolRun run = Mklst(dir.Path(), args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.err, "") << args;
    for (const char* part : {"Gebruik:\n  vexo-mklst [-o BESTAND] [--sample] INVOER...\n"
                             "  vexo-mklst --install INVOER...\n  vexo-mklst --check [BESTAND]\n"
                             "  vexo-mklst -h|--help|--version\n",
                             "Argumenten:\n  INVOER ...", "Opties:\n", "Toont deze hulp en stopt",
                             "Gelezen lijst: ", "Geïnstalleerde lijst: ",
                             "blijft het oude\nbestand lezen",
                             "(niet samen met: --install, --check)"})
      EXPECT_THAT(run.out, HasSubstr(part)) << args;
    for (const char* english : {"Usage", "Options", "OPTIONS", "Positionals", "Print this help",
                                "Needs", "Excludes", "REQUIRED", "TEXT", "Display program"})
      EXPECT_THAT(run.out, Not(HasSubstr(english))) << args;
  }
  const ToolRun version = Mklst(dir.Path(), "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vexo-mklst " VEXO_VERSION "\n");
}

// A usage error or a file that cannot be read: status 2, one line saying why
// in Dutch (a usage error points to the help), nothing on stdout, nothing
// written.
TEST(VexoMklst, UsageErrorsAndUnreadableFilesInDutch) {
  using ::testing::Eq;
  using ::testing::StartsWith;
  TempDir dir;
  dir.Write("in.csv", "1000,A\n");
  ASSERT_EQ(Mklst(dir.Path(), "-o good.lst in.csv").status, 0);
  ASSERT_EQ(::mkfifo((dir.Path() / "pipe").c_str(), 0600), 0);
  const auto usage = [](const std::string& why) {
    return Eq("vexo-mklst: " + why + "\nMeer uitleg: vexo-mklst --help\n");
  };
  const std::vector<std::pair<std::string, ::testing::Matcher<std::string>>> cases = {
      {"", usage("geef de postnummerlijsten om uit te bouwen, of --check [BESTAND]")},
      {"--install", usage("geef de postnummerlijsten om uit te bouwen, of --check [BESTAND]")},
      {"-o", usage("--output: de waarde ontbreekt")},
      {"-o a.lst -o b.lst in.csv", usage("--output: mag maar één keer")},
      {"--sample=x in.csv", usage("--sample: \"x\" is geen geldige waarde")},
      {"--install -o x.lst in.csv", usage("--output gaat niet samen met --install")},
      {"--check x.lst --install", usage("--install gaat niet samen met --check")},
      {"--check good.lst in.csv", usage("--check gaat niet samen met INVOER")},
      {"--check good.lst -o x.lst", usage("--output gaat niet samen met --check")},
      {"--bogus in.csv", usage("onverwacht argument: --bogus")},
      {"-o x.lst pipe",
       Eq("vexo-mklst: pipe: kan niet lezen: geen gewoon bestand\nvexo-mklst: niets geschreven\n")},
      {"--check pipe", Eq("vexo-mklst: pipe: kan niet lezen: geen gewoon bestand\n")},
      // The system's reason follows, in the user's language.
      {"--check absent.lst", StartsWith("vexo-mklst: absent.lst: kan niet lezen: ")},
  };
  for (const auto& [args, err] : cases) {
    SCOPED_TRACE(args);
    const ToolRun run = Mklst(dir.Path(), args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, err);
  }
  EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"good.lst", "in.csv", "pipe"}));
}

// vexo-mklst as installed: <root>/bin/vexo-mklst, and the list of the Vexo
// installed with it in <root>/lib/vexo/Vexo.lst.
class MklstInstalled : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_.Path() / "bin");
    std::filesystem::create_directories(vexoDir_);
    std::filesystem::copy_file(VEXO_MKLST, tool_);
    root_.Write("new.csv", kNewList);
    root_.Write("bad.csv", "1000,A\n12345,X\n");
  }
  ToolRun Run(const std::string& args) { return RunTool(tool_.string(), root_.Path(), args); }
  // As a user without privileges: root may read and write anything, so as root
  // the tree is handed to "nobody" and the tool runs as that user.
  ToolRun RunUnprivileged(const std::string& args) {
    if (::geteuid() != 0) return Run(args);
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNogroup = 65534;
    std::filesystem::permissions(root_.Path(), std::filesystem::perms::owner_all |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_read |
                                                   std::filesystem::perms::others_exec);
    EXPECT_EQ(::chown(root_.Path().c_str(), kNobody, kNogroup), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_.Path()))
      EXPECT_EQ(::lchown(entry.path().c_str(), kNobody, kNogroup), 0) << entry.path();
    return RunTool(tool_.string(), root_.Path(), args,
                   "setpriv --reuid=65534 --regid=65534 --clear-groups ");
  }
  std::filesystem::path UsersList() const { return root_.Path() / "user-data" / "vexo" / "Vexo.lst"; }
  // The installed file's path as the tool names it: links and "/tmp" resolved.
  std::string Installed() const { return std::filesystem::canonical(installed_).string(); }
  // The same, for a link at the installed name: the directory resolved, the name kept.
  std::string InstalledName() const {
    return (std::filesystem::canonical(vexoDir_) / "Vexo.lst").string();
  }
  static std::string Replaced(const std::string& path, const std::string& before) {
    return "vexo-mklst: " + path + " vervangen: " + before +
           " -> 6 records, 3 postnummers\n"
           "vexo-mklst: een Vexo die al draait, leest het nieuwe bestand pas na een herstart\n";
  }

  static constexpr const char* kOldList = "1000,BRUXELLES\n";
  static constexpr const char* kNewList = "1000,BRUXELLES\n2000,ANTWERPEN\n3000,LEUVEN\n";
  TempDir root_;
  const std::filesystem::path vexoDir_ = root_.Path() / "lib" / "vexo";
  const std::filesystem::path installed_ = vexoDir_ / "Vexo.lst";
  const std::filesystem::path tool_ = root_.Path() / "bin" / "vexo-mklst";
  const std::string newBytes_ = BuildListFile({{"new.csv", kNewList}}).bytes;
};

TEST_F(MklstInstalled, ReplacesTheInstalledListAndSaysWithWhat) {
  root_.Write("lib/vexo/Vexo.lst", BuildListFile({{"old.csv", kOldList}}).bytes);
  const ToolRun run = Run("--install new.csv");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Replaced(Installed(), "2 records, 1 postnummers"));
  EXPECT_EQ(ReadInputFile(installed_.string()), newBytes_);
  EXPECT_EQ(Entries(vexoDir_), std::set<std::string>{"Vexo.lst"});  // no temporary file left

  // --check without a file checks the installed one.
  const ToolRun check = Run("--check");
  EXPECT_EQ(check.status, 0);
  EXPECT_THAT(check.out, HasSubstr(installed_.string() + ": in orde\n"));
}

TEST_F(MklstInstalled, AnUnsoundOldFileIsNamedSo) {
  root_.Write("lib/vexo/Vexo.lst", std::string(20000, '\x01'));  // 9026 problems, as --check says
  const ToolRun unsound = Run("--install new.csv");
  EXPECT_EQ(unsound.status, 0) << unsound.err;
  EXPECT_EQ(unsound.out, Replaced(Installed(), "een ongeldig bestand (9026 problemen)"));
  EXPECT_EQ(ReadInputFile(installed_.string()), newBytes_);
  EXPECT_EQ(Run("--check").status, 0);
}

TEST_F(MklstInstalled, AnUnreadableOldFileIsNamedSo) {
  root_.Write("lib/vexo/Vexo.lst", BuildListFile({{"old.csv", kOldList}}).bytes);
  ASSERT_EQ(::chmod(installed_.c_str(), 0200), 0);
  const ToolRun unreadable = RunUnprivileged("--install new.csv");
  EXPECT_EQ(unreadable.status, 0) << unreadable.err;
  EXPECT_EQ(unreadable.out, Replaced(Installed(), "een onleesbaar bestand"));
}

// Root installs the list that every user reads, so nothing another user controls
// may steer what it writes. The other user is "nobody" when the tests run as
// root; otherwise the cases that need a second user are skipped.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

bool CanActAsAnotherUser() {
  return ::geteuid() == 0;
}

void GiveToOtherUser(const std::filesystem::path& path) {
  ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherGroup), 0) << path;
}

struct FileState {
  std::string bytes;
  mode_t mode = 0;
  uid_t owner = 0;
  bool link = false;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  FileState state{"", info.st_mode & 07777, info.st_uid, S_ISLNK(info.st_mode)};
  if (S_ISREG(info.st_mode)) state.bytes = ReadInputFile(path.string());
  return state;
}

// A link at the installed name is replaced by an ordinary file that everyone
// may read, whatever it points to and whatever the umask; the file it pointed
// to stays as it was.
TEST_F(MklstInstalled, ReplacesALinkAtTheInstalledNameWithAFile) {
  struct Case {
    const char* what;
    bool otherUser;     // the file pointed to belongs to another user, in their folder
    mode_t targetMode;  // of the file pointed to
    const char* umask;
    std::string name = "precious";  // of the file pointed to
    std::string shownName = name;   // in the report
  };
  const Case cases[] = {
      {"a file another user controls", true, 0644, "022"},
      {"a file only root may read or write", false, 0600, "022"},
      {"a file only root may read or write, umask 077", false, 0600, "077"},
      {"a name that a terminal would obey", false, 0644, "022", "pre\x1b]0;x\acious",
       "pre\\x1b]0;x\\x07cious"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.otherUser && !CanActAsAnotherUser()) continue;
    std::filesystem::remove_all(root_.Path() / "elsewhere");
    std::filesystem::remove(installed_);
    std::filesystem::create_directory(root_.Path() / "elsewhere");
    const std::filesystem::path pointee =
        root_.Write("elsewhere/" + c.name, "not a list, and not to be overwritten\n");
    ASSERT_EQ(::chmod(pointee.c_str(), c.targetMode), 0);
    if (c.otherUser) {
      GiveToOtherUser(root_.Path() / "elsewhere");
      GiveToOtherUser(pointee);
    }
    std::filesystem::create_symlink(pointee, installed_);
    const FileState pointeeBefore = StateOf(pointee);

    const ToolRun run = RunTool(tool_.string(), root_.Path(), "--install new.csv",
                                std::string("umask ") + c.umask + " && ");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Replaced(InstalledName(), "een koppeling naar " +
                                                     (root_.Path() / "elsewhere").string() + "/" +
                                                     c.shownName));
    EXPECT_EQ(StateOf(installed_), (FileState{newBytes_, 0644, ::geteuid(), false}));
    EXPECT_EQ(StateOf(pointee), pointeeBefore);
    EXPECT_EQ(Entries(vexoDir_), std::set<std::string>{"Vexo.lst"});
  }
}

TEST_F(MklstInstalled, TheInstalledFileIsReadableByEveryoneWhateverTheUmask) {
  root_.Write("lib/vexo/Vexo.lst", BuildListFile({{"old.csv", kOldList}}).bytes);
  ASSERT_EQ(::chmod(installed_.c_str(), 0600), 0);
  const ToolRun run = RunTool(tool_.string(), root_.Path(), "--install new.csv", "umask 077 && ");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(StateOf(installed_), (FileState{newBytes_, 0644, ::geteuid(), false}));
}

// A directory on the way to the list that another user can change is refused
// before anything is written; one that only root and the running user can
// change (sticky bit included) is fine.
TEST_F(MklstInstalled, RefusesADirectoryThatAnotherUserCanChange) {
  struct Case {
    const char* what;
    bool otherUser;
    std::function<void()> setUp;
    std::string refusal;  // empty: installed
  };
  const std::string lib = std::filesystem::canonical(root_.Path()).string() + "/lib";
  const std::string vexo = lib + "/vexo";
  const auto moveVexoBehindALink = [this] {
    std::filesystem::rename(vexoDir_, root_.Path() / "real-vexo");
    std::filesystem::create_symlink(root_.Path() / "real-vexo", vexoDir_);
  };
  const std::string others = "; daar komt geen bestand dat iedereen leest; niets veranderd\n";
  const Case cases[] = {
      {"writable by everyone", false, [&] { ::chmod(vexoDir_.c_str(), 0777); },
       "vexo-mklst: " + vexo + ": andere gebruikers mogen in deze map schrijven (rechten 0777)" +
           others},
      {"writable by its group", false, [&] { ::chmod(vexoDir_.c_str(), 0775); },
       "vexo-mklst: " + vexo + ": andere gebruikers mogen in deze map schrijven (rechten 0775)" +
           others},
      {"writable by everyone, sticky", false, [&] { ::chmod(vexoDir_.c_str(), 01777); }, ""},
      {"a link of the running user to the directory", false, moveVexoBehindALink, ""},
      {"owned by another user", true, [&] { GiveToOtherUser(vexoDir_); },
       "vexo-mklst: " + vexo + ": de map is van nobody, niet van root of van jou" + others},
      {"a link of another user to the directory", true,
       [&] {
         moveVexoBehindALink();
         GiveToOtherUser(vexoDir_);
       },
       "vexo-mklst: " + vexo + ": een koppeling van nobody, niet van root of van jou" + others},
      {"a directory of another user on the way", true, [&] { GiveToOtherUser(lib); },
       "vexo-mklst: " + lib + ": de map is van nobody, niet van root of van jou" + others},
  };
  const std::string old = BuildListFile({{"old.csv", kOldList}}).bytes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.otherUser && !CanActAsAnotherUser()) continue;
    std::filesystem::remove_all(root_.Path() / "lib");
    std::filesystem::remove_all(root_.Path() / "real-vexo");
    std::filesystem::create_directories(vexoDir_);
    root_.Write("lib/vexo/Vexo.lst", old);
    c.setUp();

    const ToolRun run = Run("--install new.csv");
    if (c.refusal.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(ReadInputFile(installed_.string()), newBytes_);
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, c.refusal);
      EXPECT_EQ(ReadInputFile(installed_.string()), old);
    }
    EXPECT_EQ(Entries(vexoDir_), std::set<std::string>{"Vexo.lst"});
  }
}

// Only what a killed run of the same user can have left goes: an ordinary file
// under the exact temporary pattern of this name.
TEST_F(MklstInstalled, RemovesTemporaryFilesThatAKilledRunLeft) {
  root_.Write("lib/vexo/Vexo.lst", BuildListFile({{"old.csv", kOldList}}).bytes);
  const std::string stale = ".Vexo.lst.0123456789abcdef.vexo-tmp";
  root_.Write("lib/vexo/" + stale, "half a list");
  const std::vector<std::string> kept = {
      ".Vexo.lst.backup",                          // the user's own
      ".Vexo.lst.0123456789abcdeg.vexo-tmp",       // not hex
      ".Vexo.lst.0123456789ABCDEF.vexo-tmp",       // not the case it is made in
      ".Vexo.lst.0123456789abcde.vexo-tmp",        // one digit short
      ".Vexo.lst.0123456789abcdef.vexo-tmp.keep",  // more after it
      ".Other.lst.0123456789abcdef.vexo-tmp",      // another file's
  };
  for (const auto& name : kept) root_.Write("lib/vexo/" + name, "keep");
  std::filesystem::create_directory(vexoDir_ / ".Vexo.lst.1111111111111111.vexo-tmp");
  std::filesystem::create_symlink(vexoDir_ / ".Vexo.lst.backup",
                                  vexoDir_ / ".Vexo.lst.2222222222222222.vexo-tmp");
  auto expected = Entries(vexoDir_);
  expected.erase(stale);
  if (CanActAsAnotherUser())
    GiveToOtherUser(root_.Write("lib/vexo/.Vexo.lst.3333333333333333.vexo-tmp", "not ours"));
  if (CanActAsAnotherUser()) expected.insert(".Vexo.lst.3333333333333333.vexo-tmp");

  const ToolRun run = Run("--install new.csv");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Entries(vexoDir_), expected);
  EXPECT_EQ(ReadInputFile(installed_.string()), newBytes_);
}

// A run killed while it writes, or just before its rename, changes nothing:
// the new file has no name while it is written, and the one moment it has a
// name (between naming it and the rename) is cleared by the next run.
TEST_F(MklstInstalled, AKilledRunLeavesNothingThatLasts) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const std::string old = BuildListFile({{"old.csv", kOldList}}).bytes;
  root_.Write("lib/vexo/Vexo.lst", old);
  const auto killedAt = [&](const std::string& syscalls) {
    return RunTool("strace", root_.Path(),
                   "-f -o /dev/null -e inject=" + syscalls + ":signal=KILL '" + tool_.string() +
                       "' --install new.csv");
  };

  // Killed at the fsync of the written file: no name was ever given to it.
  EXPECT_NE(killedAt("fsync").status, 0);
  EXPECT_EQ(ReadInputFile(installed_.string()), old);
  EXPECT_EQ(Entries(vexoDir_), std::set<std::string>{"Vexo.lst"});

  // Killed at the rename: the file has its temporary name, until the next run.
  EXPECT_NE(killedAt("rename,renameat,renameat2").status, 0);
  EXPECT_EQ(ReadInputFile(installed_.string()), old);
  const auto left = Entries(vexoDir_);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_THAT(*left.begin(), ::testing::MatchesRegex("\\.Vexo\\.lst\\.[0-9a-f]{16}\\.vexo-tmp"));
  EXPECT_EQ(Run("--install new.csv").status, 0);
  EXPECT_EQ(Entries(vexoDir_), std::set<std::string>{"Vexo.lst"});
  EXPECT_EQ(ReadInputFile(installed_.string()), newBytes_);
}

TEST_F(MklstInstalled, ABadInputChangesNothing) {
  const std::string old = BuildListFile({{"old.csv", kOldList}}).bytes;
  root_.Write("lib/vexo/Vexo.lst", old);
  for (const std::string args : {"--install bad.csv", "--install new.csv absent.csv"}) {
    const ToolRun run = Run(args);
    EXPECT_EQ(run.status, args == "--install bad.csv" ? 1 : 2) << args;
    EXPECT_EQ(run.out, "") << args;
    EXPECT_THAT(run.err, HasSubstr("vexo-mklst: niets geschreven\n")) << args;
    EXPECT_EQ(ReadInputFile(installed_.string()), old) << args;
    EXPECT_EQ(Entries(vexoDir_), std::set<std::string>{"Vexo.lst"}) << args;
  }
}

TEST_F(MklstInstalled, WithoutTheRightToWriteChangesNothing) {
  const std::string old = BuildListFile({{"old.csv", kOldList}}).bytes;
  root_.Write("lib/vexo/Vexo.lst", old);
  ASSERT_EQ(::chmod(vexoDir_.c_str(), 0555), 0);
  const ToolRun run = RunUnprivileged("--install new.csv");
  ::chmod(vexoDir_.c_str(), 0755);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, HasSubstr("vexo-mklst: geen schrijfrecht in " +
                                 std::filesystem::canonical(vexoDir_).string() +
                                 ", niets veranderd; probeer het opnieuw met sudo ("));
  EXPECT_EQ(ReadInputFile(installed_.string()), old);
  EXPECT_EQ(Entries(vexoDir_), std::set<std::string>{"Vexo.lst"});
}

TEST_F(MklstInstalled, WithoutAnInstalledListCreatesNone) {
  const std::string looked = "(gezocht: " + (root_.Path() / "bin" / "Vexo.lst").string() + " of " +
                             installed_.string() + ")";
  // --check looks for the user's own list first, as Vexo does.
  const std::string checked = "(gezocht: " + UsersList().string() + ", " +
                              (root_.Path() / "bin" / "Vexo.lst").string() + " of " +
                              installed_.string() + ")";
  const ToolRun install = Run("--install new.csv");
  EXPECT_EQ(install.status, 2);
  EXPECT_EQ(install.err, "vexo-mklst: geen geïnstalleerd gegevensbestand gevonden " + looked +
                             "; --install vervangt alleen een bestaand bestand\n");
  EXPECT_TRUE(Entries(vexoDir_).empty());
  EXPECT_EQ(Entries(root_.Path() / "bin"), std::set<std::string>{"vexo-mklst"});

  const ToolRun check = Run("--check");
  EXPECT_EQ(check.status, 2);
  EXPECT_EQ(check.err, "vexo-mklst: geen gegevensbestand gevonden " + checked +
                           "; geef het bestand: --check BESTAND\n");
  const std::string help = Run("--help").out;
  EXPECT_THAT(help, HasSubstr("Gelezen lijst: geen gevonden " + checked));
  EXPECT_THAT(help, HasSubstr("Geïnstalleerde lijst: geen gevonden " + looked));
}

// A list the user loaded in Vexo is the one Vexo reads for them, so --check
// looks at it; --install is about the list installed for everyone.
TEST_F(MklstInstalled, TheUsersOwnListIsCheckedButNeverInstalledOver) {
  root_.Write("lib/vexo/Vexo.lst", BuildListFile({{"old.csv", kOldList}}).bytes);
  std::filesystem::create_directories(UsersList().parent_path());
  const std::string users = BuildListFile({{"own.csv", "4000,LIEGE\n"}}).bytes;
  root_.Write("user-data/vexo/Vexo.lst", users);
  const ToolRun check = Run("--check");
  EXPECT_EQ(check.status, 0);
  EXPECT_THAT(check.out, HasSubstr(UsersList().string() + ": in orde\n"));

  const ToolRun install = Run("--install new.csv");
  EXPECT_EQ(install.status, 0) << install.err;
  EXPECT_EQ(install.out, Replaced(Installed(), "2 records, 1 postnummers"));
  EXPECT_EQ(ReadInputFile(UsersList().string()), users);
}

// The copy beside the tool (the build tree, the Windows folder) comes first.
TEST_F(MklstInstalled, PrefersTheListBesideTheTool) {
  root_.Write("lib/vexo/Vexo.lst", "untouched");
  root_.Write("bin/Vexo.lst", BuildListFile({{"old.csv", kOldList}}).bytes);
  const ToolRun run = Run("--install new.csv");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string beside = std::filesystem::canonical(root_.Path() / "bin" / "Vexo.lst").string();
  EXPECT_EQ(run.out, Replaced(beside, "2 records, 1 postnummers"));
  EXPECT_EQ(ReadInputFile(beside), newBytes_);
  EXPECT_EQ(ReadInputFile(installed_.string()), "untouched");
}

}  // namespace
}  // namespace vexo::builder
