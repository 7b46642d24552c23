-- Catalog 4: Tab Pages (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (4, 'S', 'Tab Pages',
   'SELECT qzTabs, qzPage, qzName, qzSubCatalogId, qzLastFieldOnPage, qzComment, qzTabId
   FROM qzUserConfigCatalogTabs WHERE qzTabs = ''{qzTabs}'' ORDER BY qzPage, qzTabId',
   'SYSTEM SUB', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Tab Set',
       qzShortPrompt = 'Tab Set',
       qzFieldDefaultValue = '{qzTabs}',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Give the catalog a Tab Set name first, then add rows with the New button of this page.',
       qzNoChange = TRUE,
       qzDisplayOnly = FALSE
 WHERE qzCatalogId = 4 AND qzFieldName = 'qzTabs';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Page',
       qzShortPrompt = 'Page',
       qzMustInput = TRUE
 WHERE qzCatalogId = 4 AND qzFieldName = 'qzPage';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Caption',
       qzShortPrompt = 'Caption'
 WHERE qzCatalogId = 4 AND qzFieldName = 'qzName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Grid Of Catalog',
       qzShortPrompt = 'Grid',
       qzSubCatalogId = 41,
       qzFieldDescription = 'Catalog shown as a grid on this page (usually type S; its SQL can use {ParentField})'
 WHERE qzCatalogId = 4 AND qzFieldName = 'qzSubCatalogId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Last Field On Page',
       qzShortPrompt = 'Last Field On Page'
 WHERE qzCatalogId = 4 AND qzFieldName = 'qzLastFieldOnPage';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Comment',
       qzShortPrompt = 'Comment'
 WHERE qzCatalogId = 4 AND qzFieldName = 'qzComment';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Row Id',
       qzShortPrompt = 'Row Id'
 WHERE qzCatalogId = 4 AND qzFieldName = 'qzTabId';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 4 AND qzFieldName IN ('qzTabs', 'qzComment', 'qzTabId');
