-- Catalog 23: Schedule Settings (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (23, 'M', 'Schedule Settings',
   'SELECT qzSettingId, qzSettingDescription, qzUniqueIdColumn, qzDescriptionColumn, qzStartDateColumn,
          qzStartTimeColumn, qzDurationHoursColumn, qzCategoryColumn, qzProviderColumn, qzPivotColumn,
          qzDateHeading, qzCategoryHeading, qzProviderHeading, qzPivotHeading, qzDateFormat,
          qz24HourClock, qzDailyStartTime, qzDayLengthInHours, qzTimeIncrementMinutes
   FROM qzZSystemMasterSettings ORDER BY qzSettingId',
   'SYSTEM', 'SysSchedule', NULL, NULL, NULL, NULL, 1, NULL, 0,
   12, 60, 2, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysSchedule', 1, 'Columns', 0, 'Which columns of a catalog the schedule reads', 'qzPivotColumn');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysSchedule', 2, 'Display', 0, 'Headings, date format and the days hours', NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Settings Id',
       qzShortPrompt = 'Settings Id',
       qzFieldDescription = 'Catalogs name it in Schedule / Web Id'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzSettingId';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = 'Field name of the catalogs record source (exact case)'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzUniqueIdColumn';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Text Column',
       qzShortPrompt = 'Text Column',
       qzFieldDescription = 'Field name of the catalogs record source (exact case)'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzDescriptionColumn';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = 'Field name of the catalogs record source (exact case)'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzStartDateColumn';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = 'Field name of the catalogs record source (exact case)'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzStartTimeColumn';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = 'Field name of the catalogs record source (exact case)'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzDurationHoursColumn';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = 'Field name of the catalogs record source (exact case)'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzCategoryColumn';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = 'Field name of the catalogs record source (exact case)'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzProviderColumn';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = 'Field name of the catalogs record source (exact case)'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzPivotColumn';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = 'mmm d'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzDateFormat';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST TIME'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzDailyStartTime';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '11'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzDayLengthInHours';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDefaultValue = '30'
 WHERE qzCatalogId = 23 AND qzFieldName = 'qzTimeIncrementMinutes';
