-- Catalog 1: Catalogs (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (1, 'M', 'Catalogs',
   'SELECT qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzButtonGroup,
          qzIconIndex, qzIconSortOrder, qzTabs, qzToolbarName, qzCollection, qzFilter, qzFormatRowName,
          qzGroupColumn, qzLockColumns, qzDescriptionColumn, qzObjectFlag, qzWebSettingId, qzWebTemplate,
          qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation
   FROM qzUserConfigCatalog ORDER BY qzCatalogId',
   'SYSTEM', 'SysCatalog', 'SysCatalog', NULL, NULL, NULL, 1, '2', 0,
   3, 10, 1, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysCatalog', 1, 'Catalog', 0, 'Record source and menu placement', 'qzIconSortOrder');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysCatalog', 2, 'Settings', 0, 'Grouping, links, web and drop-down settings', 'qzEnforceValidation');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysCatalog', 3, 'Fields', 2, 'Field definitions of this catalog', NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysCatalog', 4, 'Tab Pages', 4, 'Pages of the tab set this catalog names', NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysCatalog', 5, 'Quick Filters', 8, 'Quick filters of the set this catalog names', NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysCatalog', 6, 'Toolbar', 9, 'Rows of the toolbar this catalog names', NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysCatalog', 7, 'Events', 13, 'Scripts bound to events of this catalog', NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysCatalog', 8, 'Groups', 5, 'Which groups may open this catalog', NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysCatalog', 9, 'Views', 7, 'Views the build made for this catalog', NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Catalog Id',
       qzShortPrompt = 'Id'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzCatalogId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Type',
       qzShortPrompt = 'Type',
       qzSubCatalogId = 40,
       qzFieldDefaultValue = 'M',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'The catalog type is required (M, C or S).',
       qzFieldDisplayChars = 3,
       qzFieldDescription = 'M: listed in the button bar; S: opened from grids, links and tools; C: drop-down list source'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzCatalogType';
UPDATE qzZSystemConfigCatalogDetails
   SET qzMustInput = TRUE
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzDisplayName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Record Source (SQL)',
       qzShortPrompt = 'SQL',
       qzFormatName = 'CAST MEMO',
       qzMustInput = TRUE,
       qzFieldDescription = 'SELECT with keywords in upper case; {Field} takes a value of the parent form'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzDataSource';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Form Generator',
       qzShortPrompt = 'Generator',
       qzSubCatalogId = 42,
       qzFieldDefaultValue = 'Default',
       qzMustInput = TRUE
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzFormGenerator';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Button Group',
       qzShortPrompt = 'Group',
       qzSubCatalogId = 43,
       qzFieldDefaultValue = '1',
       qzEnableIfFieldSet = 'qzCatalogType=M'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzButtonGroup';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Icon',
       qzShortPrompt = 'Icon',
       qzFieldDefaultValue = '1',
       qzEnableIfFieldSet = 'qzCatalogType=M'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzIconIndex';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Sort Order',
       qzShortPrompt = 'Sort Order',
       qzFieldDefaultValue = '0',
       qzFieldBuddy = TRUE,
       qzEnableIfFieldSet = 'qzCatalogType=M'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzIconSortOrder';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Tab Set',
       qzShortPrompt = 'Tab Set',
       qzSubCatalogId = 46
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzTabs';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Toolbar',
       qzShortPrompt = 'Toolbar',
       qzSubCatalogId = 47
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzToolbarName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Event Collection',
       qzShortPrompt = 'Events',
       qzSubCatalogId = 48
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzCollection';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Quick Filter Set',
       qzShortPrompt = 'Filters',
       qzSubCatalogId = 49,
       qzEnableIfFieldSet = 'qzCatalogType=M'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzFilter';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Row Format',
       qzShortPrompt = 'Row Format',
       qzSubCatalogId = 45
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzFormatRowName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Group By Columns',
       qzShortPrompt = 'Group By Columns',
       qzFieldDescription = 'Column numbers separated by commas: entries 1-4 group, 5-8 sort'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzGroupColumn';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Frozen Columns',
       qzShortPrompt = 'Frozen Columns',
       qzFieldDefaultValue = '0'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzLockColumns';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Header Column',
       qzShortPrompt = 'Header Column',
       qzFieldDefaultValue = '1',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzDescriptionColumn';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Opens External Object',
       qzShortPrompt = 'Opens External Object',
       qzEnableIfFieldSet = 'qzCatalogType=M',
       qzFieldDescription = 'The record source must return qzProjDotClass, qzParamOne, qzParamTwo and qzDisplayName'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzObjectFlag';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Schedule / Web Id',
       qzShortPrompt = 'Schedule / Web Id',
       qzEnableIfFieldSet = 'qzCatalogType=M',
       qzFieldDescription = 'One number names both the schedule settings row and the web page settings row'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzWebSettingId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Web Template',
       qzShortPrompt = 'Web Template'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzWebTemplate';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Stored Column',
       qzShortPrompt = 'Stored Column',
       qzEnableIfFieldSet = 'qzCatalogType=C',
       qzFieldDescription = '1-based column whose value is stored'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzDropDownLinkColumnId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Shown Column',
       qzShortPrompt = 'Shown Column',
       qzFieldBuddy = TRUE,
       qzEnableIfFieldSet = 'qzCatalogType=C',
       qzFieldDescription = 'Field position shown instead; negative: sort by the stored value'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzDropDownLinkReplaceColumnId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'List Values Only',
       qzShortPrompt = 'List Values Only',
       qzFieldBuddy = TRUE,
       qzEnableIfFieldSet = 'qzCatalogType=C'
 WHERE qzCatalogId = 1 AND qzFieldName = 'qzEnforceValidation';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 1 AND qzFieldName IN ('qzDataSource', 'qzIconSortOrder', 'qzFilter', 'qzFormatRowName', 'qzGroupColumn',
       'qzLockColumns', 'qzDescriptionColumn', 'qzObjectFlag', 'qzWebSettingId', 'qzWebTemplate',
       'qzDropDownLinkColumnId', 'qzDropDownLinkReplaceColumnId', 'qzEnforceValidation');
