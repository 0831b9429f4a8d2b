#include "DutchCli.h"

#include <iostream>

#include <set>
#include <utility>

#include "TerminalText.h"

namespace vexo::tools {
namespace {

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The text between `before` and `after` (or the end when `after` is empty);
// empty when `before` is missing.
std::string Between(const std::string& text, const std::string& before,
                    const std::string& after = "") {
  const size_t start = text.find(before);
  if (start == std::string::npos) return {};
  const size_t from = start + before.size();
  const size_t end = after.empty() ? std::string::npos : text.find(after, from);
  return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The option that CLI11 names first in "NAME: ..." messages.
std::string Subject(const std::string& text) {
  const size_t colon = text.find(": ");
  return colon == std::string::npos ? std::string() : text.substr(0, colon);
}

std::string Unexpected(const std::string& text) {
  const std::string many = Between(text, "arguments were not expected: ");
  if (!many.empty()) return "onverwachte argumenten: " + many;
  const std::string one = Between(text, "argument was not expected: ");
  return one.empty() ? "onverwacht argument" : "onverwacht argument: " + one;
}

// ValidationError: "NAME: Value V not in range A to B" from CLI::Range, or
// another validator's English reason, which is not repeated.
std::string Invalid(const std::string& text) {
  const std::string name = Subject(text);
  const std::string value = Between(text, "Value ", " not in range ");
  const std::string low = Between(text, " not in range ", " to ");
  const std::string high = Between(text, " to ");
  if (!value.empty() && !low.empty() && !high.empty())
    return name + ": \"" + value + "\" is geen geheel getal van " + low + " tot en met " + high;
  return name + ": ongeldige waarde";
}

// ArgumentMismatch: a value missing, too many values, or a repeated option.
std::string Mismatch(const std::string& text) {
  const std::string name = Subject(text);
  if (text.find(" missing") != std::string::npos) return name + ": de waarde ontbreekt";
  if (text.find("At Most") != std::string::npos) return name + ": mag maar één keer";
  return name + ": verkeerd aantal waarden";
}

// ConversionError: "Could not convert: NAME = V" or "The value V is not an
// allowed value for NAME".
std::string Unconvertible(const std::string& text) {
  if (StartsWith(text, "Could not convert: ")) {
    const std::string rest = Between(text, "Could not convert: ");
    const size_t equals = rest.find(" = ");
    if (equals != std::string::npos)
      return rest.substr(0, equals) + ": \"" + rest.substr(equals + 3) +
             "\" is geen geldige waarde";
  }
  const std::string value = Between(text, "The value ", " is not an allowed value for ");
  const std::string name = Between(text, " is not an allowed value for ");
  if (!value.empty() && !name.empty()) return name + ": \"" + value + "\" is geen geldige waarde";
  const std::string flag = Subject(text);
  return flag.empty() ? "ongeldige waarde" : flag + ": ongeldige waarde";
}

}  // namespace

DutchFormatter::DutchFormatter(std::vector<std::string> synopsis) : synopsis_(std::move(synopsis)) {
  label("Usage", "Gebruik");
  label("OPTIONS", "OPTIES");
  label("Positionals", kArgumentsGroup);
  label("REQUIRED", "VERPLICHT");
  label("Needs", "vereist");
  label("Excludes", "niet samen met");
  label("Env", "Omgeving");
  label("TEXT", "TEKST");
  label("INT", "GETAL");
  column_width(26);
}

std::string DutchFormatter::make_usage(const CLI::App* /*app*/, std::string /*name*/) const {
  std::string usage = "\n" + get_label("Usage") + ":\n";
  for (const auto& line : synopsis_) usage += "  " + line + "\n";
  return usage;
}

std::string DutchFormatter::make_option(const CLI::Option* option, bool isPositional) const {
  constexpr size_t kWidth = 79;
  const size_t indent = column_width_;
  std::string line = "  " + make_option_name(option, isPositional) + make_option_opts(option);
  std::string text;
  const std::string description = make_option_desc(option);
  if (line.size() + 1 > indent) {
    text += line + "\n";
    line.clear();
  }
  // Words go on the line while they fit; a word longer than a line stands alone.
  size_t at = 0;
  while (at < description.size()) {
    size_t end = description.find(' ', at);
    if (end == std::string::npos) end = description.size();
    const std::string word = description.substr(at, end - at);
    at = end + 1;
    if (line.size() < indent) line.resize(indent, ' ');
    if (line.size() > indent && line.size() + 1 + word.size() > kWidth) {
      text += line + "\n";
      line.assign(indent, ' ');
    }
    if (line.size() > indent) line += ' ';
    line += word;
  }
  return text + line + "\n";
}

std::string DutchFormatter::make_option_opts(const CLI::Option* option) const {
  if (option->get_type_size() == 0) return {};
  const std::string type = option->get_type_name();
  const std::string name = type.substr(0, type.find(':'));
  std::string text = name.empty() ? std::string() : " " + get_label(name);
  if (option->get_expected_max() == CLI::detail::expected_max_vector_size) text += " ...";
  return text;
}

std::string DutchFormatter::make_option_desc(const CLI::Option* option) const {
  std::string text = option->get_description();
  auto names = [](const std::set<CLI::Option*>& options) {
    std::string joined;
    for (const CLI::Option* other : options)
      joined += (joined.empty() ? "" : ", ") + other->get_name();
    return joined;
  };
  if (!option->get_needs().empty())
    text += " (" + get_label("Needs") + ": " + names(option->get_needs()) + ")";
  if (!option->get_excludes().empty())
    text += " (" + get_label("Excludes") + ": " + names(option->get_excludes()) + ")";
  return text;
}

void SpeakDutch(CLI::App& app, std::vector<std::string> synopsis, const std::string& version) {
  app.formatter(std::make_shared<DutchFormatter>(std::move(synopsis)));
  app.option_defaults()->group(kOptionsGroup);
  app.set_help_flag("-h,--help", "Toont deze hulp en stopt");
  app.set_version_flag("--version", app.get_name() + " " + version, "Toont de versie en stopt");
}

std::string DutchParseError(const CLI::ParseError& error) {
  const std::string text = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error)) return Unexpected(text);
  if (dynamic_cast<const CLI::RequiresError*>(&error)) {
    const size_t at = text.find(" requires ");
    if (at != std::string::npos)
      return text.substr(0, at) + " kan alleen samen met " + text.substr(at + 10);
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
    const size_t at = text.find(" excludes ");
    if (at != std::string::npos)
      return text.substr(0, at) + " gaat niet samen met " + text.substr(at + 10);
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error)) {
    const size_t at = text.find(" is required");
    if (at != std::string::npos) return text.substr(0, at) + " is verplicht";
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error)) return Invalid(text);
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) return Mismatch(text);
  if (dynamic_cast<const CLI::ConversionError*>(&error)) return Unconvertible(text);
  return "ongeldige aanroep";
}

std::string MoreHelpLine(const std::string& tool) {
  return "Meer uitleg: " + tool + " --help";
}

int SayUsageError(const CLI::App& app, const std::string& message) {
  std::cerr << MessageLine(app.get_name() + ": " + message) << MoreHelpLine(app.get_name()) << '\n';
  return kExitUsage;
}

std::optional<int> ParseOrAnswer(CLI::App& app, std::vector<std::string> args,
                                 std::string (*footer)()) {
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    app.footer(footer());  // made only when asked: it looks for the data file
    std::cout << app.help();
    return kExitAnswered;
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << '\n';
    return kExitAnswered;
  } catch (const CLI::ParseError& error) {
    return SayUsageError(app, DutchParseError(error));
  }
  return std::nullopt;
}

}  // namespace vexo::tools
