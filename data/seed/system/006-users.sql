-- Catalog 6: Users (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (6, 'M', 'Users',
   'SELECT qzUserId, qzUserPassword FROM qzGroupUsers ORDER BY qzUserId',
   'SYSTEM', 'SysUser', NULL, NULL, NULL, NULL, 1, NULL, 0,
   17, 10, 4, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysUser', 1, 'User', 0, 'Log-on name and password', 'qzUserPassword');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysUser', 2, 'Groups', 32, 'Groups this user belongs to', NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'User Name',
       qzShortPrompt = 'User',
       qzMustInput = TRUE
 WHERE qzCatalogId = 6 AND qzFieldName = 'qzUserId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Password',
       qzShortPrompt = 'Password',
       qzFormatName = 'CAST PASSWORD',
       qzFieldDescription = 'Leave empty for no password'
 WHERE qzCatalogId = 6 AND qzFieldName = 'qzUserPassword';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 6 AND qzFieldName IN ('qzUserPassword');
