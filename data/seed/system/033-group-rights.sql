-- Catalog 33: Group Rights (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (33, 'S', 'Group Rights',
   'SELECT qzGroup, qzCatalogId, qzSelect FROM qzUserConfigCatalogGroups
   WHERE qzGroup = ''{qzGroup}'' ORDER BY qzCatalogId',
   'SYSTEM SUB', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '{qzGroup}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 33 AND qzFieldName = 'qzGroup';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Catalog',
       qzShortPrompt = 'Catalog',
       qzSubCatalogId = 41,
       qzMustInput = TRUE
 WHERE qzCatalogId = 33 AND qzFieldName = 'qzCatalogId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'May Open',
       qzShortPrompt = 'May Open',
       qzFormatName = 'CAST BOOLEAN',
       qzFieldDefaultValue = '1'
 WHERE qzCatalogId = 33 AND qzFieldName = 'qzSelect';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 33 AND qzFieldName IN ('qzGroup');
