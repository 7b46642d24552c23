-- Catalog 17: Report Formats (menu catalog).
-- @rows
INSERT INTO qzZSystemConfigCatalog
  (qzCatalogId, qzCatalogType, qzDisplayName, qzDataSource, qzFormGenerator, qzTabs, qzToolbarName,
   qzCollection, qzFilter, qzFormatRowName, qzDescriptionColumn, qzGroupColumn, qzLockColumns,
   qzIconIndex, qzIconSortOrder, qzButtonGroup, qzObjectFlag, qzWebSettingId,
   qzDropDownLinkColumnId, qzDropDownLinkReplaceColumnId, qzEnforceValidation, qzWebTemplate)
VALUES
  (17, 'M', 'Report Formats',
   'SELECT qzReportFormat, qzReportName, qzHeaderLeft, qzHeader1Center, qzHeader2Center, qzHeaderRight,
          qzFooterLeft, qzFooterRight, qzLogo, qzLogoAlignRight, qzDrawEditBoxLines, qzIncludeMainEditData,
          qzHideChoicesWindow, qzHideDefaultViewer, qzHideGridViewer, qzHidePdf, qzHideWord, qzHideHtml,
          qzHideEmailAttachment, qzEmailToName, qzExportDirectory, qzExportFilePrefix,
          qzHtmlGridLinesPerPage, qzHtmlPageCode
   FROM qzUserConfigFormatReport ORDER BY qzReportFormat',
   'SYSTEM', 'SysReportFormat', NULL, NULL, NULL, NULL, 1, NULL, 0,
   500, 30, 2, FALSE, 0, 0, 0, FALSE, NULL);
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysReportFormat', 1, 'Page', 0, 'Headers, footers and logo', 'qzIncludeMainEditData');
INSERT INTO qzZSystemConfigCatalogTabs (qzTabs, qzPage, qzName, qzSubCatalogId, qzComment, qzLastFieldOnPage)
VALUES ('SysReportFormat', 2, 'Output', 0, 'Viewers, export and mail', NULL);
-- @fields
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Format No.',
       qzShortPrompt = 'Format No.',
       qzFormatName = 'CAST NUMERIC',
       qzMinimumValue = '1',
       qzMaximumValue = '9999',
       qzValidationMessage = 'Report format numbers are whole numbers from 1 to 9999.',
       qzFieldDescription = 'Print tools name a format by its number'
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzReportFormat';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = '%n site, %c catalog, %u user, %ld %md %sd dates, %lt %mt %st times, %dt, %d page'
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHeaderLeft';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = '%n site, %c catalog, %u user, %ld %md %sd dates, %lt %mt %st times, %dt, %d page'
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHeader1Center';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = '%n site, %c catalog, %u user, %ld %md %sd dates, %lt %mt %st times, %dt, %d page'
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHeader2Center';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = '%n site, %c catalog, %u user, %ld %md %sd dates, %lt %mt %st times, %dt, %d page'
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHeaderRight';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = '%n site, %c catalog, %u user, %ld %md %sd dates, %lt %mt %st times, %dt, %d page'
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzFooterLeft';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldDescription = '%n site, %c catalog, %u user, %ld %md %sd dates, %lt %mt %st times, %dt, %d page'
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzFooterRight';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Logo Picture Id',
       qzShortPrompt = 'Logo Picture Id'
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzLogo';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Hide Choices',
       qzShortPrompt = 'Hide Choices'
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHideChoicesWindow';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Viewer',
       qzShortPrompt = 'Viewer',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHideDefaultViewer';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Grid Viewer',
       qzShortPrompt = 'Grid Viewer',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHideGridViewer';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'PDF',
       qzShortPrompt = 'PDF',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHidePdf';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Hide Word',
       qzShortPrompt = 'Hide Word'
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHideWord';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'HTML',
       qzShortPrompt = 'HTML',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHideHtml';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFieldPrompt = 'Mail Attachment',
       qzShortPrompt = 'Mail Attachment',
       qzFieldBuddy = TRUE
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHideEmailAttachment';
UPDATE qzZSystemConfigCatalogDetails
   SET qzFormatName = 'CAST MEMO'
 WHERE qzCatalogId = 17 AND qzFieldName = 'qzHtmlPageCode';
