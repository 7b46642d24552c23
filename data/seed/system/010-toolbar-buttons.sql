-- Catalog 10: Toolbar Buttons (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (10, 'S', 'Toolbar Buttons',
   'SELECT qzBarID, qzButtonNumber, qzSubButtonNumber, qzToolID, qzSubID
   FROM qzUserConfigCatalogBarDet WHERE qzBarID = {qzBarID} ORDER BY qzButtonNumber, qzSubButtonNumber',
   'SYSTEM SUB', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '{qzBarID}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 10 AND qzFieldName = 'qzBarID';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Button',
       qzShortPrompt = 'Button',
       qzMustInput = TRUE
 WHERE qzCatalogId = 10 AND qzFieldName = 'qzButtonNumber';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Drop-down Entry',
       qzShortPrompt = 'Entry',
       qzFieldDefaultValue = '0',
       qzFieldDescription = '0: the button; 1, 2, ...: entries of its drop-down'
 WHERE qzCatalogId = 10 AND qzFieldName = 'qzSubButtonNumber';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Tool',
       qzShortPrompt = 'Tool',
       qzSubCatalogId = 50,
       qzMustInput = TRUE
 WHERE qzCatalogId = 10 AND qzFieldName = 'qzToolID';
UPDATE qzZSystemConfigCatalogDetails
   SET qzVisibleInEdit = FALSE
 WHERE qzCatalogId = 10 AND qzFieldName = 'qzSubID';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 10 AND qzFieldName IN ('qzBarID');
