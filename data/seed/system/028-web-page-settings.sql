-- Catalog 28: Web Page Settings (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (28, 'M', 'Web Page Settings',
   'SELECT qzWebSettingId, qzLinkText, qzKeyField, qzTitleField, qzContentField, qzImage1Field, qzImage2Field,
          qzImage3Field, qzHeader1Field, qzHeader1Prompt, qzHeader2Field, qzHeader2Prompt, qzHeader3Field,
          qzHeader3Prompt, qzItemsPerPage, qzForceLink, qzShowMailThis, qzQuestionId,
          qzTitleColor, qzTitleBgColor, qzTitleSize, qzContentColor, qzContentBgColor, qzContentSize,
          qzHeaderRowBgColor, qzTableDarkColor, qzTableLightColor, qzTableBorderColor, qzItemBorderColor,
          qzTableBannerText, qzTableBannerColor, qzTableBannerBgColor, qzTableBannerSize
   FROM qzZSystemWebCatSettings ORDER BY qzWebSettingId',
   'SYSTEM', 'SysWebPage', NULL, NULL, NULL, NULL, 1, NULL, 0,
   520, 40, 3, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysWebPage', 1, 'Content', 0, 'Which fields the web page shows', 'qzQuestionId');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysWebPage', 2, 'Colours & Sizes', 0, 'Colours and text sizes of the web page', NULL);
-- @fields
-- New settings start readable: dark text on white, silver lines and banner (colour
-- numbers, red in the low byte) and the browser's usual text sizes, as the generated
-- site's own pages are.
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Web Settings Id',
       qzShortPrompt = 'Web Settings Id',
       qzFieldDescription = 'Catalogs name it in Schedule / Web Id'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzWebSettingId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDisplayChars = 20
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzHeader1Field';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Prompt',
       qzShortPrompt = 'Prompt',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzHeader1Prompt';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDisplayChars = 20
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzHeader2Field';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Prompt',
       qzShortPrompt = 'Prompt',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzHeader2Prompt';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDisplayChars = 20
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzHeader3Field';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Prompt',
       qzShortPrompt = 'Prompt',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzHeader3Prompt';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '10'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzItemsPerPage';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Force Link',
       qzShortPrompt = 'Force Link',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzForceLink';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Mail This',
       qzShortPrompt = 'Mail This',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzShowMailThis';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Rating Question',
       qzShortPrompt = 'Rating Question',
       qzSubCatalogId = 56
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzQuestionId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST COLOR',
       qzFieldDefaultValue = '0'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzTitleColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE,
       qzFieldDefaultValue = '16777215'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzTitleBgColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST COLOR',
       qzFieldDefaultValue = '0'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzContentColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE,
       qzFieldDefaultValue = '16777215'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzContentBgColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST COLOR',
       qzFieldDefaultValue = '16777215'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzHeaderRowBgColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST COLOR',
       qzFieldDefaultValue = '16777215'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzTableDarkColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST COLOR',
       qzFieldDefaultValue = '16777215'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzTableLightColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST COLOR',
       qzFieldDefaultValue = '12632256'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzTableBorderColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST COLOR',
       qzFieldDefaultValue = '16777215'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzItemBorderColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST COLOR',
       qzFieldDefaultValue = '0'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzTableBannerColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST COLOR',
       qzFieldBuddy = TRUE,
       qzFieldDefaultValue = '12632256'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzTableBannerBgColor';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '4'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzTitleSize';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '3'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzContentSize';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '3'
 WHERE qzCatalogId = 28 AND qzFieldName = 'qzTableBannerSize';
