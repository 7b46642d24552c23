-- Catalog 13: Event Bindings (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (13, 'S', 'Event Bindings',
   'SELECT qzCollection, qzCommandId, qzEventName, qzQualifier, qzDescription
   FROM qzUserConfigCatalogCollection WHERE qzCollection = ''{qzCollection}'' ORDER BY qzCommandId',
   'SYSTEM SUB', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Collection',
       qzShortPrompt = 'Collection',
       qzFieldDefaultValue = '{qzCollection}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Give the catalog a Event Collection name first, then add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 13 AND qzFieldName = 'qzCollection';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Script',
       qzShortPrompt = 'Script',
       qzSubCatalogId = 51,
       qzMustInput = TRUE
 WHERE qzCatalogId = 13 AND qzFieldName = 'qzCommandId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Event',
       qzShortPrompt = 'Event',
       qzSubCatalogId = 52,
       qzMustInput = TRUE,
       qzFieldDescription = 'Exact name; an unknown name stops all later scripts of the catalog'
 WHERE qzCatalogId = 13 AND qzFieldName = 'qzEventName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Qualifier',
       qzShortPrompt = 'Qualifier',
       qzFieldDescription = 'Field name, page or grid number, tool caption ... as the event defines; empty for form events'
 WHERE qzCatalogId = 13 AND qzFieldName = 'qzQualifier';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Note (not read)',
       qzShortPrompt = 'Note (not read)'
 WHERE qzCatalogId = 13 AND qzFieldName = 'qzDescription';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 13 AND qzFieldName IN ('qzCollection');
