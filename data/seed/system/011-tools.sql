-- Catalog 11: Tools (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (11, 'M', 'Tools',
   'SELECT qzToolID, qzToolDescription, qzToolMode, qzDisplayName, qzToolTip, qzIconIndex, qzCatalogId,
          qzLinkKey, qzLinkField, qzLinkValue,
          qzViewReportFormat, qzViewPrintCatalog, qzViewNoAttachment, qzViewField1, qzViewField2, qzViewField3
   FROM qzUserConfigCatalogTool ORDER BY qzToolID',
   'SYSTEM', 'SysTool', NULL, NULL, NULL, NULL, 1, NULL, 0,
   5, 30, 1, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysTool', 1, 'Tool', 0, 'What the button does', 'qzLinkValue');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysTool', 2, 'Print (VIEW tools)', 0, 'Report settings of a print preview tool', 'qzViewField3');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysTool', 3, 'Parameters', 12, 'Values the tool passes on', NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Tool Id',
       qzShortPrompt = 'Tool Id'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzToolID';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Description',
       qzShortPrompt = 'Tool',
       qzMustInput = TRUE
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzToolDescription';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Mode',
       qzShortPrompt = 'Mode',
       qzSubCatalogId = 58,
       qzFieldDescription = 'ADD/EDIT open a catalog; VIEW prints; WIZ starts a program id; SCRIPT runs On_ToolClick with the caption as qualifier'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzToolMode';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Caption',
       qzShortPrompt = 'Caption',
       qzFieldDescription = '''.'' on a catalog button: picture only'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzDisplayName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Tool Tip',
       qzShortPrompt = 'Tool Tip'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzToolTip';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Icon',
       qzShortPrompt = 'Icon',
       qzFieldDescription = '0: the mode''s default; below 0: no picture'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzIconIndex';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Catalog Opened',
       qzShortPrompt = 'Catalog',
       qzSubCatalogId = 41
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzCatalogId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Command Word / Program Id',
       qzShortPrompt = 'Command',
       qzFieldDescription = 'Quick Build, Full Build, Test, Query Designer (designer screens only), or the program id of a WIZ tool, or the start folder'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzLinkKey';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Link Argument',
       qzShortPrompt = 'Link Argument',
       qzFormatName = 'CAST MEMO SHORT'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzLinkField';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Link Target',
       qzShortPrompt = 'Link Target',
       qzFormatName = 'CAST MEMO SHORT'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzLinkValue';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Report Format No.',
       qzShortPrompt = 'Report Format No.'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzViewReportFormat';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Print Catalog',
       qzShortPrompt = 'Print Catalog',
       qzSubCatalogId = 41
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzViewPrintCatalog';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'No Mail Attachment',
       qzShortPrompt = 'No Mail Attachment'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzViewNoAttachment';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'View Field 1',
       qzShortPrompt = 'View Field 1'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzViewField1';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'View Field 2',
       qzShortPrompt = 'View Field 2'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzViewField2';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'View Field 3',
       qzShortPrompt = 'View Field 3'
 WHERE qzCatalogId = 11 AND qzFieldName = 'qzViewField3';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 11 AND qzFieldName IN ('qzToolTip', 'qzIconIndex', 'qzLinkField', 'qzLinkValue', 'qzViewReportFormat',
       'qzViewPrintCatalog', 'qzViewNoAttachment', 'qzViewField1', 'qzViewField2', 'qzViewField3');
