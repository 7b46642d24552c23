-- Catalog 15: Cell Formats (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (15, 'M', 'Cell Formats',
   'SELECT qzFormatName, qzFormatString, qzInputMask, qzNumericDecimals, qzCalculator, qzNumericSpin,
          qzSpinIncrement, qzTypeCurrency, qzTypeColor, qzTypeTime, qzTypeDateTime, qzTypeOLE, qzTypeHtml,
          qzTypePassword, qzFooterFunction, qzFooterFormat, qzFooterPrefix
   FROM qzUserConfigFormat ORDER BY qzFormatName',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   8, 10, 2, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzMustInput = TRUE,
       qzFieldDescription = 'A name beginning CAST …, IMAGE, IMAGE LINK, FILE or FORCE MEMO changes a fields kind'
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzFormatName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Display Format',
       qzShortPrompt = 'Display Format'
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzFormatString';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Decimals / Rows',
       qzShortPrompt = 'Decimals / Rows',
       qzFieldDescription = 'For memo, HTML and picture fields: the number of rows'
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzNumericDecimals';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Calculator',
       qzShortPrompt = 'Calculator',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzCalculator';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Spin',
       qzShortPrompt = 'Spin',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzNumericSpin';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Step',
       qzShortPrompt = 'Step',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzSpinIncrement';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Currency',
       qzShortPrompt = 'Currency'
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzTypeCurrency';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Colour',
       qzShortPrompt = 'Colour',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzTypeColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Time',
       qzShortPrompt = 'Time',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzTypeTime';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Date Time',
       qzShortPrompt = 'Date Time',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzTypeDateTime';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Object',
       qzShortPrompt = 'Object'
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzTypeOLE';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'HTML',
       qzShortPrompt = 'HTML',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzTypeHtml';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Password',
       qzShortPrompt = 'Password',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzTypePassword';
UPDATE qzZSystemConfigCatalogDetails
   SET qzSubCatalogId = 63
 WHERE qzCatalogId = 15 AND qzFieldName = 'qzFooterFunction';
