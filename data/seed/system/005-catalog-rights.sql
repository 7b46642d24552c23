-- Catalog 5: Catalog Rights (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (5, 'S', 'Catalog Rights',
   'SELECT qzCatalogId, qzGroup, qzSelect FROM qzUserConfigCatalogGroups
   WHERE qzCatalogId = {qzCatalogId} ORDER BY qzGroup',
   'SYSTEM SUB', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '{qzCatalogId}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 5 AND qzFieldName = 'qzCatalogId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Group',
       qzShortPrompt = 'Group',
       qzSubCatalogId = 53,
       qzMustInput = TRUE
 WHERE qzCatalogId = 5 AND qzFieldName = 'qzGroup';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'May Open',
       qzShortPrompt = 'May Open',
       qzFormatName = 'CAST BOOLEAN',
       qzFieldDefaultValue = '1',
       qzFieldDescription = 'Rows appear for every group at the next build; tick, then build again to make the views'
 WHERE qzCatalogId = 5 AND qzFieldName = 'qzSelect';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 5 AND qzFieldName IN ('qzCatalogId');
