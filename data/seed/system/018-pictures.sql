-- Catalog 18: Pictures (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (18, 'M', 'Pictures',
   'SELECT qzObjectID, qzObject FROM qzUserConfigCatalogObjects ORDER BY qzObjectID',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   7, 60, 1, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Picture Id',
       qzShortPrompt = 'Picture Id',
       qzFieldDescription = 'Named by generators (watermarks), toolbars (background) and report formats (logo)'
 WHERE qzCatalogId = 18 AND qzFieldName = 'qzObjectID';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Picture',
       qzShortPrompt = 'Picture',
       qzFormatName = 'CAST IMAGE'
 WHERE qzCatalogId = 18 AND qzFieldName = 'qzObject';
