#include "window/UserList.h"

#include <algorithm>

#include "builder/AtomicFile.h"
#include "builder/ListFileBuild.h"
#include "builder/ListFileCheck.h"
#include "data/DataFilePlaces.h"
#include "data/File.h"
#include "data/Utf8.h"

namespace vexo {
namespace {

// A list with fewer postcodes than this share of the complete list in use is
// not what it seems to be (bpost's list has some 1,190; a year's changes are a
// handful; the sample has 168).
constexpr int kDoubtfulPercent = 90;

std::string FileName(const std::string& path) {
  const size_t separator = path.find_last_of(kPathSeparators);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

BuiltUserList BuildUserList(const std::vector<std::string>& paths) {
  std::vector<builder::InputFile> inputs;
  BuiltUserList built;
  for (const std::string& path : paths) {
    inputs.push_back({FileName(path), builder::ReadInputFile(path)});
    built.sources += (built.sources.empty() ? "" : ", ") + inputs.back().name;
  }
  built.bytes = builder::BuildListFile(inputs).bytes;
  const builder::CheckReport report = builder::CheckListFile(built.bytes);
  built.records = report.records;
  built.postcodes = report.postcodes;
  return built;
}

std::optional<ListFigures> FiguresOf(const std::string& path) {
  try {
    const builder::CheckReport report = builder::CheckListFile(builder::ReadInputFile(path));
    if (!report.sound) return std::nullopt;
    return ListFigures{report.records, report.postcodes, report.sample};
  } catch (const builder::BuildError&) {
    return std::nullopt;
  }
}

std::optional<std::string> DoubtAbout(const BuiltUserList& loaded,
                                      const std::optional<ListFigures>& inUse) {
  if (!inUse || inUse->sample) return std::nullopt;
  if (loaded.postcodes * 100 >= inUse->postcodes * kDoubtfulPercent) return std::nullopt;
  return loaded.sources + " heeft maar " + std::to_string(loaded.postcodes) +
         " postnummers, de lijst in gebruik " + std::to_string(inUse->postcodes) +
         ": dit lijkt niet de volledige lijst van bpost. Toch deze lijst gebruiken?";
}

void WriteUserList(const std::string& path, const std::string& bytes) {
  builder::MakeFolders(FolderOf(path));
  builder::WriteFileAtomically(path, bytes, builder::Readers::Owner);
}

void RemoveUserList(const std::string& path) {
  builder::RemoveFile(path);
}

std::vector<std::u32string> LoadedRows(const BuiltUserList& loaded, size_t width) {
  std::vector<std::u32string> rows = {FromUtf8Lenient(
      "Geladen: " + std::to_string(loaded.postcodes) + " postnummers, " +
      std::to_string(loaded.records) + " records")};
  // The files' names below, cut at spaces where a row would get too wide.
  const std::u32string sources = FromUtf8Lenient("uit " + loaded.sources);
  size_t start = 0;
  while (start < sources.size()) {
    size_t end = std::min(sources.size(), start + width);
    if (end < sources.size()) {
      const size_t space = sources.rfind(U' ', end);
      if (space != std::u32string::npos && space > start) end = space;
    }
    rows.push_back(sources.substr(start, end - start));
    start = end;
    while (start < sources.size() && sources[start] == U' ') ++start;
  }
  return rows;
}

}  // namespace vexo
