-- Catalog 25: Mailing List Subscribers (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (25, 'M', 'Mailing List Subscribers',
   'SELECT qzNameId, qzListId, qzFullName, qzEmail FROM qzZSystemWebMailingList ORDER BY qzListId, qzFullName',
   'SYSTEM', NULL, NULL, NULL, NULL, NULL, 1, '2', 0,
   14, 20, 3, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'List No.',
       qzShortPrompt = 'List No.',
       qzMustInput = TRUE
 WHERE qzCatalogId = 25 AND qzFieldName = 'qzListId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'E-mail Address',
       qzShortPrompt = 'E-mail Address',
       qzMustInput = TRUE
 WHERE qzCatalogId = 25 AND qzFieldName = 'qzEmail';
