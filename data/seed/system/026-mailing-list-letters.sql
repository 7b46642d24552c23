-- Catalog 26: Mailing List Letters (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (26, 'M', 'Mailing List Letters',
   'SELECT qzLetterId, qzListId, qzLetterName, qzDateSent, qzLetter
   FROM qzZSystemWebMailingListLetters ORDER BY qzListId, qzLetterId',
   'SYSTEM', 'SysLetter', 'SysLetter', NULL, NULL, NULL, 1, '2', 0,
   15, 30, 3, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysLetter', 1, 'Letter', 0, 'The letter and its mailing list', 'qzLetter');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysLetter', 2, 'Sent To', 27, 'Who received this letter, and when', NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'List No.',
       qzShortPrompt = 'List No.',
       qzMustInput = TRUE,
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 26 AND qzFieldName = 'qzListId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Subject',
       qzShortPrompt = 'Subject',
       qzMustInput = TRUE
 WHERE qzCatalogId = 26 AND qzFieldName = 'qzLetterName';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Last Sent',
       qzShortPrompt = 'Last Sent',
       qzFormatName = 'CAST DT STAMP',
       qzDisplayOnly = TRUE
 WHERE qzCatalogId = 26 AND qzFieldName = 'qzDateSent';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Letter (HTML)',
       qzShortPrompt = 'Letter (HTML)',
       qzFormatName = 'CAST HTML'
 WHERE qzCatalogId = 26 AND qzFieldName = 'qzLetter';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 26 AND qzFieldName IN ('qzLetter');
