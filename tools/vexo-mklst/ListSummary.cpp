#include "ListSummary.h"

#include "TerminalText.h"

namespace vexo::tools {

void PrintCheckReport(std::ostream& out, const std::string& path,
                      const builder::CheckReport& report) {
  // The path and the records quoted in problems come from outside: each line
  // is shown with its control characters escaped.
  const auto line = [&](const std::string& text) { out << MessageLine(path + ": " + text); };
  // A file that is no list file at all has thousands; the first ones tell the story.
  constexpr size_t kShownProblems = 200;
  for (size_t i = 0; i < report.problems.size() && i < kShownProblems; ++i)
    line(report.problems[i]);
  if (report.problems.size() > kShownProblems)
    line("... en nog " + std::to_string(report.problems.size() - kShownProblems) + " problemen");
  std::string figures = std::to_string(report.records) + " records in " +
                        std::to_string(report.sections) + " secties";
  if (report.largestSectionKey != 0)
    figures += "; grootste sectie " + builder::SectionKeyName(report.largestSectionKey) + " met " +
               std::to_string(report.largestSectionRecords) + " records";
  if (report.largestPostcodeSectionKey != 0)
    figures += ", grootste postnummersectie " + std::to_string(report.largestPostcodeSectionKey) +
               " met " + std::to_string(report.largestPostcodeSectionRecords) + " records";
  line(figures + "; " + std::to_string(report.postcodes) + " postnummers");
  if (report.sample) line("voorbeeldlijst");
  if (report.sound)
    line("in orde");
  else
    line(std::to_string(report.problems.size()) +
         (report.problems.size() == 1 ? " probleem" : " problemen"));
}

std::string ShortFigures(const builder::CheckReport& report) {
  std::string text = std::to_string(report.records) + " records, " +
                     std::to_string(report.postcodes) + " postnummers";
  if (report.sample) text += " (voorbeeldlijst)";
  return text;
}

}  // namespace vexo::tools
