-- Catalog 22: Interface Texts (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (22, 'M', 'Interface Texts',
   'SELECT qzKey, qzCaptionOverride FROM qzZSystemLanguage ORDER BY qzKey',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   11, 50, 2, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Text Number',
       qzShortPrompt = 'Text Number',
       qzFieldDescription = '1-178 are the built-in texts; other numbers may be used too'
 WHERE qzCatalogId = 22 AND qzFieldName = 'qzKey';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Replacement Text',
       qzShortPrompt = 'Replacement Text'
 WHERE qzCatalogId = 22 AND qzFieldName = 'qzCaptionOverride';
