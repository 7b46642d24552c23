-- Catalog 19: Button Groups (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (19, 'M', 'Button Groups',
   'SELECT qzUserConfigButtonGroup, qzUserConfigButtonDesc, qzUseSmallIcons
   FROM qzUserConfigButtonGroup ORDER BY qzUserConfigButtonGroup',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   6, 50, 1, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Group Number',
       qzShortPrompt = 'No.'
 WHERE qzCatalogId = 19 AND qzFieldName = 'qzUserConfigButtonGroup';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Caption',
       qzShortPrompt = 'Caption',
       qzMustInput = TRUE
 WHERE qzCatalogId = 19 AND qzFieldName = 'qzUserConfigButtonDesc';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Small Icons',
       qzShortPrompt = 'Small Icons'
 WHERE qzCatalogId = 19 AND qzFieldName = 'qzUseSmallIcons';
