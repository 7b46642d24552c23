-- Catalog 24: Mail Accounts (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (24, 'M', 'Mail Accounts',
   'SELECT qzAccountId, qzAccountName, qzEmailName, qzDescription, qzDomainName, qzPassword,
          qzSmtpServer, qzSmtpPort, qzPopServer, qzPopPort
   FROM qzZSystemWebAccounts ORDER BY qzEmailName',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   431, 10, 3, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Log-on Name',
       qzShortPrompt = 'Log-on Name'
 WHERE qzCatalogId = 24 AND qzFieldName = 'qzAccountName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'E-mail Address',
       qzShortPrompt = 'E-mail Address',
       qzMustInput = TRUE
 WHERE qzCatalogId = 24 AND qzFieldName = 'qzEmailName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST PASSWORD'
 WHERE qzCatalogId = 24 AND qzFieldName = 'qzPassword';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDisplayChars = 30
 WHERE qzCatalogId = 24 AND qzFieldName = 'qzSmtpServer';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'SMTP Port',
       qzShortPrompt = 'SMTP Port',
       qzFieldDefaultValue = '25',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 24 AND qzFieldName = 'qzSmtpPort';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDisplayChars = 30
 WHERE qzCatalogId = 24 AND qzFieldName = 'qzPopServer';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'POP3 Port',
       qzShortPrompt = 'POP3 Port',
       qzFieldDefaultValue = '110',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 24 AND qzFieldName = 'qzPopPort';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 24 AND qzFieldName IN ('qzAccountId', 'qzDescription', 'qzDomainName', 'qzPassword', 'qzSmtpPort', 'qzPopPort');
