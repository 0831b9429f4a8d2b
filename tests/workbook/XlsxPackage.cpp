#include "XlsxPackage.h"


namespace vexo::workbook::test {

std::string RelationshipsXml(const std::vector<RelationshipSpec>& relationships) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const RelationshipSpec& r : relationships)
    xml +=
        "<Relationship Id=\"" + r.id + "\" Type=\"" + r.type + "\" Target=\"" + r.target + "\"/>";
  return xml + "</Relationships>";
}

std::string WorkbookXml(const std::vector<std::string>& sheetIds) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" +
      std::string(kMainNamespace) + "\" xmlns:r=\"" + std::string(kRelationshipNamespace) +
      "\"><workbookPr/><bookViews><workbookView/></bookViews><sheets>";
  for (size_t i = 0; i < sheetIds.size(); ++i)
    xml += "<sheet name=\"Blad" + std::to_string(i + 1) + "\" sheetId=\"" + std::to_string(i + 1) +
           "\" r:id=\"" + sheetIds[i] + "\"/>";
  return xml + "</sheets><calcPr calcId=\"191029\"/></workbook>";
}

std::string WorksheetXml(std::string_view rows) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" +
         std::string(kMainNamespace) + "\" xmlns:r=\"" + std::string(kRelationshipNamespace) +
         "\"><dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
         "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>" +
         std::string(rows) + "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
}

std::string SharedStringsXml(const std::vector<std::string>& items) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" +
                    std::string(kMainNamespace) + "\" count=\"" + std::to_string(items.size()) +
                    "\" uniqueCount=\"" + std::to_string(items.size()) + "\">";
  for (const std::string& item : items) xml += "<si>" + item + "</si>";
  return xml + "</sst>";
}

XlsxPackage::XlsxPackage(std::string_view rows, const std::vector<std::string>& strings) {
  const std::string type = kRelationshipType;
  Put("_rels/.rels", RelationshipsXml({{"rId1", type + "officeDocument", "xl/workbook.xml"}}));
  Put("xl/workbook.xml", WorkbookXml({"rId1"}));
  std::vector<RelationshipSpec> relationships = {
      {"rId1", type + "worksheet", "worksheets/sheet1.xml"},
      {"rId2", type + "styles", "styles.xml"},
  };
  if (!strings.empty()) {
    relationships.push_back({"rId3", type + "sharedStrings", "sharedStrings.xml"});
    Put("xl/sharedStrings.xml", SharedStringsXml(strings));
  }
  Put("xl/_rels/workbook.xml.rels", RelationshipsXml(relationships));
  Put("xl/worksheets/sheet1.xml", WorksheetXml(rows));
}

XlsxPackage& XlsxPackage::Put(const std::string& name, std::string content, bool deflate) {
  Remove(name);
  entries_.push_back({name, std::move(content), deflate});
  return *this;
}

XlsxPackage& XlsxPackage::Remove(const std::string& name) {
  std::erase_if(entries_, [&](const ZipEntry& entry) { return entry.name == name; });
  return *this;
}

std::string XlsxPackage::Bytes() const {
  return WriteZip(entries_).bytes;
}

}  // namespace vexo::workbook::test
