-- Catalog 12: Tool Parameters (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (12, 'S', 'Tool Parameters',
   'SELECT qzToolId, qzParamId, qzLinkField, qzLinkValue
   FROM qzUserConfigCatalogToolParams WHERE qzToolId = {qzToolID} ORDER BY qzParamId',
   'SYSTEM SUB', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '{qzToolID}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 12 AND qzFieldName = 'qzToolId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Order',
       qzShortPrompt = 'Order',
       qzMustInput = TRUE
 WHERE qzCatalogId = 12 AND qzFieldName = 'qzParamId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Name',
       qzShortPrompt = 'Name',
       qzFieldDescription = 'A field of the calling form (its value is sent) or, for ADD/EDIT, a field of the target'
 WHERE qzCatalogId = 12 AND qzFieldName = 'qzLinkField';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Value',
       qzShortPrompt = 'Value',
       qzFormatName = 'CAST MEMO SHORT',
       qzFieldDescription = 'Only the first three parameters are compiled'
 WHERE qzCatalogId = 12 AND qzFieldName = 'qzLinkValue';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 12 AND qzFieldName IN ('qzToolId');
