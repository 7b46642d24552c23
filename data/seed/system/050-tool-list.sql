-- Catalog 50: Tool List (pick list).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (50, 'C', 'Tool List',
   'SELECT qzToolID, qzToolDescription, qzToolMode, qzDisplayName, qzLinkKey FROM qzUserConfigCatalogTool
   ORDER BY qzToolID',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 1, 2, TRUE, NULL);
