-- Catalog 34: Designer Tools (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (34, 'M', 'Designer Tools',
   'SELECT ''1'' AS qzToolNo, ''Application Wizard'' AS qzDisplayName, ''qzWizardDB.CWizardDB'' AS qzProjDotClass,
          '''' AS qzParamOne, '''' AS qzParamTwo',
   'SYSTEM EDIT', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   120, 10, 5, TRUE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 34 AND qzFieldName IN ('qzToolNo', 'qzProjDotClass', 'qzParamOne', 'qzParamTwo');
