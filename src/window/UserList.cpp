#include "window/UserList.h"

#include <algorithm>
#include <new>
#include <utility>

#include "builder/ListFileBuild.h"
#include "builder/ListFileCheck.h"
#include "data/AtomicFile.h"
#include "data/File.h"
#include "data/Utf8.h"
#include "text/Catalogue.h"

namespace vexo {
namespace {

// A list with fewer postcodes than this share of the complete list in use is
// not what it seems to be (bpost's list has some 1,190; a year's changes are a
// handful; the sample has 168).
constexpr int kDoubtfulPercent = 90;

// "a.xls, b.xls"
std::string Sources(const std::vector<std::string>& paths) {
  std::string sources;
  for (const std::string& path : paths) sources += (sources.empty() ? "" : ", ") + FileNameOf(path);
  return sources;
}

// "uit a.xls, b.xls" under `first`, in rows of at most `width` characters,
// cut at spaces where it can.
std::vector<std::u32string> RowsAbout(const std::string& first, const std::string& sources,
                                      size_t width) {
  std::vector<std::u32string> rows = {FromUtf8Lenient(first)};
  const std::u32string from = FromUtf8Lenient(text::Format(text::Key::FromFilesRow, {sources}));
  size_t start = 0;
  while (start < from.size()) {
    size_t end = std::min(from.size(), start + width);
    if (end < from.size()) {
      const size_t space = from.rfind(U' ', end);
      if (space != std::u32string::npos && space > start) end = space;
    }
    rows.push_back(from.substr(start, end - start));
    start = end;
    while (start < from.size() && from[start] == U' ') ++start;
  }
  return rows;
}

}  // namespace

BuiltUserList BuildUserList(const std::vector<std::string>& paths, std::stop_token stop) {
  builder::ListBuilder builder;
  for (const std::string& path : paths) {
    if (stop.stop_requested()) throw builder::BuildStopped();
    // One file at a time: its bytes go before the next one is read.
    builder.Add({FileNameOf(path), builder::ReadInputFile(path)}, stop);
  }
  BuiltUserList built;
  built.sources = Sources(paths);
  built.bytes = builder.Build().bytes;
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
  return text::Format(text::Key::DoubtfulList, {loaded.sources, std::to_string(loaded.postcodes),
                                                std::to_string(inUse->postcodes)});
}

void WriteUserList(const std::string& path, const std::string& bytes) {
  MakeFolders(FolderOf(path));
  WriteFileAtomically(path, bytes, Readers::Owner);
}

void RemoveUserList(const std::string& path) {
  RemoveFile(path);
}

LoadOutcome LoadUserList(const std::vector<std::string>& paths, const std::string& inUse,
                         const std::string& target, std::stop_token stop) {
  LoadOutcome outcome;
  try {
    outcome.built = BuildUserList(paths, stop);
  } catch (const builder::BuildStopped&) {
    outcome.kind = LoadOutcome::Kind::Stopped;
    return outcome;
  } catch (const std::bad_alloc&) {
    outcome.text = text::Format(text::Key::NoMemoryToBuild, {Sources(paths)});
    return outcome;
  } catch (const std::exception& error) {  // BuildError
    outcome.text = error.what();
    return outcome;
  }
  if (auto doubt = DoubtAbout(outcome.built, FiguresOf(inUse))) {
    outcome.kind = LoadOutcome::Kind::Question;
    outcome.text = std::move(*doubt);
    return outcome;
  }
  if (stop.stop_requested()) {
    outcome.kind = LoadOutcome::Kind::Stopped;
    return outcome;
  }
  return WriteLoadedList(std::move(outcome.built), target);
}

LoadOutcome WriteLoadedList(BuiltUserList built, const std::string& target) {
  LoadOutcome outcome;
  outcome.built = std::move(built);
  try {
    WriteUserList(target, outcome.built.bytes);
  } catch (const AtomicWriteError& error) {
    // In place but not yet on the disk: in use all the same.
    if (error.Why() != AtomicWriteError::Kind::Unsynced) {
      outcome.text = error.what();
      return outcome;
    }
  } catch (const std::exception& error) {
    outcome.text = error.what();
    return outcome;
  }
  outcome.kind = LoadOutcome::Kind::Written;
  return outcome;
}

std::vector<std::u32string> LoadedRows(const BuiltUserList& loaded, size_t width) {
  return RowsAbout(text::Format(text::Key::LoadedRow,
                                {std::to_string(loaded.postcodes), std::to_string(loaded.records)}),
                   loaded.sources, width);
}

std::vector<std::u32string> LoadingRows(const std::vector<std::string>& paths, size_t width) {
  return RowsAbout(text::Text(text::Key::LoadingRow), Sources(paths), width);
}

}  // namespace vexo
