-- Catalog 63: Footer Functions (pick list).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (63, 'C', 'Footer Functions',
   'SELECT ''COUNT'' AS qzCode
   UNION ALL SELECT ''SUM''
   UNION ALL SELECT ''AVERAGE''
   UNION ALL SELECT ''MINIMUM''
   UNION ALL SELECT ''MAXIMUM''
   UNION ALL SELECT ''STANDARD DEVIATION''
   UNION ALL SELECT ''NON NULL COUNT''',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 1, 0, FALSE, NULL);
