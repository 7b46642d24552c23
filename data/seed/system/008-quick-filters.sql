-- Catalog 8: Quick Filters (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (8, 'S', 'Quick Filters',
   'SELECT qzFilter, qzOrder, qzFilterName, qzFilterExpression
   FROM qzUserConfigCatalogFilters WHERE qzFilter = ''{qzFilter}'' ORDER BY qzOrder',
   'SYSTEM SUB', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Filter Set',
       qzShortPrompt = 'Filter Set',
       qzFieldDefaultValue = '{qzFilter}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Give the catalog a Quick Filter Set name first, then add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 8 AND qzFieldName = 'qzFilter';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Order',
       qzShortPrompt = 'Order',
       qzMustInput = TRUE
 WHERE qzCatalogId = 8 AND qzFieldName = 'qzOrder';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Tab Caption',
       qzShortPrompt = 'Tab Caption'
 WHERE qzCatalogId = 8 AND qzFieldName = 'qzFilterName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Filter',
       qzShortPrompt = 'Filter',
       qzFormatName = 'CAST MEMO SHORT',
       qzFieldDescription = '[Field] op value joined by AND / OR; placeholders allowed'
 WHERE qzCatalogId = 8 AND qzFieldName = 'qzFilterExpression';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 8 AND qzFieldName IN ('qzFilter');
