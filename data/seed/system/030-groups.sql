-- Catalog 30: Groups (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (30, 'M', 'Groups',
   'SELECT qzGroup, qzDescription FROM qzGroup WHERE qzGroup <> ''System'' ORDER BY qzGroup',
   'SYSTEM', 'SysGroup', NULL, NULL, NULL, NULL, 1, NULL, 0,
   18, 20, 4, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysGroup', 1, 'Group', 0, 'Name and description', 'qzDescription');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysGroup', 2, 'Members', 31, 'Users in this group', NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysGroup', 3, 'Catalog Rights', 33, 'Catalogs this group may open', NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Group Name',
       qzShortPrompt = 'Group Name',
       qzMustInput = TRUE,
       qzFieldDescription = 'The name System is reserved'
 WHERE qzCatalogId = 30 AND qzFieldName = 'qzGroup';
