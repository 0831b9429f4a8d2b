#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ZipWriter.h"

// .xlsx workbooks composed in the tests from a few XML strings.
namespace vexo::workbook::test {

inline constexpr std::string_view kMainNamespace =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kRelationshipNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// A relationship's type is this followed by its kind ("worksheet").
inline constexpr const char* kRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

struct RelationshipSpec {
  std::string id, type, target;
};

std::string RelationshipsXml(const std::vector<RelationshipSpec>& relationships);
// A workbook whose sheets refer to these relationship ids, in order.
std::string WorkbookXml(const std::vector<std::string>& sheetIds);
// A worksheet with these rows (<row> elements) in its <sheetData>.
std::string WorksheetXml(std::string_view rows);
// A shared string table of these items (what goes inside each <si>).
std::string SharedStringsXml(const std::vector<std::string>& items);

// A workbook of one sheet with its parts where Excel puts them, deflated: the
// package relationships, xl/workbook.xml and its relationships,
// xl/worksheets/sheet1.xml and, given strings, xl/sharedStrings.xml.
class XlsxPackage {
 public:
  explicit XlsxPackage(std::string_view rows, const std::vector<std::string>& strings = {});

  // Replaces the part of that name, or adds it.
  XlsxPackage& Put(const std::string& name, std::string content, bool deflate = true);
  XlsxPackage& Remove(const std::string& name);
  std::string Bytes() const;

 private:
  std::vector<ZipEntry> entries_;
};

}  // namespace vexo::workbook::test
