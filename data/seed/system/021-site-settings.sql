-- Catalog 21: Site Settings (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (21, 'M', 'Site Settings',
   'SELECT qzSiteInfoId, qzUserConfigName, qzAppName, qzDefaultRepFormat, qzHelpFile, qzHelpDescription,
          qzSysHelpFile, qzSysHelpDescription, qzDefaultDataFont, qzDefaultCaptionFont, qzDefaultMenuFont
   FROM qzUserConfigSiteInfo ORDER BY qzSiteInfoId',
   'SYSTEM EDIT', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   10, 40, 2, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Row Id',
       qzShortPrompt = 'Row Id'
 WHERE qzCatalogId = 21 AND qzFieldName = 'qzSiteInfoId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Settings Name',
       qzShortPrompt = 'Settings Name'
 WHERE qzCatalogId = 21 AND qzFieldName = 'qzUserConfigName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Application Title',
       qzShortPrompt = 'Application Title',
       qzMustInput = TRUE
 WHERE qzCatalogId = 21 AND qzFieldName = 'qzAppName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Default Report Format',
       qzShortPrompt = 'Default Report Format',
       qzSubCatalogId = 55
 WHERE qzCatalogId = 21 AND qzFieldName = 'qzDefaultRepFormat';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Help File',
       qzShortPrompt = 'Help File'
 WHERE qzCatalogId = 21 AND qzFieldName = 'qzHelpFile';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Help Menu Caption',
       qzShortPrompt = 'Help Menu Caption'
 WHERE qzCatalogId = 21 AND qzFieldName = 'qzHelpDescription';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Designer Help File',
       qzShortPrompt = 'Designer Help File'
 WHERE qzCatalogId = 21 AND qzFieldName = 'qzSysHelpFile';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Designer Help Caption',
       qzShortPrompt = 'Designer Help Caption'
 WHERE qzCatalogId = 21 AND qzFieldName = 'qzSysHelpDescription';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = 'Font name, optionally followed by a comma and a character set number; empty: the programs default'
 WHERE qzCatalogId = 21 AND qzFieldName = 'qzDefaultDataFont';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = 'Font name, optionally followed by a comma and a character set number; empty: the programs default'
 WHERE qzCatalogId = 21 AND qzFieldName = 'qzDefaultCaptionFont';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = 'Font name, optionally followed by a comma and a character set number; empty: the programs default'
 WHERE qzCatalogId = 21 AND qzFieldName = 'qzDefaultMenuFont';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 21 AND qzFieldName IN ('qzSiteInfoId', 'qzDefaultRepFormat', 'qzHelpFile', 'qzHelpDescription', 'qzSysHelpFile',
       'qzSysHelpDescription', 'qzDefaultDataFont', 'qzDefaultCaptionFont', 'qzDefaultMenuFont');
