/*
 * Reads the first worksheet of an .xlsx package. The ZIP archive is opened first, and the workbook
 * part is located from the package relationships. The r:id of the first <sheet> is then taken from
 * the workbook and resolved through the workbook's own relationships to a sheet part. Shared
 * strings are loaded when they are declared or lie at their usual place. All of this runs inside
 * the callback given to ReadWorkbook, and each step needs the part name the step before it
 * produced.
 */
#include "workbook/XlsxSheet.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/InputLimits.h"
#include "workbook/Excerpt.h"
#include "workbook/PackageRelationships.h"
#include "workbook/SharedStrings.h"
#include "workbook/SheetBuilder.h"
#include "workbook/Worksheet.h"
#include "workbook/XmlReader.h"
#include "workbook/ZipArchive.h"

namespace vexo::workbook {
namespace {

constexpr std::string_view kDefaultWorkbook = "xl/workbook.xml";

std::string ReadPart(const ZipArchive& zip, const std::string& name) {
  std::optional<std::string> part = zip.Read(name);
  // Used for parts that must exist: a missing one throws instead of giving nothing.
  if (!part) throw WorkbookError("het onderdeel " + Quoted(name) + " ontbreekt");
  return std::move(*part);
}

// The package's main part, as its relationships name it; a package without
// them has its workbook where Excel puts it.
std::string WorkbookPart(const ZipArchive& zip) {
  // The relationships of the package root, named from an empty part name.
  const std::string packageRelationships = RelationshipsPartOf("");
  const std::optional<std::string> document = zip.Read(packageRelationships);
  if (!document) return std::string(kDefaultWorkbook);
  const std::optional<Relationship> workbook =
      FindByKind(ReadRelationships(*document, packageRelationships), "officeDocument");
  // Falls back to the usual place as well when the package relationships have no officeDocument
  // entry; the target is resolved against the root.
  return workbook ? ResolveTarget("", workbook->target) : std::string(kDefaultWorkbook);
}

// The relationship id of the first <sheet> in <sheets>: the sheet shown first.
std::string FirstSheetId(std::string_view document, const std::string& partName) {
  XmlReader reader(document, partName);
  bool inSheets = false;
  for (XmlReader::Token token = reader.Next(); token != XmlReader::Token::End;
       token = reader.Next()) {
    // An end tag seen at Depth() 1 has just closed a child of the root, so whatever <sheets> block
    // was open is over.
    if (token == XmlReader::Token::EndElement && reader.Depth() == 1) inSheets = false;
    if (token != XmlReader::Token::StartElement) continue;
    // The root is checked by local name, so a prefixed <x:workbook> passes too.
    if (reader.Depth() == 1 && reader.Name() != "workbook")
      reader.Fail("is geen werkmap (<workbook>)");
    // Each child of the root decides afresh whether the following depth-3 elements count.
    if (reader.Depth() == 2) inSheets = reader.Name() == "sheets";
    if (inSheets && reader.Depth() == 3 && reader.Name() == "sheet") {
      // Attributes are matched by local name, so this finds r:id whatever its prefix.
      const std::optional<std::string_view> id = reader.Attribute("id");
      if (!id) reader.Fail("heeft een werkblad zonder r:id");
      return std::string(*id);
    }
  }
  // Reached when the whole document has been read without a <sheet> inside <sheets>.
  throw WorkbookError("de werkmap " + Quoted(partName) + " heeft geen werkbladen");
}

}  // namespace

void ReadXlsxSheet(std::string_view bytes, const SheetRowHandler& onRow) {
  ReadWorkbook(" (.xlsx)", [&] {
    const ZipArchive zip(bytes);
    const std::string workbookPart = WorkbookPart(zip);
    const std::string sheetId = FirstSheetId(ReadPart(zip, workbookPart), workbookPart);

    const std::string relationshipsPart = RelationshipsPartOf(workbookPart);
    const std::vector<Relationship> relationships =
        ReadRelationships(ReadPart(zip, relationshipsPart), relationshipsPart);
    // Linear search of the workbook's relationships for the id taken from the first <sheet>.
    const auto sheet = std::find_if(relationships.begin(), relationships.end(),
                                    [&](const Relationship& r) { return r.id == sheetId; });
    if (sheet == relationships.end())
      throw WorkbookError("het eerste werkblad ('" + Excerpt(sheetId) + "') staat niet in " +
                          Quoted(relationshipsPart));
    // Sheet targets are resolved relative to the workbook part, not to the root.
    const std::string sheetPart = ResolveTarget(workbookPart, sheet->target);

    // Cells of type "s" need the shared strings; a workbook without them may
    // still have numbers and inline strings.
    SharedStrings strings;
    const std::optional<Relationship> stringsRelationship =
        FindByKind(relationships, "sharedStrings");
    const std::string stringsPart = stringsRelationship
                                        ? ResolveTarget(workbookPart, stringsRelationship->target)
                                        : ResolveTarget(workbookPart, "sharedStrings.xml");
    // A declared shared-strings part must exist, because ReadPart throws; an undeclared one is
    // only read if the archive happens to hold it.
    if (stringsRelationship || zip.Contains(stringsPart))
      strings = SharedStrings::Read(ReadPart(zip, stringsPart), stringsPart,
                                    limits::CellBudget(bytes.size()));

    // The part goes before the rows do.
    SheetBuilder cells = ReadWorksheet(ReadPart(zip, sheetPart), sheetPart, strings, bytes.size());
    cells.HandOnRows(onRow);
  });
}

Sheet ReadXlsxSheet(std::string_view bytes) {
  Sheet sheet;
  // Each row is copied into the sheet as it arrives.
  ReadXlsxSheet(bytes, [&](const SheetRow& row) { sheet.push_back(row); });
  return sheet;
}

}  // namespace vexo::workbook
