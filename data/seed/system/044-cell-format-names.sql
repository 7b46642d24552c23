-- Catalog 44: Cell Format Names (pick list).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (44, 'C', 'Cell Format Names',
   'SELECT qzFormatName, qzFormatString FROM qzUserConfigFormat ORDER BY qzFormatName',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 1, 0, FALSE, NULL);
