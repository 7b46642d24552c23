-- Catalog 31: Group Members (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (31, 'S', 'Group Members',
   'SELECT qzGroup, qzUserId FROM qzGroupUsersContainer WHERE qzGroup = ''{qzGroup}'' ORDER BY qzUserId',
   'SYSTEM SUB', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '{qzGroup}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 31 AND qzFieldName = 'qzGroup';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'User',
       qzShortPrompt = 'User',
       qzSubCatalogId = 54,
       qzMustInput = TRUE
 WHERE qzCatalogId = 31 AND qzFieldName = 'qzUserId';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 31 AND qzFieldName IN ('qzGroup');
