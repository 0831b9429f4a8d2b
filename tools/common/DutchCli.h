#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

// CLI11 speaking Dutch, as the rest of Vexo does: the help text's headings and
// labels, the -h/--help and --version flags, and its parse errors.
namespace vexo::tools {

// Help with the tool's own synopsis lines under "Gebruik:" instead of CLI11's
// generated usage line, and Dutch labels.
class DutchFormatter : public CLI::Formatter {
 public:
  explicit DutchFormatter(std::vector<std::string> synopsis);
  std::string make_usage(const CLI::App* app, std::string name) const override;
  // The option's line with its description wrapped to the terminal's usual 80 columns.
  std::string make_option(const CLI::Option* option, bool isPositional) const override;
  // The value's name only ("BESTAND"), without CLI11's English type and range.
  std::string make_option_opts(const CLI::Option* option) const override;
  // The description, then which options it needs or excludes.
  std::string make_option_desc(const CLI::Option* option) const override;

 private:
  std::vector<std::string> synopsis_;
};

// The group of every option added after this call.
inline constexpr const char* kOptionsGroup = "Opties";
inline constexpr const char* kArgumentsGroup = "Argumenten";

// Dutch help, "-h,--help" and "--version" printing "<name> <version>". Call
// before adding the options.
void SpeakDutch(CLI::App& app, std::vector<std::string> synopsis, const std::string& version);

// A parse error as one Dutch line without the tool's name, keeping its cause:
// the option and the value concerned.
std::string DutchParseError(const CLI::ParseError& error);

// The line under every usage error.
std::string MoreHelpLine(const std::string& tool);

// Both tools end with 0 after help or the version, and with 2 on a usage error.
inline constexpr int kExitAnswered = 0;
inline constexpr int kExitUsage = 2;

// "<tool>: <message>" and where to find help, on stderr; returns kExitUsage.
int SayUsageError(const CLI::App& app, const std::string& message);

// Parses `args` (CLI11's order: last first, without the program name) and
// answers what needs no further work: -h/--help with the help and the footer
// that `footer` makes, --version, a parse error in Dutch. Returns the exit
// status when the tool is done, nothing when it goes on.
std::optional<int> ParseOrAnswer(CLI::App& app, std::vector<std::string> args,
                                 std::string (*footer)());

}  // namespace vexo::tools
