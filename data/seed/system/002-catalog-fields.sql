-- Catalog 2: Catalog Fields (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (2, 'S', 'Catalog Fields',
   'SELECT qzCatalogId, qzFieldId, qzFieldName, qzFieldPrompt, qzShortPrompt, qzFieldDescription,
          qzFieldDataType, qzFieldControlType, qzFormatName, qzSubCatalogId, qzFieldDefaultValue,
          qzFieldMaxChars, qzFieldDisplayChars,
          qzVisibleInGrid, qzVisibleInEdit, qzPromptVisible, qzMustInput, qzMustInputErrorMsg,
          qzNoChange, qzDisplayOnly, qzFieldAmendOnly, qzCalculated, qzFilterable, qzNoGridEdit, qzDBZero,
          qzMinimumValue, qzMaximumValue, qzValidationMessage, qzEnableIfFieldSet, qzDisableIfFieldSet,
          qzFieldBuddy, qzAlignRight, qzSkipLinesBefore, qzOverrideGridColWidth, qzGridColWidth,
          qzFieldTabDialogPage, qzFieldTabOrder, qzFieldX, qzFieldY, qzFieldWidth, qzFieldHeight,
          qzFieldPromptX, qzFieldPromptY, qzFieldPromptWidth, qzFieldPromptHeight
   FROM qzUserConfigCatalogDetails WHERE qzCatalogId = {qzCatalogId}
   ORDER BY qzFieldTabDialogPage, qzFieldTabOrder',
   'SYSTEM SUB', 'SysField', NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysField', 1, 'Field', 0, 'Name, prompts, kind and pick list', 'qzFieldDisplayChars');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysField', 2, 'Behaviour', 0, 'Visibility, input rules and ranges', 'qzDisableIfFieldSet');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysField', 3, 'Layout', 0, 'Placement on the form, as the build made it', NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '{qzCatalogId}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzCatalogId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Field Id',
       qzShortPrompt = 'Field Id'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Field (SQL Column)',
       qzShortPrompt = 'Field',
       qzMustInput = TRUE,
       qzNoChange = TRUE,
       qzFieldDescription = 'Must equal a result column of the record source; tab and grid rows come from the tab pages'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Prompt',
       qzShortPrompt = 'Prompt',
       qzMustInput = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldPrompt';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Short Prompt (Grid)',
       qzShortPrompt = 'Short',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'A short prompt is required: the build stops on an empty one.'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzShortPrompt';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Tool Tip / Help Id',
       qzShortPrompt = 'Tip',
       qzFormatName = 'CAST MEMO SHORT'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldDescription';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Type (Built)',
       qzShortPrompt = 'Type',
       qzDisplayOnly = TRUE,
       qzFieldDisplayChars = 2,
       qzFieldDescription = 'Made by the build from the SQL and the cell format'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldDataType';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Editor (Built)',
       qzShortPrompt = 'Editor (Built)',
       qzDisplayOnly = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldControlType';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Cell Format',
       qzShortPrompt = 'Format',
       qzSubCatalogId = 44
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFormatName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Pick List / Sub-catalog',
       qzShortPrompt = 'Pick List',
       qzSubCatalogId = 41
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzSubCatalogId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Default Value',
       qzShortPrompt = 'Default Value',
       qzFormatName = 'CAST MEMO SHORT'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldDefaultValue';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Max Chars (Built)',
       qzShortPrompt = 'Max Chars (Built)',
       qzDisplayOnly = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldMaxChars';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Display Chars',
       qzShortPrompt = 'Display Chars',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldDisplayChars';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'In Grid',
       qzShortPrompt = 'In Grid',
       qzFieldDefaultValue = '1'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzVisibleInGrid';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'In Form',
       qzShortPrompt = 'In Form',
       qzFieldDefaultValue = '1',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzVisibleInEdit';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Prompt Shown',
       qzShortPrompt = 'Prompt Shown',
       qzFieldDefaultValue = '1',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzPromptVisible';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Required',
       qzShortPrompt = 'Req'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzMustInput';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Message',
       qzShortPrompt = 'Message',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzMustInputErrorMsg';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Fixed After Add',
       qzShortPrompt = 'Fixed After Add'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzNoChange';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Display Only',
       qzShortPrompt = 'Display Only',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzDisplayOnly';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Amend Only',
       qzShortPrompt = 'Amend Only',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldAmendOnly';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Calculated',
       qzShortPrompt = 'Calculated'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzCalculated';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Filterable',
       qzShortPrompt = 'Filterable',
       qzFieldDefaultValue = '1',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFilterable';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'No Grid Edit',
       qzShortPrompt = 'No Grid Edit',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzNoGridEdit';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'DB Zero',
       qzShortPrompt = 'DB Zero',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzDBZero';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Minimum',
       qzShortPrompt = 'Minimum',
       qzFieldDisplayChars = 20
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzMinimumValue';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Maximum',
       qzShortPrompt = 'Maximum',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzMaximumValue';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Validation Message',
       qzShortPrompt = 'Validation Message'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzValidationMessage';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Enable If',
       qzShortPrompt = 'Enable If',
       qzFieldDescription = 'Field or Field=value, separated by commas'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzEnableIfFieldSet';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Disable If',
       qzShortPrompt = 'Disable If'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzDisableIfFieldSet';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Beside Previous',
       qzShortPrompt = 'Beside Previous'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldBuddy';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Align Right',
       qzShortPrompt = 'Align Right',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzAlignRight';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Skip Lines Before',
       qzShortPrompt = 'Skip Lines Before'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzSkipLinesBefore';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Fixed Grid Width',
       qzShortPrompt = 'Fixed Grid Width'
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzOverrideGridColWidth';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Characters',
       qzShortPrompt = 'Characters',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzGridColWidth';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Page (Built)',
       qzShortPrompt = 'Page',
       qzDisplayOnly = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldTabDialogPage';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Order',
       qzShortPrompt = 'Order',
       qzDisplayOnly = TRUE,
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldTabOrder';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Box X',
       qzShortPrompt = 'Box X',
       qzDisplayOnly = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldX';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Y',
       qzShortPrompt = 'Y',
       qzDisplayOnly = TRUE,
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldY';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Width',
       qzShortPrompt = 'Width',
       qzDisplayOnly = TRUE,
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldWidth';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Height',
       qzShortPrompt = 'Height',
       qzDisplayOnly = TRUE,
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldHeight';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Prompt X',
       qzShortPrompt = 'Prompt X',
       qzDisplayOnly = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldPromptX';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Y',
       qzShortPrompt = 'Y',
       qzDisplayOnly = TRUE,
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldPromptY';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Width',
       qzShortPrompt = 'Width',
       qzDisplayOnly = TRUE,
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldPromptWidth';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Height',
       qzShortPrompt = 'Height',
       qzDisplayOnly = TRUE,
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 2 AND qzFieldName = 'qzFieldPromptHeight';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 2 AND qzFieldName IN ('qzCatalogId', 'qzFieldId', 'qzFieldDescription', 'qzFieldControlType',
       'qzFieldDefaultValue', 'qzFieldMaxChars', 'qzFieldDisplayChars', 'qzPromptVisible',
       'qzMustInputErrorMsg', 'qzNoChange', 'qzDisplayOnly', 'qzFieldAmendOnly', 'qzCalculated',
       'qzFilterable', 'qzNoGridEdit', 'qzDBZero', 'qzMinimumValue', 'qzMaximumValue',
       'qzValidationMessage', 'qzEnableIfFieldSet', 'qzDisableIfFieldSet', 'qzFieldBuddy',
       'qzAlignRight', 'qzSkipLinesBefore', 'qzOverrideGridColWidth', 'qzGridColWidth',
       'qzFieldX', 'qzFieldY', 'qzFieldWidth', 'qzFieldHeight', 'qzFieldPromptX',
       'qzFieldPromptY', 'qzFieldPromptWidth', 'qzFieldPromptHeight');
