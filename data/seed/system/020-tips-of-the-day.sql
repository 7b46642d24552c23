-- Catalog 20: Tips of the Day (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (20, 'M', 'Tips of the Day',
   'SELECT qzTipId, qzTipOfTheDay FROM qzUserConfigTipOfTheDay ORDER BY qzTipId',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   13, 70, 2, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Tip No.',
       qzShortPrompt = 'Tip No.'
 WHERE qzCatalogId = 20 AND qzFieldName = 'qzTipId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Tip',
       qzShortPrompt = 'Tip',
       qzFormatName = 'CAST HTML'
 WHERE qzCatalogId = 20 AND qzFieldName = 'qzTipOfTheDay';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 20 AND qzFieldName IN ('qzTipOfTheDay');
