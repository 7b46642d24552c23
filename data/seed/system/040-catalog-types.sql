-- Catalog 40: Catalog Types (pick list).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (40, 'C', 'Catalog Types',
   'SELECT ''M'' AS qzCode, ''Menu catalog (button bar and tree)'' AS qzMeaning
   UNION ALL SELECT ''S'', ''Sub-catalog (grids, links, tools)''
   UNION ALL SELECT ''C'', ''Drop-down list source''',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 1, 0, TRUE, NULL);
