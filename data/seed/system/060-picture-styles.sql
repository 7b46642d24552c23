-- Catalog 60: Picture Styles (pick list).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (60, 'C', 'Picture Styles',
   'SELECT ''TILED'' AS qzCode
   UNION ALL SELECT ''STRETCHED''
   UNION ALL SELECT ''STRETCHED2''
   UNION ALL SELECT ''CENTERED''',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 1, 0, FALSE, NULL);
