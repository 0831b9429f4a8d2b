// Runs the built vexo-query as scripts do and checks its contract: rows on
// stdout, a reason on stderr, and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/ListFileBuilder.h"
#include "support/TempDir.h"

namespace vexo {
namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `program` with `args`, `input` on stdin, under LC_ALL=C unless told otherwise.
Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input = "", const char* lcAll = "C") {
  test::TempDir io;
  const std::string in = io.Write("in", input);
  const auto out = io.Path() / "out";
  const auto err = io.Path() / "err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int inFd = ::open(in.c_str(), O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(inFd, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    ::setenv("LC_ALL", lcAll, 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// Runs `program` with its stdout on a terminal of its own (a pseudo-terminal
// in raw mode, so the bytes arrive as written) and stderr in a file.
Result RunOnTerminal(const std::string& program, const std::vector<std::string>& args) {
  test::TempDir io;
  const auto err = io.Path() / "err";
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return {};
  const std::string slaveName = ::ptsname(master);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int slave = ::open(slaveName.c_str(), O_RDWR);
    termios mode{};
    ::tcgetattr(slave, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(slave, TCSANOW, &mode);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nullFd = ::open("/dev/null", O_RDONLY);
    ::dup2(nullFd, 0);
    ::dup2(slave, 1);
    ::dup2(errFd, 2);
    ::close(master);
    ::setenv("LC_ALL", "C", 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // Everything the program wrote, until its end closes the terminal (EIO).
  std::string out;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got > 0) {
      out.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, Slurp(err)};
}

size_t Lines(const std::string& text) {
  size_t count = 0;
  for (char ch : text) count += ch == '\n';
  return count;
}

class VexoQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ListFileBuilder builder;
    builder.Key(1000, 91).Key(8000, 91);
    builder.Section(91, {"1000 BRUSSEL", "8000 BRUGGE", "1000 BRUXELLES"});
    builder.Section('B', {"1000 BRUSSEL", "8000 BRUGGE", "3060 BERTEM", "1000 BRUXELLES"});
    builder.Section('E', {"7190 ÉCAUSSINNES"});
    data_ = dir_.Write("Test.lst", builder.Bytes());
    // The user's data folder, where a list the user loaded in Vexo lies: empty
    // unless a test puts one there. The programs started inherit it.
    ::setenv("XDG_DATA_HOME", (dir_.Path() / "user-data").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
  Result Query(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--data", data_});
    return RunProgram(VEXO_QUERY_PATH, args, input);
  }
  test::TempDir dir_;
  std::string data_;
};

struct Case {
  std::vector<std::string> args;
  int status;
  std::string out;
  size_t errLines;
  std::string errHas = "";
};

TEST_F(VexoQuery, Contract) {
  const Case cases[] = {
      {{"bru"}, 0, "1000 BRUSSEL\n8000 BRUGGE\n1000 BRUXELLES\n", 0},
      {{"1000"}, 0, "1000 BRUSSEL\n1000 BRUXELLES\n", 0},
      {{"eca"},
       0,
       "7190 \xC3\x89"
       "CAUSSINNES\n",
       0},  // UTF-8
      {{"--rows", "2", "b"}, 0, "1000 BRUSSEL\n8000 BRUGGE\n", 0},
      {{"--rows=1", "--more", "1", "b"},
       0,
       "1000 BRUSSEL\n8000 BRUGGE\n3060 BERTEM\n1000 BRUXELLES\n",
       0},
      {{"--rows", "1", "--more", "0", "b"}, 0, "1000 BRUSSEL\n", 0},
      {{"100"}, 0, "", 1},
      {{""}, 0, "", 1},
      {{"-100"}, 1, "", 1, "geen postnummer -100"},  // an entry, not an option
      {{"--", "-100"}, 1, "", 1, "geen postnummer -100"},
      {{"--", "bru"}, 0, "1000 BRUSSEL\n8000 BRUGGE\n1000 BRUXELLES\n", 0},
      {{"--", "-h"}, 1, "", 1, "letter A tot Z"},      // after "--" a text like any other
      {{"--", "-hamme"}, 1, "", 1, "letter A tot Z"},  // searched, not a usage error
      {{"1.00"}, 1, "", 1, "geen postnummer 1.00"},    // a number under LC_ALL=C
      {{"1,00"}, 1, "", 1, "letter A tot Z"},          // not one
      {{"9999"}, 1, "", 1, "geen postnummer 9999"},
      {{"xyz"}, 1, "", 1, "geen gemeente begint met \"xyz\""},
      {{"b["}, 1, "", 1, "ongeldig zoekpatroon"},
      {{"--rows", "0", "b"}, 1, "", 1},
      {{"--more", "1", "b"}, 2, "", 2},
      {{"--rows", "x", "b"}, 2, "", 2},
      {{"--rows", "-1", "b"}, 2, "", 2},
      {{"--rows", "32768", "b"}, 2, "", 2},
      {{"--rows"}, 2, "", 2},
      {{"--bogus", "b"}, 2, "", 2},
      {{"b", "c"}, 2, "", 2},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& arg : c.args) shown += "[" + arg + "]";
    SCOPED_TRACE(shown);
    const Result result = Query(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(Lines(result.err), c.errLines) << result.err;
    EXPECT_NE(result.err.find(c.errHas), std::string::npos) << result.err;
  }
}

// Every usage error is one Dutch line naming its cause, and the way to the help.
TEST_F(VexoQuery, UsageErrorsInDutch) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--more", "1", "b"}, "vexo-query: --more kan alleen samen met --rows\n"},
      {{"--rows", "x", "b"},
       "vexo-query: --rows: \"x\" is geen geheel getal van 0 tot en met 32767\n"},
      {{"--rows", "-1", "b"},
       "vexo-query: --rows: \"-1\" is geen geheel getal van 0 tot en met 32767\n"},
      {{"--rows", "32768", "b"},
       "vexo-query: --rows: \"32768\" is geen geheel getal van 0 tot en met 32767\n"},
      {{"--rows"}, "vexo-query: --rows: de waarde ontbreekt\n"},
      {{"--data"}, "vexo-query: --data: de waarde ontbreekt\n"},
      {{"--rows", "1", "--rows", "2", "b"}, "vexo-query: --rows: mag maar één keer\n"},
      {{"--rows", "1", "--more=x", "b"},
       "vexo-query: --more: \"x\" is geen geheel getal van 0 tot en met 1000000\n"},
      {{"--bogus", "b"}, "vexo-query: onverwacht argument: --bogus\n"},
      {{"b", "c"}, "vexo-query: onverwacht argument: c\n"},
      {{"b", "c", "d"}, "vexo-query: onverwachte argumenten: c d\n"},
      {{"-hx"},
       "vexo-query: \"-hx\" is geen optie; een zoektekst die met -h begint komt na --, zo: "
       "vexo-query -- -hx\n"},
      {{"--rows", "2", "-hamme"},
       "vexo-query: \"-hamme\" is geen optie; een zoektekst die met -h begint komt na --, zo: "
       "vexo-query -- -hamme\n"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Result result = Query(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, message + "Meer uitleg: vexo-query --help\n");
  }
}

// CLI11's own English must not reach the user.
void ExpectNoEnglishHelp(const std::string& text) {
  for (const char* english : {"Usage", "Options", "OPTIONS", "Positionals", "Print this help",
                              "Needs", "Excludes", "REQUIRED", "TEXT", "INT", "Display program"})
    EXPECT_EQ(text.find(english), std::string::npos) << english << " in:\n" << text;
}

TEST_F(VexoQuery, HelpAndVersion) {
  const std::vector<std::string> helps[] = {
      {"-h"}, {"--help"}, {"--rows", "1", "-h"}, {"--data", "x", "--help"}};
  for (const auto& args : helps) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Result result = RunProgram(VEXO_QUERY_PATH, args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    for (const char* line :
         {"Gebruik:\n  vexo-query [--data BESTAND] [--rows N [--more K]] [--] [TEKST]\n"
          "  vexo-query -h|--help\n  vexo-query --version\n",
          "Opties:", "-h,--help", "Toont deze hulp en stopt", "--version", "--more K",
          "(vereist: --rows)", "Standaard gegevensbestand: "})
      EXPECT_NE(result.out.find(line), std::string::npos) << line << " missing in:\n" << result.out;
    ExpectNoEnglishHelp(result.out);
  }
  const Result version = RunProgram(VEXO_QUERY_PATH, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vexo-query " VEXO_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST_F(VexoQuery, EachInputLineIsANewEntry) {
  const Result result = Query({}, "bru\n1000\nxyz\n\n100\neca\r\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "1000 BRUSSEL\n8000 BRUGGE\n1000 BRUXELLES\n"
            "1000 BRUSSEL\n1000 BRUXELLES\n"
            "7190 \xC3\x89"
            "CAUSSINNES\n");
  EXPECT_EQ(Lines(result.err), 3u) << result.err;  // xyz rejected, empty, incomplete

  const Result limited = Query({"--rows", "1"}, "b\n1000\n");
  EXPECT_EQ(limited.out, "1000 BRUSSEL\n1000 BRUSSEL\n");
}

TEST_F(VexoQuery, MissingOrUnreadableDataFile) {
  const std::string missing = (dir_.Path() / "Missing.lst").string();
  const std::string hidden = dir_.Write(".Hidden.lst", "");
  for (const std::string& path : {missing, hidden, dir_.Path().string()}) {
    const Result result = RunProgram(VEXO_QUERY_PATH, {"--data", path, "bru"});
    EXPECT_EQ(result.status, 2) << path;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
  }
}

TEST_F(VexoQuery, DefaultsToVexoLstBesideItself) {
  const auto copy = dir_.Path() / "vexo-query";
  std::filesystem::copy_file(VEXO_QUERY_PATH, copy);
  EXPECT_EQ(RunProgram(copy.string(), {"bru"}).status, 2);
  std::filesystem::copy_file(data_, dir_.Path() / "Vexo.lst");
  const Result result = RunProgram(copy.string(), {"1000"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "1000 BRUSSEL\n1000 BRUXELLES\n");
}

// A name in a list file, an entry text or a file name is shown, never obeyed:
// on a terminal every control character is an escape; into a pipe the rows are
// the list's bytes as they are (scripts rely on them), while messages on
// stderr are always escaped.
TEST_F(VexoQuery, ControlCharactersAreShownNotObeyed) {
  test::ListFileBuilder builder;
  builder.Key(1000, 91);
  std::string section;
  for (const std::string record : {"1000 A\x1b[2JB", "1000 B\a\r\tC", "1000 C\x81\x9d\x1b]0;x\a"})
    section += static_cast<char>(record.size()) + record;
  builder.RawSection(91, section + '\0');
  const std::string hostile = dir_.Write("Hostile.lst", builder.Bytes());

  const Result terminal = RunOnTerminal(VEXO_QUERY_PATH, {"--data", hostile, "1000"});
  EXPECT_EQ(terminal.status, 0) << terminal.err;
  EXPECT_EQ(terminal.out,
            "1000 A\\x1b[2JB\n1000 B\\x07\\x0d\\x09C\n1000 C\\u0081\\u009d\\x1b]0;x\\x07\n");

  const Result piped = RunProgram(VEXO_QUERY_PATH, {"--data", hostile, "1000"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "1000 A\x1b[2JB\n1000 B\a\r\tC\n1000 C\xC2\x81\xC2\x9D\x1b]0;x\a\n");

  // Messages quote the entry and the file name, escaped whatever stderr is.
  const Result entry = Query({"bq\x1b]0;x\a"});
  EXPECT_EQ(entry.status, 1);
  EXPECT_EQ(entry.err, "vexo-query: geen gemeente begint met \"bq\\x1b]0;x\\x07\"\n");
  const std::string named = (dir_.Path() / "x\x1b]0;owned\a.lst").string();
  for (const Result& missing : {RunProgram(VEXO_QUERY_PATH, {"--data", named, "1000"}),
                                RunOnTerminal(VEXO_QUERY_PATH, {"--data", named, "1000"})}) {
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "vexo-query: gegevensbestand '" + dir_.Path().string() +
                               "/x\\x1b]0;owned\\x07.lst' niet gevonden\n");
  }
  const Result usage = Query({"--rows", "\x1b[2J", "b"});
  EXPECT_EQ(usage.err,
            "vexo-query: --rows: \"\\x1b[2J\" is geen geheel getal van 0 tot en met 32767\n"
            "Meer uitleg: vexo-query --help\n");
}

// The tool as installed: <prefix>/bin/vexo-query, and Vexo's data file in
// <prefix>/lib/vexo, or the tool beside the data file as in the build tree.
class VexoQueryLayout : public VexoQuery {
 protected:
  void SetUp() override {
    VexoQuery::SetUp();
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(vexoDir_);
    std::filesystem::copy_file(VEXO_QUERY_PATH, tool_);
  }
  // The rows of "1000" and the help's line about the default data file.
  std::pair<Result, std::string> RunInLayout(const std::string& program) {
    const Result rows = RunProgram(program, {"1000"});
    const std::string help = RunProgram(program, {"--help"}).out;
    const size_t at = help.find("Standaard gegevensbestand: ");
    return {rows, at == std::string::npos ? "" : help.substr(at, help.find('\n', at) - at)};
  }
  const std::filesystem::path bin_ = dir_.Path() / "bin";
  const std::filesystem::path vexoDir_ = dir_.Path() / "lib" / "vexo";
  const std::filesystem::path tool_ = bin_ / "vexo-query";
  const std::string beside_ = (bin_ / "Vexo.lst").string();
  const std::string installed_ = (vexoDir_ / "Vexo.lst").string();
  const std::string users_ = (dir_.Path() / "user-data" / "vexo" / "Vexo.lst").string();
};

TEST_F(VexoQueryLayout, FindsTheInstalledDataFile) {
  std::filesystem::copy_file(data_, installed_);
  auto [rows, helpLine] = RunInLayout(tool_.string());
  EXPECT_EQ(rows.status, 0) << rows.err;
  EXPECT_EQ(rows.out, "1000 BRUSSEL\n1000 BRUXELLES\n");
  EXPECT_EQ(helpLine, "Standaard gegevensbestand: " + installed_);

  // Started through a link elsewhere (/usr/local/bin/vexo-query -> ...), the
  // tool still finds the data from where it really lies.
  const auto elsewhere = dir_.Path() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::create_symlink(tool_, elsewhere / "vexo-query");
  auto [linked, linkedHelp] = RunInLayout((elsewhere / "vexo-query").string());
  EXPECT_EQ(linked.out, "1000 BRUSSEL\n1000 BRUXELLES\n") << linked.err;
  EXPECT_EQ(linkedHelp, "Standaard gegevensbestand: " + installed_);

  // A file beside the tool comes first.
  test::ListFileBuilder other;
  other.Key(1000, 91).Section(91, {"1000 ANDERS"});
  dir_.Write("bin/Vexo.lst", other.Bytes());
  auto [besideRows, besideHelp] = RunInLayout(tool_.string());
  EXPECT_EQ(besideRows.out, "1000 ANDERS\n");
  EXPECT_EQ(besideHelp, "Standaard gegevensbestand: " + beside_);

  // A list the user loaded in Vexo comes before both, as in the window.
  test::ListFileBuilder own;
  own.Key(1000, 91).Section(91, {"1000 EIGEN"});
  std::filesystem::create_directories(dir_.Path() / "user-data" / "vexo");
  dir_.Write("user-data/vexo/Vexo.lst", own.Bytes());
  auto [ownRows, ownHelp] = RunInLayout(tool_.string());
  EXPECT_EQ(ownRows.out, "1000 EIGEN\n");
  EXPECT_EQ(ownHelp, "Standaard gegevensbestand: " + users_);
}

TEST_F(VexoQueryLayout, SaysWhereItLookedWhenNothingIsFound) {
  const std::string looked = "(gezocht: " + users_ + ", " + beside_ + " of " + installed_ + ")";
  auto [rows, helpLine] = RunInLayout(tool_.string());
  EXPECT_EQ(rows.status, 2);
  EXPECT_EQ(rows.out, "");
  EXPECT_EQ(rows.err, "vexo-query: geen gegevensbestand gevonden " + looked +
                          "; geef er een met --data BESTAND\n");
  EXPECT_EQ(helpLine, "Standaard gegevensbestand: geen gevonden " + looked);
  // A directory or a hidden file is no data file.
  std::filesystem::create_directory(installed_);
  EXPECT_EQ(RunProgram(tool_.string(), {"1000"}).status, 2);
  // --data needs no default.
  const Result given = RunProgram(tool_.string(), {"--data", data_, "1000"});
  EXPECT_EQ(given.status, 0);
  EXPECT_EQ(given.out, "1000 BRUSSEL\n1000 BRUXELLES\n");
}

}  // namespace
}  // namespace vexo
