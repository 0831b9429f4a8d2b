#pragma once

#include <cstddef>
#include <cstdint>

// How much of a file given to Vexo (bpost's workbooks, a CSV, a list to check)
// is read at most, in one place. Each limit refuses what cannot be a postcode
// list before it costs much time or memory: bpost's workbooks are about
// 300 KB, with some 2,800 rows of five columns. docs/data-files.md lists them
// for users. The formats' own bounds (a sheet's 16,384 columns and 1,048,576
// rows, a ZIP comment's 65,535 bytes) are no such choice: each stays with the
// reader of its format.
namespace vexo::limits {

// Any input: a larger file is refused from its size alone, before a byte of it
// is read (a film or a disk image dropped on the window by mistake).
inline constexpr uint64_t kMaxInputFileSize = uint64_t{64} << 20;

// Only the first columns of a row matter (postcode, locality and, for the
// project's own layout, the municipality); further cells are dropped as they
// are read, so a row's size never depends on how far right a file claims its
// cells lie.
inline constexpr size_t kKeptColumns = 8;

// A field is read up to this many characters: a postcode has 4, a locality at
// most 250 (a record holds 255 bytes). A longer field is refused where it is
// read, and its further characters are never kept.
inline constexpr size_t kMaxFieldLength = 1024;

// Different localities in one list: bpost's three editions together have
// about 3,500. A list with more is refused, so that building it takes a few MB
// at most, whatever rows a file repeats.
inline constexpr size_t kMaxLocalities = 30'000;

// Warnings one build keeps (a record longer than the list shows, a postcode
// below 1000, a name without a letter); further ones are only counted. bpost's
// lists give about a dozen.
inline constexpr size_t kMaxWarnings = 100;

// Workbooks: a sheet may hold one cell per this many bytes of its file, and
// so may its table of shared strings, or at least kMinCells each (8 columns of
// kMaxLocalities rows). bpost's workbooks have about one cell per 20 bytes; a
// cell is kept in 16 bytes until its row is read.
inline constexpr size_t kFileBytesPerCell = 16;
inline constexpr size_t kMinCells = 250'000;
constexpr size_t CellBudget(size_t fileSize) {
  return fileSize / kFileBytesPerCell > kMinCells ? fileSize / kFileBytesPerCell : kMinCells;
}

// .xlsx: the parts that Vexo reads (the workbook, its relationships, the
// shared strings, the first sheet) may inflate, all together, to the file's
// own size and kInflatedAllowance more: bpost's list as .xlsx inflates to
// about 1 MB. Besides, no part a workbook needs comes near
// kMaxInflatedSize, and a part may not inflate to more than kMaxExpansion
// times its compressed size; parts under kExpansionFloor may expand further
// (a short XML part of repeated markup).
inline constexpr size_t kInflatedAllowance = size_t{8} << 20;
inline constexpr uint32_t kMaxInflatedSize = 64u << 20;
inline constexpr uint32_t kMaxExpansion = 100;
inline constexpr uint32_t kExpansionFloor = 1u << 20;
constexpr size_t InflatedBudget(size_t fileSize) {
  return fileSize + kInflatedAllowance;
}

// .xlsx: workbook parts nest a dozen elements deep and carry a few dozen
// attributes on an element at most; a document beyond these is refused before
// it costs anything.
inline constexpr size_t kMaxXmlDepth = 64;
inline constexpr size_t kMaxXmlAttributes = 256;

// Workbooks: the text that the cells of a sheet show, all together: this many
// characters for each byte of the file, or kMinTextBudget for a small file.
// bpost's list holds about 1.5 characters per byte as .xlsx and 0.28 as .xls;
// a sheet far past that repeats long shared strings to make a small file cost
// time.
inline constexpr size_t kMaxTextPerFileByte = 4;
inline constexpr size_t kMinTextBudget = 1u << 20;
constexpr size_t TextBudget(size_t fileSize) {
  return kMaxTextPerFileByte * fileSize > kMinTextBudget ? kMaxTextPerFileByte * fileSize
                                                         : kMinTextBudget;
}

}  // namespace vexo::limits
