-- Catalog 9: Toolbar Rows (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (9, 'S', 'Toolbar Rows',
   'SELECT qzBarID, qzToolbarName, qzButtonRow, qzBandName, qzBarDescription, qzDocking, qzFloating,
          qzToolbarStyle, qzToolbarSwitch, qzToolbarText, qzBackPictureId, qzBackPictureStyle,
          qzUseDefaultColors, qzBackColor, qzForeColor
   FROM qzUserConfigCatalogBar WHERE qzToolbarName = ''{qzToolbarName}'' ORDER BY qzButtonRow',
   'SYSTEM SUB', 'SysToolbarRow', NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysToolbarRow', 1, 'Row', 0, 'One row of buttons', 'qzFloating');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysToolbarRow', 2, 'Toolbar (row 1 only)', 0, 'Settings read from the first row of the toolbar', 'qzForeColor');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysToolbarRow', 3, 'Buttons', 10, 'Buttons of this row', NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Row Id',
       qzShortPrompt = 'Row Id'
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzBarID';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Toolbar',
       qzShortPrompt = 'Toolbar',
       qzFieldDefaultValue = '{qzToolbarName}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Give the catalog a Toolbar name first, then add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzToolbarName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Row Number',
       qzShortPrompt = 'Row Number',
       qzFieldDefaultValue = '1',
       qzMustInput = TRUE
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzButtonRow';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Row Key',
       qzShortPrompt = 'Row Key'
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzBandName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Description (not read)',
       qzShortPrompt = 'Description (not read)'
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzBarDescription';
UPDATE qzZSystemConfigCatalogDetails
   SET qzSubCatalogId = 59,
       qzFieldDefaultValue = 'TOP FIXED'
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzDocking';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Floating',
       qzShortPrompt = 'Floating'
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzFloating';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Style Number',
       qzShortPrompt = 'Style Number'
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzToolbarStyle';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Style Switch',
       qzShortPrompt = 'Style Switch',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzToolbarSwitch';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Toolbar Text',
       qzShortPrompt = 'Toolbar Text'
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzToolbarText';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Background Picture Id',
       qzShortPrompt = 'Background Picture Id'
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzBackPictureId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Picture Style',
       qzShortPrompt = 'Picture Style',
       qzSubCatalogId = 60,
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzBackPictureStyle';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Default Colours',
       qzShortPrompt = 'Default Colours',
       qzFieldDefaultValue = '1'
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzUseDefaultColors';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Back Colour',
       qzShortPrompt = 'Back Colour',
       qzFormatName = 'CAST COLOR',
       qzDisableIfFieldSet = 'qzUseDefaultColors'
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzBackColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Text Colour',
       qzShortPrompt = 'Text Colour',
       qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE,
       qzDisableIfFieldSet = 'qzUseDefaultColors'
 WHERE qzCatalogId = 9 AND qzFieldName = 'qzForeColor';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 9 AND qzFieldName IN ('qzBarID', 'qzToolbarName', 'qzBarDescription', 'qzToolbarStyle', 'qzToolbarSwitch',
       'qzToolbarText', 'qzBackPictureId', 'qzBackPictureStyle', 'qzUseDefaultColors',
       'qzBackColor', 'qzForeColor');
