-- Catalog 61: Rule Operators (pick list).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (61, 'C', 'Rule Operators',
   'SELECT ''CONTAINS'' AS qzCode
   UNION ALL SELECT ''DOES NOT CONTAIN''
   UNION ALL SELECT ''=''
   UNION ALL SELECT ''<>''
   UNION ALL SELECT ''>''
   UNION ALL SELECT ''>=''
   UNION ALL SELECT ''<''
   UNION ALL SELECT ''<=''',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 1, 0, FALSE, NULL);
