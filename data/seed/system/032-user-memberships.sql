-- Catalog 32: User Memberships (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (32, 'S', 'User Memberships',
   'SELECT qzUserId, qzGroup FROM qzGroupUsersContainer
   WHERE qzUserId = ''{qzUserId}'' AND qzGroup <> ''System'' ORDER BY qzGroup',
   'SYSTEM SUB', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '{qzUserId}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 32 AND qzFieldName = 'qzUserId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Group',
       qzShortPrompt = 'Group',
       qzSubCatalogId = 53,
       qzMustInput = TRUE
 WHERE qzCatalogId = 32 AND qzFieldName = 'qzGroup';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 32 AND qzFieldName IN ('qzUserId');
