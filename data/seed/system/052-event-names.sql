-- Catalog 52: Event Names (pick list).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (52, 'C', 'Event Names',
   'SELECT ''On_BeginForm'' AS qzEventName, ''1'' AS qzEventNo
   UNION ALL SELECT ''On_BeginFormAdd'', ''2''
   UNION ALL SELECT ''On_BeginFormChange'', ''3''
   UNION ALL SELECT ''On_FieldLostFocus'', ''4''
   UNION ALL SELECT ''On_BeginFieldAdd'', ''5''
   UNION ALL SELECT ''On_BeginFieldChange'', ''6''
   UNION ALL SELECT ''On_BeforeWriteFieldAdded1'', ''7''
   UNION ALL SELECT ''On_BeforeWriteFieldChanged1'', ''8''
   UNION ALL SELECT ''On_BeforeWriteFieldAdded2'', ''9''
   UNION ALL SELECT ''On_BeforeWriteFieldChanged2'', ''10''
   UNION ALL SELECT ''On_CatalogSubBefore'', ''11''
   UNION ALL SELECT ''On_ClickButtonCancel'', ''12''
   UNION ALL SELECT ''On_ClickButtonDelete'', ''13''
   UNION ALL SELECT ''On_ClickButtonOk'', ''14''
   UNION ALL SELECT ''On_KeyDown'', ''15''
   UNION ALL SELECT ''On_SelectKey'', ''16''
   UNION ALL SELECT ''On_SelectTab'', ''17''
   UNION ALL SELECT ''On_SelectView'', ''18''
   UNION ALL SELECT ''On_TerminateForm'', ''19''
   UNION ALL SELECT ''On_ValidateChange'', ''20''
   UNION ALL SELECT ''On_ValidateAdd'', ''21''
   UNION ALL SELECT ''On_ToolClick'', ''22''
   UNION ALL SELECT ''On_FieldChange'', ''23''
   UNION ALL SELECT ''On_FieldGotFocus'', ''24''
   UNION ALL SELECT ''On_FieldPicked'', ''25''',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 1, 0, TRUE, NULL);
