-- Catalog 4: Contacts (menu catalog): people at the customers, with their e-mail address,
-- telephone number and a picture.
-- @rows
INSERT INTO qzUserConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (4, 'M', 'Contacts',
   'SELECT ContactId, CustomerId, ContactName, Email, Phone, Photo FROM Contacts ORDER BY ContactName',
   'Default', NULL, NULL, NULL, NULL, NULL, 3, NULL, 0,
   24, 40, 2, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzUserConfigCatalogGroups (qzCatalogId, qzGroup, qzSelect) VALUES (4, 'Users', 1);
-- @fields
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Contact No.',
       qzShortPrompt = 'No.'
 WHERE qzCatalogId = 4 AND qzFieldName = 'ContactId';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Customer',
       qzShortPrompt = 'Customer',
       qzSubCatalogId = 41,
       qzFieldDisplayChars = 30
 WHERE qzCatalogId = 4 AND qzFieldName = 'CustomerId';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Name',
       qzShortPrompt = 'Name',
       qzMustInput = TRUE,
       qzMustInputErrorMsg = 'Give the contact a name.'
 WHERE qzCatalogId = 4 AND qzFieldName = 'ContactName';
UPDATE qzUserConfigCatalogDetails
   SET qzFieldPrompt = 'Picture',
       qzShortPrompt = 'Picture',
       qzFormatName = 'CAST IMAGE'
 WHERE qzCatalogId = 4 AND qzFieldName = 'Photo';
