-- Catalog 7: Views (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (7, 'S', 'Views',
   'SELECT qzViewId, qzCatalogId, qzGroup, qzUserId, qzViewStyle, qzDisplayName
   FROM qzUserConfigCatalogViews WHERE qzCatalogId = {qzCatalogId} ORDER BY qzViewId',
   'SYSTEM SUB', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'View Id',
       qzShortPrompt = 'View Id'
 WHERE qzCatalogId = 7 AND qzFieldName = 'qzViewId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '{qzCatalogId}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 7 AND qzFieldName = 'qzCatalogId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzSubCatalogId = 53
 WHERE qzCatalogId = 7 AND qzFieldName = 'qzGroup';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'User (empty = shared)',
       qzShortPrompt = 'User',
       qzSubCatalogId = 54
 WHERE qzCatalogId = 7 AND qzFieldName = 'qzUserId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Style',
       qzShortPrompt = 'Style',
       qzSubCatalogId = 57,
       qzFieldDefaultValue = 'D'
 WHERE qzCatalogId = 7 AND qzFieldName = 'qzViewStyle';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'View Name',
       qzShortPrompt = 'View Name',
       qzFieldDescription = 'Views are made again at every build of the catalog'
 WHERE qzCatalogId = 7 AND qzFieldName = 'qzDisplayName';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 7 AND qzFieldName IN ('qzCatalogId');
