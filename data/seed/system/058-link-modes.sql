-- Catalog 58: Link Modes (pick list).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (58, 'C', 'Link Modes',
   'SELECT ''ADD'' AS qzCode, ''Open a catalog''''s form on a new record'' AS qzMeaning
   UNION ALL SELECT ''EDIT'', ''Open a record of a catalog''
   UNION ALL SELECT ''VIEW'', ''Print preview of this record''
   UNION ALL SELECT ''WIZ'', ''Start an external tool by its program id''
   UNION ALL SELECT ''WIZM'', ''Start an external tool by its program id and wait''
   UNION ALL SELECT ''PROG'', ''Start a program with arguments''
   UNION ALL SELECT ''PROG_BLOCK'', ''Start a program and wait until it ends''
   UNION ALL SELECT ''DOC'', ''Open a document''
   UNION ALL SELECT ''MAIL'', ''Write an e-mail to an address''
   UNION ALL SELECT ''DIR'', ''Open a folder''
   UNION ALL SELECT ''URL'', ''Open a web address''
   UNION ALL SELECT ''SCRIPT'', ''Run the catalog''''s On_ToolClick script with the caption as qualifier''
   UNION ALL SELECT ''RPRV'', ''Previous record''
   UNION ALL SELECT ''RNXT'', ''Next record''',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 1, 0, FALSE, NULL);
