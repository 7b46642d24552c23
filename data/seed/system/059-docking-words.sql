-- Catalog 59: Docking Words (pick list).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (59, 'C', 'Docking Words',
   'SELECT ''TOP FIXED'' AS qzCode
   UNION ALL SELECT ''BOTTOM FIXED''
   UNION ALL SELECT ''TOP''
   UNION ALL SELECT ''BOTTOM''
   UNION ALL SELECT ''LEFT''
   UNION ALL SELECT ''RIGHT''',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 1, 0, FALSE, NULL);
