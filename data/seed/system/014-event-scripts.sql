-- Catalog 14: Event Scripts (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (14, 'M', 'Event Scripts',
   'SELECT qzCommandId, qzCommandName, qzCommand FROM qzUserConfigEvents ORDER BY qzCommandName',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   152, 40, 1, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Script Id',
       qzShortPrompt = 'Script Id'
 WHERE qzCatalogId = 14 AND qzFieldName = 'qzCommandId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Name',
       qzShortPrompt = 'Name',
       qzMustInput = TRUE
 WHERE qzCatalogId = 14 AND qzFieldName = 'qzCommandName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Script',
       qzShortPrompt = 'Script',
       qzFormatName = 'CAST MEMO LARGE'
 WHERE qzCatalogId = 14 AND qzFieldName = 'qzCommand';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 14 AND qzFieldName IN ('qzCommand');
