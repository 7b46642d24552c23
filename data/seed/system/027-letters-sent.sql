-- Catalog 27: Letters Sent (sub-catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (27, 'S', 'Letters Sent',
   'SELECT qzZSystemWebMailingListSent.qzSentId AS qzSentId,
          qzZSystemWebMailingListSent.qzLetterId AS qzLetterId, qzZSystemWebMailingListSent.qzNameId AS qzNameId,
          qzZSystemWebMailingList.qzEmail AS qzEmail, qzZSystemWebMailingList.qzFullName AS qzFullName,
          qzZSystemWebMailingListSent.qzDateSent AS qzDateSent
   FROM qzZSystemWebMailingListSent
        LEFT JOIN qzZSystemWebMailingList ON qzZSystemWebMailingList.qzNameId = qzZSystemWebMailingListSent.qzNameId
   WHERE qzZSystemWebMailingListSent.qzLetterId = {qzLetterId}
   ORDER BY qzZSystemWebMailingListSent.qzDateSent',
   'SYSTEM READ', NULL, NULL, NULL, NULL, NULL, 1, NULL, 0,
   0, 0, 0, FALSE, 0, 0, 0, FALSE, NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST DT STAMP'
 WHERE qzCatalogId = 27 AND qzFieldName = 'qzDateSent';
UPDATE qzZSystemConfigCatalogDetails SET qzVisibleInGrid = FALSE
 WHERE qzCatalogId = 27 AND qzFieldName IN ('qzSentId', 'qzLetterId');
