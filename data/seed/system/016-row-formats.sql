-- Catalog 16: Row Formats (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (16, 'M', 'Row Formats',
   'SELECT qzFormatName, qzOrder, qzRuleName, qzField1, qzOperator1, qzValue1, qzJoiner, qzField2,
          qzOperator2, qzValue2, qzForeColor, qzBackColor, qzFontBold, qzFontItalic, qzFontStrikeThru,
          qzFontUnderline, qzDescription
   FROM qzUserConfigFormatRow ORDER BY qzFormatName, qzOrder',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, '1', 0,
   9, 20, 2, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Row Format',
       qzShortPrompt = 'Row Format',
       qzMustInput = TRUE
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzFormatName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzMustInput = TRUE,
       qzFieldDescription = 'Rule n gives grid style Style n; the first rule that holds wins'
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzOrder';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Rule Name (not read)',
       qzShortPrompt = 'Rule Name (not read)'
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzRuleName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzSubCatalogId = 61
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzOperator1';
UPDATE qzZSystemConfigCatalogDetails
   SET qzSubCatalogId = 62
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzJoiner';
UPDATE qzZSystemConfigCatalogDetails
   SET qzSubCatalogId = 61
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzOperator2';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Text Colour',
       qzShortPrompt = 'Text Colour',
       qzFormatName = 'CAST COLOR'
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzForeColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Back Colour',
       qzShortPrompt = 'Back Colour',
       qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzBackColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Bold',
       qzShortPrompt = 'Bold'
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzFontBold';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Italic',
       qzShortPrompt = 'Italic',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzFontItalic';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Strike',
       qzShortPrompt = 'Strike',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzFontStrikeThru';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Underline',
       qzShortPrompt = 'Underline',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzFontUnderline';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Note (not read)',
       qzShortPrompt = 'Note (not read)'
 WHERE qzCatalogId = 16 AND qzFieldName = 'qzDescription';
