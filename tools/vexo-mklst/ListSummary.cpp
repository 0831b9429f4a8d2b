#include "ListSummary.h"


namespace vexo::tools {

void PrintCheckReport(std::ostream& out, const std::string& path,
                      const builder::CheckReport& report) {
  // A file that is no list file at all has thousands; the first ones tell the story.
  constexpr size_t kShownProblems = 200;
  for (size_t i = 0; i < report.problems.size() && i < kShownProblems; ++i)
    out << path << ": " << report.problems[i] << '\n';
  if (report.problems.size() > kShownProblems)
    out << path << ": ... en nog " << report.problems.size() - kShownProblems << " problemen\n";
  out << path << ": " << report.records << " records in " << report.sections << " secties";
  if (report.largestSectionKey != 0)
    out << "; grootste sectie " << builder::SectionKeyName(report.largestSectionKey) << " met "
        << report.largestSectionRecords << " records";
  if (report.largestPostcodeSectionKey != 0)
    out << ", grootste postnummersectie " << report.largestPostcodeSectionKey << " met "
        << report.largestPostcodeSectionRecords << " records";
  out << "; " << report.postcodes << " postnummers\n";
  if (report.sample) out << path << ": voorbeeldlijst\n";
  if (report.sound)
    out << path << ": in orde\n";
  else
    out << path << ": " << report.problems.size()
        << (report.problems.size() == 1 ? " probleem\n" : " problemen\n");
}

std::string ShortFigures(const builder::CheckReport& report) {
  std::string text = std::to_string(report.records) + " records, " +
                     std::to_string(report.postcodes) + " postnummers";
  if (report.sample) text += " (voorbeeldlijst)";
  return text;
}

}  // namespace vexo::tools
